/*
 * Keeps a picture's pixels in an Image and makes SDL textures from them when a renderer first
 * asks. Copies stretched to particular sizes are cached beside the full texture, with the least
 * recently used one dropped when the cache is full. The textures belong to one renderer at a time,
 * known by its id; a request from another renderer discards them and starts over. Opacity is
 * worked out from the same pixels and remembered, which lets Renderer skip blending.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image* image)
{
    if (!image) return nullptr;
    // Only the size is read here; the SDL texture waits for textureFor(), so no renderer is needed
    // yet. The result is autoreleased.
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->m_pImage = image;
    texture->m_nWidth = image->getWidth();
    texture->m_nHeight = image->getHeight();
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() { dropTexture(); }

namespace {

// Packs four numbers into 16 bits each: 1, 2, 3, 4 give 0x0001000200030004. The 16-bit cast keeps
// a negative number from spilling into its neighbours; keys are distinct while the values fit 16
// bits.
std::uint64_t regionKey(int x, int y, int width, int height)
{
    auto key = [](int n) { return std::uint64_t(std::uint16_t(n)); };
    return key(x) << 48 | key(y) << 32 | key(width) << 16 | key(height);
}

} // namespace

void Texture2D::dropTexture()
{
    // A destroyed renderer has already freed its textures.
    const bool bAlive = Renderer::isAlive(m_nRendererId);
    if (m_pTexture && bAlive) SDL_DestroyTexture(m_pTexture);
    for (const auto& stretched : m_mapStretched)
        if (bAlive) SDL_DestroyTexture(stretched.second.pTexture);
    m_mapStretched.clear();
    m_pTexture = nullptr;
    // 0 matches no renderer, since ids start at 1.
    m_nRendererId = 0;
}

// The texture stays owned by this object. A failure returns null and leaves the id at 0, so the
// next call tries again.
SDL_Texture* Texture2D::textureFor(SDL_Renderer* renderer, unsigned int rendererId)
{
    if (m_pTexture && m_nRendererId == rendererId) return m_pTexture;
    dropTexture();
    // In the target's own pixel format a plain copy is a row copy and a blend takes SDL's
    // fast path; a picture in another format is converted pixel by pixel on every draw.
    SDL_Surface* converted =
        SDL_ConvertSurfaceFormat(m_pImage->getSurface(), Renderer::getPixelFormat(), 0);
    if (!converted) return nullptr;
    m_pTexture = SDL_CreateTextureFromSurface(renderer, converted);
    SDL_FreeSurface(converted);
    if (m_pTexture) {
        m_nRendererId = rendererId;
        // Scaled pictures (tiles at other sizes, stretched panels) filter instead of jagging.
        SDL_SetTextureScaleMode(m_pTexture, SDL_ScaleModeLinear);
    }
    return m_pTexture;
}

// Returns the full texture when no scaling is needed or the size isn't positive, otherwise a
// texture holding only the stretched region. The pointer is for immediate use: a later call may
// evict it.
SDL_Texture* Texture2D::stretchedFor(SDL_Renderer* renderer, unsigned int rendererId,
                                     const SDL_Rect& region, int width, int height)
{
    // Must come before the cache lookup, because a change of renderer empties the cache here.
    SDL_Texture* whole = textureFor(renderer, rendererId);
    if (!whole || (region.w == width && region.h == height) || width <= 0 || height <= 0)
        return whole;
    // One rising counter for all textures; only the order of its values matters.
    static std::uint64_t s_nUses = 0;
    // The size goes in the same way: 200 x 100 becomes 200 << 16 | 100.
    const StretchKey key{regionKey(region.x, region.y, region.w, region.h),
                         std::uint32_t(std::uint16_t(width)) << 16 | std::uint16_t(height)};
    auto found = m_mapStretched.find(key);
    if (found != m_mapStretched.end()) {
        found->second.nLastUse = ++s_nUses;
        return found->second.pTexture;
    }
    // Stretched before anything is evicted, so a failure costs no cached copy. Failures aren't
    // remembered.
    SDL_Texture* stretched = stretch(renderer, region, width, height);
    if (!stretched) return nullptr;
    if (m_mapStretched.size() >= MAX_STRETCHED) {
        auto oldest = m_mapStretched.begin();
        for (auto it = m_mapStretched.begin(); it != m_mapStretched.end(); ++it)
            if (it->second.nLastUse < oldest->second.nLastUse) oldest = it;
        SDL_DestroyTexture(oldest->second.pTexture);
        m_mapStretched.erase(oldest);
    }
    m_mapStretched.emplace(key, Stretched{stretched, ++s_nUses});
    return stretched;
}

// Filtered like the renderer's own scaled copies, from the region's pixels only.
SDL_Texture* Texture2D::stretch(SDL_Renderer* renderer, const SDL_Rect& region, int width,
                                int height)
{
    SDL_Surface* image = m_pImage->getSurface();
    // Cut to the picture, so no pixel outside it is read: x -5 with width 20 leaves 0..15. A
    // region wholly outside gives null.
    const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
    const int x1 = std::min(m_nWidth, region.x + region.w);
    const int y1 = std::min(m_nHeight, region.y + region.h);
    if (x0 >= x1 || y0 >= y1) return nullptr;
    // The view borrows the image's pixels and pitch without copying. Its bounds stop the filter
    // from mixing in neighbouring pictures of an atlas.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<unsigned char*>(image->pixels) + std::ptrdiff_t(y0) * image->pitch + x0 * 4,
        x1 - x0, y1 - y0, 32, image->pitch, image->format->format);
    // SDL's soft stretch needs source and target in the same format.
    SDL_Surface* source =
        view ? SDL_ConvertSurfaceFormat(view, Renderer::getPixelFormat(), 0) : nullptr;
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, Renderer::getPixelFormat());
    SDL_Texture* stretched = nullptr;
    if (source && target && SDL_SoftStretchLinear(source, nullptr, target, nullptr) == 0)
        stretched = SDL_CreateTextureFromSurface(renderer, target);
    // SDL_FreeSurface accepts null, so one path cleans up after success and failure alike; freeing
    // the view leaves the image's pixels alone.
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
    SDL_FreeSurface(view);
    return stretched;
}

// The whole picture is scanned once; only if some pixel is translucent are regions scanned, once
// per region. The answers hold as long as the pixels don't change.
bool Texture2D::isOpaqueIn(int x, int y, int width, int height)
{
    if (m_eOpacity == Opacity::Unknown)
        m_eOpacity = scanOpaque(0, 0, m_nWidth, m_nHeight) ? Opacity::Opaque : Opacity::Partial;
    if (m_eOpacity == Opacity::Opaque) return true;
    const std::uint64_t nKey = regionKey(x, y, width, height);
    auto it = m_mapOpaqueRegions.find(nKey);
    if (it != m_mapOpaqueRegions.end()) return it->second;
    const bool bOpaque = scanOpaque(x, y, width, height);
    m_mapOpaqueRegions.emplace(nKey, bOpaque);
    return bOpaque;
}

bool Texture2D::scanOpaque(int x, int y, int width, int height) const
{
    const SDL_Surface* surface = m_pImage->getSurface();
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(m_nWidth, x + width), y1 = std::min(m_nHeight, y + height);
    // Nothing inside the picture counts as not opaque, so the caller blends.
    if (x0 >= x1 || y0 >= y1) return false;
    // Rows of R, G, B, A bytes.
    for (int row = y0; row < y1; ++row) {
        // Starts at the alpha byte of the first pixel and steps four bytes at a time; one value
        // below 255 settles it.
        const auto* p = static_cast<const unsigned char*>(surface->pixels) +
            std::ptrdiff_t(row) * surface->pitch + x0 * 4 + 3;
        for (int col = x0; col < x1; ++col, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

} // namespace engine
