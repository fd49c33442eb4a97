/*
 * Opens SDL_ttf fonts on demand and keeps them by path and size, so the same pair returns the same
 * pointer. Callers must not close a returned font, since the cache will hand it out again.
 */
#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include "engine/base/Log.h"

namespace engine {

FontCache* FontCache::getInstance()
{
    static FontCache* instance = new FontCache();
    return instance;
}

TTF_Font* FontCache::fontFor(const std::string& path, int nSize)
{
    // A failed start is not remembered, so the next call tries again.
    if (!m_bReady) {
        if (TTF_Init() != 0) {
            log(LogLevel::Error, "FontCache: cannot start SDL_ttf: %s", TTF_GetError());
            return nullptr;
        }
        m_bReady = true;
    }
    auto key = std::make_pair(path, nSize);
    auto it = m_mapFonts.find(key);
    if (it != m_mapFonts.end()) return it->second;
    TTF_Font* font = path.empty() || nSize <= 0 ? nullptr : TTF_OpenFont(path.c_str(), nSize);
    if (!font)
        log(LogLevel::Error, "FontCache: cannot open font %s at size %d: %s", path.c_str(), nSize,
            TTF_GetError());
    // Failures are stored as null too, so a bad path or size is tried and logged once, then
    // answered from the map.
    m_mapFonts[key] = font;
    return font;
}

} // namespace engine
