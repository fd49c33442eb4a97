/*
 * Builds the running scene each test starts from and turns what it draws into pixels a test can
 * compare. SetUp installs the audio backend before the scene exists, then steps once so that the
 * scene is running when the test body begins. drawAndSave draws that same scene into a picture,
 * and pixelAt reads single pixels from it.
 */
#include "GameNodeFixture.h"

#include "GameAudioEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"

void GameNodeFixture::SetUp()
{
    auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer is taken first, because the move below leaves pBackend empty.
    m_pAudio = pBackend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
    ASSERT_TRUE(
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room/mahjong.plist"));
    m_pScene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(m_pScene);
    engine::Sprite* pTable = engine::Sprite::create("room/table_bg.png");
    ASSERT_NE(pTable, nullptr);
    pTable->setPosition(640, 360);
    m_pScene->addChild(pTable, -1);
    engine::EngineTestEnv::step();
}

void GameNodeFixture::TearDown()
{
    GameAudioEngine::destroyInstance();
    engine::AudioEngine::destroyInstance();
}

void GameNodeFixture::tap(engine::Node* pWidget) { engine::EngineTestEnv::tap(pWidget); }

engine::Image* GameNodeFixture::drawAndSave(const std::string& name)
{
    m_pRenderer = engine::Renderer::createOffscreen(1280, 720);
    if (!m_pRenderer) return nullptr;
    m_pRenderer->drawScene(m_pScene);
    engine::Image* pImage = m_pRenderer->readPixels();
    if (pImage != nullptr) {
        EXPECT_TRUE(pImage->saveToFile(std::string(GAMENODE_TEST_ARTEFACT_DIR) + "/" + name));
    }
    return pImage;
}

Rgb pixelAt(const engine::Image& image, int nX, int nYUp)
{
    // getPixel packs R, G, B, A from the high byte down.
    const unsigned int nPixel = image.getPixel(nX, image.getHeight() - 1 - nYUp);
    // Rows count down from the top: in a 720 high picture nYUp 232 reads row 720 - 1 - 232 = 487.
    return Rgb{int(nPixel >> 24) & 0xFF, int(nPixel >> 16) & 0xFF, int(nPixel >> 8) & 0xFF};
}
