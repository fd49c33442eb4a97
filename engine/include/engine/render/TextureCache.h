#pragma once
// Textures by key: a file loads once and is shared; decoded images can be added under a
// key of the caller's choosing (downloaded avatars).
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the file (looked up through FileUtils); null and a log line when the
    // file is missing or not a picture.
    Texture2D* addImage(const std::string& path);
    // The image as a texture under key (replacing any texture held under it); null for a
    // null image.
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

private:
    TextureCache() = default;
    void store(const std::string& key, Texture2D* texture);

    std::map<std::string, RefPtr<Texture2D>> m_mapTextures;
};

} // namespace engine
