#pragma once
// A picture ready for drawing. It keeps its pixels, so the SDL texture can be made on first
// use by whichever renderer draws it (a window or the offscreen target).
#include <cstdint>
#include <unordered_map>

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
    // Whether every pixel of the region (texture pixels, y down) is fully opaque, so it can be
    // copied without blending. Answered once per region.
    bool isOpaqueIn(int x, int y, int width, int height);

private:
    Texture2D() = default;
    void dropTexture();
    bool scanOpaque(int x, int y, int width, int height) const;

    RefPtr<Image> m_pImage;
    int m_nWidth = 0;
    int m_nHeight = 0;
    SDL_Texture* m_pTexture = nullptr;
    unsigned int m_nRendererId = 0;
    enum class Opacity { Unknown, Opaque, Partial };
    Opacity m_eOpacity = Opacity::Unknown; // of the whole texture, found on first ask
    // Regions of a partly transparent texture (sheet frames) asked so far.
    std::unordered_map<std::uint64_t, bool> m_mapOpaqueRegions;
};

} // namespace engine
