/*
 * Drives WebSprite against a local HTTP server and checks what it shows, stores on disk and
 * requests. The fixture serves one real PNG and one body that only claims to be an image, and
 * points the game's HTTP host at that server. A test adds a node to the running scene, steps
 * frames until the answer has come through, then looks at the node, the cache file and the
 * server's request list. A download id of -1 means that no download is under way, which is what
 * several tests wait for.
 */
#include "Http/WebSprite.h"

#include "Config/GameConfig.h"
#include "Http/Md5Digest.h"
#include "LocalWebServer.h"
#include "StepUntil.h"

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A 100 x 100 opaque PNG, as a server would send it.
std::string pngBytes(const std::string& strDir)
{
    // Four bytes a pixel, so 40,000 bytes for 100 x 100. The picture goes through a file because
    // the encoder writes to a path; an empty string reports failure and SetUp asserts against it.
    std::vector<unsigned char> pixels(100 * 100 * 4, 0x80);
    engine::Image* pImage = engine::Image::createWithRGBAData(pixels.data(), 100, 100);
    const std::string strPath = strDir + "avatar-source.png";
    if (pImage == nullptr || !pImage->saveToFile(strPath)) return std::string();
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Members are built in the order declared and destroyed in reverse, so the engine environment
// exists before the server starts and outlives it.
class WebSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        m_strPng = pngBytes(m_env.writableDir());
        ASSERT_FALSE(m_strPng.empty());
        m_server.setReply("/head.png", {200, m_strPng, "image/png"});
        // Status and content type both promise a picture, so nothing but decoding the body can
        // reveal that it is not one.
        m_server.setReply("/not-an-image", {200, "<html>", "image/png"});
        // Avatars come from the API server's host.
        GameConfig::getInstance()->overrideHttpHost(m_server.url("/api"));
        m_pScene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_pScene);
    }

    WebSprite* addAvatar(const std::string& url)
    {
        // The box is 85 units wide, yet the tests expect the 100 pixel picture at scale 0.81, that
        // is 81 units across.
        WebSprite* pAvatar = WebSprite::create(url, engine::Size(85, 85));
        m_pScene->addChild(pAvatar);
        return pAvatar;
    }

    engine::EngineTestEnv m_env;
    LocalWebServer m_server;
    std::string m_strPng;
    engine::Scene* m_pScene = nullptr;
};

TEST_F(WebSpriteTest, CacheFileIsNamedByTheLowerCaseMd5OfTheUrl)
{
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("http://a/b.jpg"), md5Hex(std::string("http://a/b.jpg")));
    // The path is the writable directory, a fixed prefix, the digest and ".jpg". The suffix does
    // not come from the URL: "abc" has no extension and still gets it.
    EXPECT_EQ(WebSprite::cachePathFor("abc"),
              engine::FileUtils::getInstance()->getWritablePath() +
                  "websprite_900150983cd24fb0d6963f7d28e17f72.jpg");
}

TEST_F(WebSpriteTest, EmptyUrlShowsThePlaceholderWithoutADownload)
{
    WebSprite* pAvatar = addAvatar("");
    EXPECT_EQ(pAvatar->getDownloadId(), -1);
    // A few frames pass first, since a request started by a later frame would be missed by an
    // immediate check.
    engine::EngineTestEnv::step(5);
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(WebSpriteTest, DownloadedAvatarIsCachedScaledAndServesTheNextNodeWithoutARequest)
{
    const std::string url = m_server.url("/head.png");
    WebSprite* pFirst = addAvatar(url);
    EXPECT_NE(pFirst->getDownloadId(), -1);
    // The id goes back to -1 when the main thread has dealt with the answer, so the file and
    // texture checks below must come after this wait.
    ASSERT_TRUE(stepUntil([&] { return pFirst->getDownloadId() == -1; }));

    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(WebSprite::cachePathFor(url)));
    // The texture is stored under the URL itself, not under the path of the cache file.
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(url), nullptr);
    ASSERT_NE(pFirst->getImage(), nullptr);
    EXPECT_FLOAT_EQ(pFirst->getImage()->getScaleX(), 0.81f);
    EXPECT_FLOAT_EQ(pFirst->getImage()->getScaleY(), 0.81f);

    WebSprite* pSecond = addAvatar(url);
    // With the picture already at hand the second node is complete as soon as it is created, so no
    // wait is needed. The single request counted at the end is the first node's.
    EXPECT_EQ(pSecond->getDownloadId(), -1);
    ASSERT_NE(pSecond->getImage(), nullptr);
    EXPECT_FLOAT_EQ(pSecond->getImage()->getScaleX(), 0.81f);
    engine::EngineTestEnv::step(5);
    EXPECT_EQ(m_server.requests().size(), 1u);
}

