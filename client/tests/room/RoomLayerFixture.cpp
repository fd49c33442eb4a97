/*
 * Brings up a whole client headless for one test, takes it down again, and supplies the message
 * texts to feed it. startApp launches the application, logs a player in by hand, waits for the
 * game-server connection and only then installs the recording managers; makeRoom has to follow,
 * because the creator in force when a room is made decides its hand managers. Tests then send
 * messages with deliver or push, let frames run with pump or advance, and read the outcome from
 * requests, toasts and pictures. RoomScript writes its messages around room 345678 and player 100.
 */
#include "RoomLayerFixture.h"

#include "GameAudioEngine.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "LoginInitializer.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpEventCB.h"

#include "engine/app/AppOptions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <json/reader.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Bad JSON marks the test as failed and prints the text, but the function still returns. EXPECT is
// used because a gtest ASSERT cannot stand in a function that returns a value.
Json::Value parse(const std::string& strText)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(strText, value)) << strText;
    return value;
}

} // namespace

void RoomLayerFixture::SetUp()
{
    // 100 is the uid that RoomScript::broadcast puts on seat 0, so the logged-in player finds
    // himself in those messages.
    startApp(m_server.getPort(), 100);
    m_pRoom = makeRoom();
    ASSERT_NE(m_pRoom, nullptr);
}

namespace {

// Takes the place of the client's listener while startApp waits. A closed connection is ignored
// here and shows up as pump running out of time.
class ConnectedProbe : public TcpEventCB {
public:
    void onTcpConnected() override { m_bConnected = true; }
    void onTcpClosed() override {}
    bool m_bConnected = false;
};

} // namespace

void RoomLayerFixture::startApp(int nPort, int nUid, const std::string& strKey,
                                const std::string& strApiBase)
{
    auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
    // The plain pointer is taken before the move because AudioEngine owns the backend afterwards;
    // it is good until TearDown destroys the engine.
    m_pAudio = pBackend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
    const std::string strPort = std::to_string(nPort);
    const char* argv[] = {"tessaly", "--headless",    "--host",     "127.0.0.1",
                          "--port",  strPort.c_str(), "--api-base", strApiBase.c_str()};
    engine::AppOptions options;
    // argv holds eight entries in either case. A count of 6 stops before "--api-base", so an empty
    // strApiBase is never passed as an option.
    ASSERT_EQ(options.parse(strApiBase.empty() ? 6 : 8, argv), engine::AppOptions::Outcome::Run);
    m_pApp = std::make_unique<GameApp>();
    ASSERT_TRUE(m_pApp->launch(options));
    for (const char* pSheet : {"room/mahjong.plist", "chat/emoji.plist"})
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(pSheet));
    // The login result is handed straight to the application, so no login request has to be
    // answered first.
    Json::Value login(Json::objectValue);
    login["ret"] = 0;
    login["data"]["uid"] = nUid;
    login["data"]["nike_name"] = "me";
    login["data"]["sex"] = 1;
    if (!strKey.empty()) login["data"]["skey"] = strKey;
    m_pApp->OnPlayerLogin(login);
    // "Connected" must have reached the application before any room listens, or a loaded
    // machine hands the room a late "connection back" toast and check-in.
    ConnectedProbe probe;
    TcpClient* pClient = m_pApp->getTcpClient();
    TcpEventCB* pAppListener = pClient->getTcpEventCB();
    pClient->setTcpEventCB(&probe);
    const bool bConnected = pump([&] { return probe.m_bConnected; });
    // The probe lives on this stack frame, so the application's listener goes back before the
    // assertion, which may return early and would otherwise leave the client pointing at a dead
    // object.
    pClient->setTcpEventCB(pAppListener);
    ASSERT_TRUE(bConnected);
    advance(0.1f);
    m_seats.install();
}

void RoomLayerFixture::TearDown()
{
    // The order matters: the room leaves the scene while the director and the application still
    // exist, the login listener is cleared before the application is destroyed, and the in-process
    // server goes last, after its client.
    if (m_pRoom != nullptr) m_pRoom->removeFromParent();
    m_pRoom.reset();
    engine::Director::getInstance()->reset();
    Initializer.RegisterLoginListener(nullptr);
    m_pApp.reset();
    GameAudioEngine::destroyInstance();
    engine::AudioEngine::destroyInstance();
    m_pGameServer.reset();
}

