/*
 * Keeps loaded textures by key so that an image file is read and converted once. Files are keyed
 * by their resolved path, and pictures made in memory by a key the caller picks; both share one
 * map. Failed loads aren't stored, so a later call tries again.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance()
{
    // Never destroyed: textures may be released during exit after other statics are gone.
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (path.empty()) return nullptr;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // Different spellings that resolve to one file share a texture. A name that resolves to no
    // file is looked up as it stands, which finds pictures stored under that key by the other
    // addImage().
    if (Texture2D* cached = getTextureForKey(fullPath.empty() ? path : fullPath)) return cached;
    Image* image = Image::createWithImageFile(path);
    if (!image) return nullptr;
    Texture2D* texture = Texture2D::createWithImage(image);
    if (texture) store(fullPath, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    // No lookup is made first: the new picture replaces whatever the key held. A null image gives
    // a null texture and leaves the map as it was.
    Texture2D* texture = Texture2D::createWithImage(image);
    if (texture) store(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = m_mapTextures.find(key);
    return it == m_mapTextures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = m_mapTextures.find(key);
    if (it == m_mapTextures.end()) return;
    m_mapTextures.erase(it);
}

void TextureCache::removeAllTextures() { m_mapTextures.clear(); }

void TextureCache::store(const std::string& key, Texture2D* texture)
{
    m_mapTextures[key] = texture;
}

} // namespace engine
