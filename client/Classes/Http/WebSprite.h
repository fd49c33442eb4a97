// An avatar picture from a URL: a placeholder while it loads, and a cache file in the
// writable directory so each URL is downloaded once per device.
#pragma once

#include "Http/HttpListener.h"

#include "engine/base/Size.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Sprite;
}

class WebSprite : public engine::Node, public HttpListener {
public:
    static constexpr const char* PLACEHOLDER_IMAGE = "hall/male_head.png";

    static WebSprite* create(const std::string& url, engine::Size size);
    bool init(const std::string& url, engine::Size size);
    ~WebSprite() override;

    // Shows another URL; a download still running for the previous one is withdrawn.
    void refresh(const std::string& url);
    void onHttpDownloaded(int id, std::vector<char>* data) override;
    void onExit() override;

    engine::Sprite* getImage() const { return m_pImage; }
    const std::string& getCachePath() const { return m_strCachePath; }
    int getDownloadId() const { return m_nDownloadId; }

    // "websprite_" + MD5 of url + ".jpg" in the writable directory.
    static std::string cachePathFor(const std::string& url);

private:
    bool showCachedFile();
    void show(engine::Sprite* pImage);
    void withdrawDownload();

    engine::Sprite* m_pImage = nullptr;
    std::string m_strMd5;
    std::string m_strUrl;
    std::string m_strCachePath;
    engine::Size m_size;
    int m_nDownloadId = -1;
};
