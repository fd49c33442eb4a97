#include "engine/render/Texture2D.h"

#include <SDL.h>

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
    m_pTexture = SDL_CreateTextureFromSurface(renderer, m_pImage->getSurface());
    if (m_pTexture) {
        m_nRendererId = rendererId;
        SDL_SetTextureBlendMode(m_pTexture, SDL_BLENDMODE_BLEND);
        // Scaled pictures (tiles at other sizes, stretched panels) filter instead of jagging.
        SDL_SetTextureScaleMode(m_pTexture, SDL_ScaleModeLinear);
    }
    return m_pTexture;
}

} // namespace engine
