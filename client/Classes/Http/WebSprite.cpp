/*
 * Shows a picture fetched by URL inside a fixed box. Each refresh() first withdraws what is still
 * running, then takes the cache file if it decodes, or shows the placeholder and starts a download
 * whose answer arrives in onHttpDownloaded(). m_nDownloadId ties the two halves together: it is -1
 * while nothing is pending, and an answer under another id is ignored. Both paths take the old
 * picture off before show() adds the new one.
 */
#include "Http/WebSprite.h"

#include "Http/HttpFileDownload.h"
#include "Http/Md5Digest.h"
#include "Utility/LogUtility.h"

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace {

// The picture fills the size less a 2-point margin on each side, aspect ratio not kept.
constexpr float kMargin = 4.0f;

} // namespace

WebSprite* WebSprite::create(const std::string& url, engine::Size size)
{
    return engine::createAutoreleased<WebSprite>(url, size);
}

bool WebSprite::init(const std::string& url, engine::Size size)
{
    if (!engine::Node::init()) return false;
    setContentSize(size);
    // Set before refresh(), because show() scales and centres the picture by m_size.
    m_size = size;
    refresh(url);
    return true;
}

WebSprite::~WebSprite()
{
    // A node freed before its download ended must not be called back.
    withdrawDownload();
}

std::string WebSprite::cachePathFor(const std::string& url)
{
    return engine::FileUtils::getInstance()->getWritablePath() + "websprite_" + md5Hex(url) +
        ".jpg";
}

void WebSprite::refresh(const std::string& url)
{
    // An empty or cached new URL sets no new id, so an old one left here would let the previous
    // URL's picture replace this one.
    withdrawDownload();
    m_strUrl = url;
    if (m_pImage != nullptr) {
        m_pImage->removeFromParent();
        m_pImage = nullptr;
    }
    if (url.empty()) {
        show(engine::Sprite::create(PLACEHOLDER_IMAGE));
        return;
    }
    m_strMd5 = md5Hex(url);
    m_strCachePath = cachePathFor(url);
    if (showCachedFile()) return;
    show(engine::Sprite::create(PLACEHOLDER_IMAGE));
    m_nDownloadId = HttpFileDownload::getInstance()->download(url, this, FetchPolicy::Kind::AVATAR);
}

// A cache file that does not decode (damaged, cut short) is deleted, so it heals by the
// download that follows.
bool WebSprite::showCachedFile()
{
    engine::FileUtils* pFiles = engine::FileUtils::getInstance();
    if (!pFiles->isFileExist(m_strCachePath)) return false;
    // A file that does not decode gives an empty sprite, dropped with the frame's auto-release.
    engine::Sprite* pCached = engine::Sprite::create(m_strCachePath);
    if (pCached != nullptr && !pCached->isEmpty()) {
        show(pCached);
        return true;
    }
    TLOG_ERROR("### the cached avatar %s does not decode; downloading it again",
               m_strCachePath.c_str());
    pFiles->removeFile(m_strCachePath);
    return false;
}

void WebSprite::onHttpDownloaded(int id, std::vector<char>* data)
{
    if (id != m_nDownloadId) return;
    // Cleared before the early returns below, so a later withdrawDownload() does not act on a
    // finished id.
    m_nDownloadId = -1;
    if (data == nullptr) return; // the placeholder stays
    engine::Image* pImage = engine::Image::createWithImageData(
        reinterpret_cast<const unsigned char*>(data->data()), data->size());
    // Undecodable bytes leave the placeholder and write no cache file, so a later refresh() tries
    // the download again.
    if (pImage == nullptr) return;
    engine::Texture2D* pTexture = engine::TextureCache::getInstance()->addImage(pImage, m_strUrl);
    if (!pImage->saveToFile(m_strCachePath))
        TLOG_ERROR("### cannot cache the avatar in %s", m_strCachePath.c_str());
    if (pTexture != nullptr) {
        if (m_pImage != nullptr) m_pImage->removeFromParent();
        m_pImage = nullptr;
        show(engine::Sprite::createWithTexture(pTexture));
    }
}

void WebSprite::onExit()
{
    withdrawDownload();
    engine::Node::onExit();
}

void WebSprite::withdrawDownload()
{
    if (m_nDownloadId != -1) HttpFileDownload::getInstance()->removeLisener(m_nDownloadId);
    // Makes a repeated call do nothing, as when the destructor follows onExit().
    m_nDownloadId = -1;
}

void WebSprite::show(engine::Sprite* pImage)
{
    if (pImage == nullptr) return;
    m_pImage = pImage;
    const engine::Size imageSize = pImage->getContentSize();
    // An image without a size keeps its own scale, since the division needs a non-zero size. A 104
    // by 54 box with a 50 by 50 image gives the scales 2.0 and 1.0.
    if (imageSize.width > 0 && imageSize.height > 0) {
        pImage->setScaleX((m_size.width - kMargin) / imageSize.width);
        pImage->setScaleY((m_size.height - kMargin) / imageSize.height);
    }
    pImage->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pImage->setPosition(engine::Vec2(m_size.width / 2, m_size.height / 2));
    addChild(pImage);
}
