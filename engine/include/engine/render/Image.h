#pragma once
// A decoded picture in RGBA byte order (R, G, B, A in memory), decoded from PNG or JPEG
// bytes and saved as PNG or JPEG (JPEG drops the alpha channel).
#include <string>

#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

class Image : public Ref {
public:
    // Null (and a log line) when the bytes are not a picture SDL2_image can decode.
    static Image* createWithImageData(const unsigned char* data, size_t length);
    // Looks the file up through FileUtils; null when missing or undecodable.
    static Image* createWithImageFile(const std::string& path);
    // Copies the pixels (RGBA byte order, rows of width * 4 bytes).
    static Image* createWithRGBAData(const unsigned char* pixels, int width, int height);
    // Takes ownership of the surface; it is converted to RGBA byte order when needed.
    static Image* createWithSurface(SDL_Surface* surface);

    ~Image() override;

    int getWidth() const;
    int getHeight() const;
    // False for pictures decoded from formats without alpha (JPEG).
    bool hasAlpha() const { return m_bHasAlpha; }
    const unsigned char* getData() const;
    // The RGBA value at (x, y), y counted from the top row; 0 outside.
    unsigned int getPixel(int x, int y) const;
    SDL_Surface* getSurface() const { return m_pSurface; }

    // The format follows the extension: ".png", or ".jpg"/".jpeg" (written without alpha).
    bool saveToFile(const std::string& path) const;

private:
    Image() = default;
    bool initWithSurface(SDL_Surface* surface);

    SDL_Surface* m_pSurface = nullptr;
    bool m_bHasAlpha = true;
};

} // namespace engine
