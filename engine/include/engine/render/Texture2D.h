#pragma once
// A picture ready for drawing. It keeps its pixels, so the SDL texture can be made on first
// use by whichever renderer draws it (a window or the offscreen target).
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

struct SDL_Rect;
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
    // The region (texture pixels, y down) at width x height pixels for this renderer: the
    // texture itself at its own size, else a stretched copy made on first use and kept while it
    // is drawn (the least recently drawn go beyond MAX_STRETCHED). Null on failure.
    SDL_Texture* stretchedFor(SDL_Renderer* renderer, unsigned int rendererId,
                              const SDL_Rect& region, int width, int height);
    static constexpr std::size_t MAX_STRETCHED = 256;
    // Whether every pixel of the region (texture pixels, y down) is fully opaque, so it can be
    // copied without blending. Answered once per region.
    bool isOpaqueIn(int x, int y, int width, int height);

private:
    Texture2D() = default;
    void dropTexture();
    SDL_Texture* stretch(SDL_Renderer* renderer, const SDL_Rect& region, int width, int height);
    bool scanOpaque(int x, int y, int width, int height) const;

    RefPtr<Image> m_pImage;
    int m_nWidth = 0;
    int m_nHeight = 0;
    SDL_Texture* m_pTexture = nullptr;
    unsigned int m_nRendererId = 0;
    struct StretchKey {
        std::uint64_t nRegion;
        std::uint32_t nSize; // width and height, 16 bits each
        bool operator==(const StretchKey& o) const
        {
            return nRegion == o.nRegion && nSize == o.nSize;
        }
    };
    struct StretchKeyHash {
        std::size_t operator()(const StretchKey& k) const
        {
            return std::hash<std::uint64_t>()(k.nRegion * 31 + k.nSize);
        }
    };
    struct Stretched {
        SDL_Texture* pTexture;
        std::uint64_t nLastUse;
    };
    // For m_nRendererId.
    std::unordered_map<StretchKey, Stretched, StretchKeyHash> m_mapStretched;
    enum class Opacity { Unknown, Opaque, Partial };
    Opacity m_eOpacity = Opacity::Unknown; // of the whole texture, found on first ask
    // Regions of a partly transparent texture (sheet frames) asked so far.
    std::unordered_map<std::uint64_t, bool> m_mapOpaqueRegions;
};

} // namespace engine
