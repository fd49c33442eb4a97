/*
 * Sets up the table for the hand tests and hands out the three seat managers, each created on
 * first use and then owned by the scene. The local hand's sender is replaced by one that parses
 * each request and stores it, so a test acts through touches or manager calls and then queries the
 * requests, the click sounds or the drawn picture. Touches are sent to the engine's dispatcher as
 * separate phases, which lets a test stop in the middle of a gesture.
 */
#include "HandFixture.h"

#include "GameAudioEngine.h"
#include "Mahjong/Mahjong.h"
#include "Mahjong/MahjongIndicate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <json/reader.h>

#include <filesystem>

void HandFixture::SetUp()
{
    auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
    // Read before the move empties pBackend; afterwards the audio engine owns the object.
    m_pAudio = pBackend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
    // m_pScene comes from the base fixture, so the base is set up before the scene is run and
    // filled.
    TileSheetFixture::SetUp();
    engine::Director::getInstance()->runWithScene(m_pScene);
    engine::Sprite* pTable = engine::Sprite::create("room/table_bg.png");
    ASSERT_NE(pTable, nullptr);
    pTable->setPosition(640, 360);
    m_pScene->addChild(pTable, -1);
    engine::EngineTestEnv::step();
}

void HandFixture::TearDown()
{
    // Balances the retain in indicate(). The managers need no release, because the scene holds
    // them.
    if (m_pIndicate) m_pIndicate->release();
    GameAudioEngine::destroyInstance();
    engine::AudioEngine::destroyInstance();
}

// Fills the slot once and puts the manager into the scene. The slot is passed by reference so the
// fixture's own member is set. If creation failed the slot stays null, and null is returned.
template <typename Manager>
Manager* HandFixture::adopt(Manager*& pSlot, Manager* pNew)
{
    if (!pSlot && pNew) {
        pSlot = pNew;
        pSlot->setPosition(0, 0);
        m_pScene->addChild(pSlot);
    }
    return pSlot;
}

MidMahjongManager* HandFixture::mid()
{
    if (m_pMid) return m_pMid;
    MidMahjongManager* pMid = adopt(m_pMid, MidMahjongManager::create());
    pMid->setRoomID(654321);
    // Installed only on first creation, so later calls to mid() keep the same sender. Text that
    // does not parse fails the test with the text in the message.
    pMid->setRequestSender([this](const std::string& strText) {
        Json::Value request;
        EXPECT_TRUE(Json::Reader().parse(strText, request)) << strText;
        m_vecRequests.push_back(request);
    });
    return pMid;
}

LeftMahjongManager* HandFixture::left()
{
    // Tested here as well as in adopt(), because the create() argument would be evaluated first
    // and build a second manager on every call.
    return m_pLeft ? m_pLeft : adopt(m_pLeft, LeftMahjongManager::create());
}

RightMahjongManager* HandFixture::right()
{
    return m_pRight ? m_pRight : adopt(m_pRight, RightMahjongManager::create());
}

// The marker is not added to the scene here, so it has no parent to keep it alive; the retain does
// that until TearDown.
MahjongIndicate* HandFixture::indicate()
{
    if (!m_pIndicate) {
        m_pIndicate = MahjongIndicate::create();
        if (m_pIndicate) m_pIndicate->retain();
    }
    return m_pIndicate;
}

void HandFixture::press(const engine::Vec2& at)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began,
                                                                         at);
}

void HandFixture::moveTo(const engine::Vec2& at)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Moved,
                                                                         at);
}

void HandFixture::release(const engine::Vec2& at)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended,
                                                                         at);
}

void HandFixture::tap(const engine::Vec2& at)
{
    press(at);
    release(at);
}

engine::Vec2 HandFixture::on(const engine::Node* pTile)
{
    // The offset is in the tile's own coordinates and is converted at the time of the call, so a
    // raised or moved tile is still hit.
    return pTile->convertToWorldSpace(engine::Vec2(40, 30));
}

engine::Image* HandFixture::drawAndSave(const std::string& strName)
{
    m_pRenderer = engine::Renderer::createOffscreen(1280, 720);
    if (!m_pRenderer) return nullptr;
    m_pRenderer->drawScene(m_pScene);
    engine::Image* pImage = m_pRenderer->readPixels();
    if (pImage) {
        // Saving needs the folder to exist; the call does nothing when it already does.
        std::filesystem::create_directories(MAHJONG_TEST_ARTEFACT_DIR);
        EXPECT_TRUE(pImage->saveToFile(std::string(MAHJONG_TEST_ARTEFACT_DIR) + "/" + strName));
    }
    return pImage;
}

// A request without "cmd" reads as 0, so it can match only a search for 0.
std::vector<Json::Value> HandFixture::requests(int nCmd) const
{
    std::vector<Json::Value> vecFound;
    for (const Json::Value& request : m_vecRequests)
        if (request["cmd"].asInt() == nCmd) vecFound.push_back(request);
    return vecFound;
}

int HandFixture::clickSounds() const
{
    int nCount = 0;
    for (const std::string& strPath :
         m_pAudio->getPlayedPaths(engine::AudioEvent::Kind::EffectPlay))
        if (strPath == "sound/audio_card_click.m4a") ++nCount;
    return nCount;
}

// Counts direct children only. A tile node without any child has no image to show and is left out,
// as are hidden tiles and nodes of other types.
int shownTiles(const engine::Node* pManager)
{
    int nShown = 0;
    for (const engine::Node* pChild : pManager->getChildren()) {
        if (dynamic_cast<const Mahjong*>(pChild) && pChild->isVisible() &&
            pChild->getChildrenCount() > 0)
            ++nShown;
    }
    return nShown;
}
