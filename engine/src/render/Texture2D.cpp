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
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->m_pImage = image;
    texture->m_nWidth = image->getWidth();
    texture->m_nHeight = image->getHeight();
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() { dropTexture(); }

void Texture2D::dropTexture()
{
    // A destroyed renderer has already freed its textures.
    if (m_pTexture && Renderer::isAlive(m_nRendererId)) SDL_DestroyTexture(m_pTexture);
    m_pTexture = nullptr;
    m_nRendererId = 0;
}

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

bool Texture2D::isOpaqueIn(int x, int y, int width, int height)
{
    if (m_eOpacity == Opacity::Unknown)
        m_eOpacity = scanOpaque(0, 0, m_nWidth, m_nHeight) ? Opacity::Opaque : Opacity::Partial;
    if (m_eOpacity == Opacity::Opaque) return true;
    auto key = [](int n) { return std::uint64_t(std::uint16_t(n)); };
    const std::uint64_t nKey = key(x) << 48 | key(y) << 32 | key(width) << 16 | key(height);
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
    if (x0 >= x1 || y0 >= y1) return false;
    // Rows of R, G, B, A bytes.
    for (int row = y0; row < y1; ++row) {
        const auto* p = static_cast<const unsigned char*>(surface->pixels) +
            std::ptrdiff_t(row) * surface->pitch + x0 * 4 + 3;
        for (int col = x0; col < x1; ++col, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

} // namespace engine