void RoomLayerFixture::startWithLocalServer(const char* pUdid, bool bWithApi)
{
    server::ServerOptions options = TestServer::testOptions();
    options.bBots = true;
    // With both waits at zero a test does not sit out server timers, which would eat into the ten
    // seconds that pump allows.
    options.nFillBotsAfterS = 0;
    options.nBotDelayMs = 0;
    // The table's tests follow whole rounds of the fixed seed: the plain bot's, which the
    // skilled bots' tuning never shortens.
    options.strBotLevel = "easy";
    m_pGameServer = std::make_unique<TestServer>(options);
    ASSERT_TRUE(m_pGameServer->ok());
    m_nUid = m_pGameServer->guestLogin(pUdid);
    ASSERT_GT(m_nUid, 0);
    startApp(m_pGameServer->gamePort(), m_nUid, m_pGameServer->keyOf(m_nUid),
             bWithApi ? m_pGameServer->httpBase() + "/api" : std::string());
    m_pRoom = makeRoom();
    ASSERT_NE(m_pRoom, nullptr);
}

GameRoomLayer* RoomLayerFixture::makeRoom()
{
    GameRoomLayer* pRoom = GameLayerCreator<GameRoomLayer>::createLayer();
    if (pRoom != nullptr) engine::Director::getInstance()->getRunningScene()->addChild(pRoom);
    engine::EngineTestEnv::step();
    return pRoom;
}

// The creator is cleared before the new room is made, or that room would get recording managers
// again. Afterwards manager() still refers to the earlier room's managers, so use the returned
// hand instead. Null means there is no room or the local manager has another type.
MidMahjongManager* RoomLayerFixture::useRealHands()
{
    GameRoomSeatManagers::setCreator(nullptr);
    if (m_pRoom != nullptr) m_pRoom->removeFromParent();
    m_pRoom = makeRoom();
    if (m_pRoom == nullptr) return nullptr;
    return dynamic_cast<MidMahjongManager*>(m_pRoom->getModel().manager(DIR_MYSELF));
}

// Needs a room in m_pRoom. The room's handler has run by the time this returns, so no frame has to
// pass for the message to arrive.
void RoomLayerFixture::deliver(const std::string& strJson)
{
    Json::Value msg = parse(strJson);
    m_pRoom->onNewMessageReceive(msg);
}

// Goes through the scripted server, so it does not suit tests begun with startWithLocalServer. If
// the frame cannot be sent, it returns false without waiting.
bool RoomLayerFixture::push(const std::string& strJson, const std::function<bool()>& arrived)
{
    return m_server.sendFrame(strJson) && pump(arrived);
}

// The predicate is tested before the first frame, so a condition that already holds costs no step.
// The short sleep gives the sockets real time to work; the limit is ten seconds of real time,
// however much stepped time has gone by.
bool RoomLayerFixture::pump(const std::function<bool()>& predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::EngineTestEnv::step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RoomLayerFixture::advance(float fSeconds)
{
    // Steps whole frames of 1/60 s, so 0.5 is about thirty and a fraction of a frame still costs a
    // full one. Nothing sleeps here; use pump to wait for network traffic.
    for (float f = 0; f < fSeconds; f += float(1.0 / 60.0)) engine::EngineTestEnv::step();
}

std::vector<Json::Value> RoomLayerFixture::requests() const
{
    std::vector<Json::Value> vecRequests;
    for (const std::string& strPayload : m_server.getReceived()) {
        Json::Value request;
        if (!Json::Reader().parse(strPayload, request)) continue;
        // isObject comes first because looking up a key in a JSON array or number is an error.
        // Code 2 is the heartbeat.
        if (request.isObject() && request["cmd"].asInt() != 2) vecRequests.push_back(request);
    }
    return vecRequests;
}

bool RoomLayerFixture::waitForRequests(std::size_t nCount)
{
    // Counts all requests so far, not new ones: after two, wait for 3 to see the next.
    return pump([&] { return requests().size() >= nCount; });
}

engine::Image* RoomLayerFixture::picture(const std::string& strName)
{
    // The renderer is kept in a member, so it outlives this call until the next picture replaces
    // it. Null is returned when no offscreen renderer can be made.
    m_pRenderer = engine::Renderer::createOffscreen(1280, 720);
    if (!m_pRenderer) return nullptr;
    m_pRenderer->drawScene(engine::Director::getInstance()->getRunningScene());
    engine::Image* pImage = m_pRenderer->readPixels();
    if (pImage != nullptr) {
        EXPECT_TRUE(pImage->saveToFile(std::string(ROOM_TEST_ARTEFACT_DIR) + "/" + strName));
    }
    return pImage;
}

void RoomLayerFixture::tap(engine::Node* pWidget) { engine::EngineTestEnv::tap(pWidget); }

std::vector<std::string> RoomLayerFixture::toasts() const
{
    std::vector<std::string> vecTexts;
    for (engine::Node* pChild : m_pRoom->getChildren()) {
        // Toasts are recognised by their z-order, INT_MAX; their texts are the labels directly
        // below them.
        if (pChild->getLocalZOrder() != INT_MAX) continue;
        for (engine::Node* pPart : pChild->getChildren())
            if (auto* pLabel = dynamic_cast<engine::Label*>(pPart))
                vecTexts.push_back(pLabel->getString());
    }
    return vecTexts;
}

Json::Value RoomLayerFixture::request(int nCmd) const
{
    for (const Json::Value& sent : requests())
        if (sent["cmd"].asInt() == nCmd) return sent;
    return Json::Value();
}

namespace RoomScript {

std::string entry() { return R"({"cmd": 2001, "roomid": 345678, "seatid": 0})"; }

// nMyStatus applies to player 100 alone. nPlayers adds the others in turn: 2 gives 100 and 200, 3
// adds 300, and anything below 2 leaves just 100.
std::string broadcast(int nMyStatus, int nPlayers)
{
    std::string strPlayers = R"({"uid": 100, "seatid": 0, "status": )" + std::to_string(nMyStatus) +
        R"(, "nike_name": "me", "sex": 1, "score": 0})";
    if (nPlayers > 1)
        strPlayers += R"(, {"uid": 200, "seatid": 1, "status": 1, "nike_name": "Lan", "sex": 2,
                        "score": 0})";
    if (nPlayers > 2)
        strPlayers += R"(, {"uid": 300, "seatid": 2, "status": 1, "nike_name": "Bo", "sex": 1,
                        "score": 0})";
    return R"({"cmd": 2002, "roomid": 345678, "game_type": 1, "board_choose": 8, "players": [)" +
        strPlayers + "]}";
}