TEST_F(WebSpriteTest, DamagedCacheFileShowsThePlaceholderAndIsDownloadedAgain)
{
    const std::string url = m_server.url("/head.png");
    const std::string strCache = WebSprite::cachePathFor(url);
    // The first text is no image at all. The 60 byte cut keeps the PNG signature and header chunk,
    // 8 + 25 = 33 bytes, so that file looks right until its pixel data is read.
    for (const std::string& damaged : {std::string("not a picture"), m_strPng.substr(0, 60)}) {
        SCOPED_TRACE(damaged.size());
        // On the second pass this overwrites the good file which the first pass downloaded.
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(damaged, strCache));
        WebSprite* pAvatar = addAvatar(url);
        ASSERT_NE(pAvatar->getImage(), nullptr) << "the placeholder stands in";
        EXPECT_NE(pAvatar->getDownloadId(), -1);
        ASSERT_TRUE(stepUntil([&] { return pAvatar->getDownloadId() == -1; }));
        EXPECT_FLOAT_EQ(pAvatar->getImage()->getScaleX(), 0.81f);
        // Decoding the file from disk proves that the cache was rewritten, which the picture on
        // the node alone would not show.
        engine::Image* pCached = engine::Image::createWithImageFile(strCache);
        ASSERT_NE(pCached, nullptr) << "the cache file is whole again";
        EXPECT_EQ(pCached->getWidth(), 100);
        pAvatar->removeFromParent();
    }
    // One request for each damaged file: the second pass has to download again although the first
    // already fetched the same URL.
    EXPECT_EQ(m_server.requests().size(), 2u);
}

TEST_F(WebSpriteTest, AnswerThatIsNotAnImageKeepsThePlaceholderAndCachesNothing)
{
    const std::string url = m_server.url("/not-an-image");
    WebSprite* pAvatar = addAvatar(url);
    engine::Sprite* pPlaceholder = pAvatar->getImage();
    // The server records a request before it sends the reply, so this wait ends too early to judge
    // the result. The ten frames after it give the answer time to arrive.
    ASSERT_TRUE(stepUntil([&] { return m_server.requests().size() == 1; }));
    engine::EngineTestEnv::step(10);
    // Comparing pointers shows that the placeholder sprite was kept, not replaced by another that
    // looks the same.
    EXPECT_EQ(pAvatar->getImage(), pPlaceholder);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(WebSprite::cachePathFor(url)));
}

TEST_F(WebSpriteTest, NodeLeavingTheScreenOrChangingUrlDropsTheEarlierAnswer)
{
    const std::string url = m_server.url("/head.png");
    WebSprite* pLeaving = addAvatar(url);
    // The node leaves while its request is still out. The second node stays on screen but switches
    // to an empty URL, so the two ways of losing interest are tested together.
    pLeaving->removeFromParent();

    WebSprite* pChanged = addAvatar(url);
    pChanged->refresh("");
    // Both requests still reach the server; what must be dropped is the answer. A missing cache
    // file shows that neither node stored it.
    ASSERT_TRUE(stepUntil([&] { return m_server.requests().size() == 2; }));
    engine::EngineTestEnv::step(10);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(WebSprite::cachePathFor(url)))
        << "no listener should have received the download";
    EXPECT_EQ(pChanged->getDownloadId(), -1);
}

} // namespace
