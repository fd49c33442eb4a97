#pragma once
// A picture ready for drawing. It keeps its pixels, so the SDL texture can be made on first
// use by whichever renderer draws it (a window or the offscreen target).
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    // Null when the image is null.
    static Texture2D* createWithImage(Image* image);

    ~Texture2D() override;

    int getPixelsWide() const { return m_nWidth; }
    int getPixelsHigh() const { return m_nHeight; }
    Size getContentSize() const { return Size(float(m_nWidth), float(m_nHeight)); }
    Image* getImage() const { return m_pImage; }

    // The SDL texture for this renderer (made once per renderer); null on failure.
    SDL_Texture* textureFor(SDL_Renderer* renderer, unsigned int rendererId);

private:
    Texture2D() = default;
    void dropTexture();

    RefPtr<Image> m_pImage;
    int m_nWidth = 0;
    int m_nHeight = 0;
    SDL_Texture* m_pTexture = nullptr;
    unsigned int m_nRendererId = 0;
};

} // namespace engine