std::string deal()
{
    // The banker holds fourteen tiles and so discards first. The other hands are thirteen times
    // -1, as their tiles are hidden from this player.
    return R"({"cmd": 2003, "roomid": 345678, "rest_board": 7, "rest_mjs": 41, "banker_seatid": 0,
        "players": [{"seatid": 0, "room_ticket": 3,
                     "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71,81]},
                    {"seatid": 1, "room_ticket": 2, "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]},
                    {"seatid": 2, "room_ticket": 2, "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}]})";
}

std::string discard(int nSeat, int nCode, const std::string& strHole, const std::string& strOut)
{
    // strHole and strOut are pasted in as they are, so they must be JSON arrays such as "[31,32]".
    // The melds are sent empty.
    return R"({"cmd": 2005, "roomid": 345678, "seatid": )" + std::to_string(nSeat) +
        R"(, "out_mj": )" + std::to_string(nCode) + R"(, "mjs_info": {"hole_mjs": )" + strHole +
        R"(, "form_mjs": [], "out_mjs": )" + strOut + R"(, "gai_mjs": []}})";
}

std::string draw(int nUid, int nCode, int nLeft)
{
    // A draw names its player by uid, whereas a discard names the seat.
    return R"({"cmd": 2004, "roomid": 345678, "uid": )" + std::to_string(nUid) + R"(, "mj": )" +
        std::to_string(nCode) + R"(, "rest_mjs": )" + std::to_string(nLeft) + "}";
}

std::vector<Json::Value> readRecord(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::vector<Json::Value> vecEntries;
    std::size_t nAt = 0;
    // An entry is a four-byte length, lowest byte first, then the text, then four bytes stepped
    // over unread. With length 10 at offset 0, the text fills bytes 4 to 13 and the next entry
    // starts at 18.
    while (nAt + 8 <= strBytes.size()) {
        std::uint32_t nLength = 0;
        for (int i = 0; i < 4; ++i)
            nLength |= std::uint32_t(std::uint8_t(strBytes[nAt + i])) << (8 * i);
        Json::Value entry;
        Json::Reader().parse(strBytes.substr(nAt + 4, nLength), entry);
        vecEntries.push_back(entry);
        nAt += 8 + nLength;
    }
    return vecEntries;
}

std::vector<int> codesOf(const std::vector<Json::Value>& vecMessages)
{
    std::vector<int> vecCodes;
    // A null message yields code 0, so the result keeps one code per message.
    for (const Json::Value& msg : vecMessages) vecCodes.push_back(msg["cmd"].asInt());
    return vecCodes;
}

} // namespace RoomScript
