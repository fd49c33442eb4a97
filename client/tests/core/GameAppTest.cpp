/*
 * Launches the real application object headless and checks what its launch, a login answer, a trip
 * to the background and an exit leave behind in the engine, the stored settings and the player
 * record. The shared fixture puts in a recording audio backend before the launch, so music calls
 * can be counted without sound, and detaches the application from the login initializer before
 * either is torn down. Login answers are JSON literals, handed in through the global initializer
 * or straight to the application. Two tests at the end do without the fixture: one needs no
 * application, the other launches several in turn.
 */
#include "GameApp.h"

#include "GameAudioEngine.h"
#include "GameRecorder.h"
#include "Http/GameHttpClient.h"
#include "LoginInitializer.h"
#include "Platform/IPlatformAdapter.h"
#include "Tcp/TcpClient.h"
#include "Utility/LogUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kind = engine::AudioEvent::Kind;

// The parser's verdict is dropped, so a mistyped literal shows up as a failed expectation further
// on, not here.
Json::Value parse(const char* text)
{
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is taken before the move because the audio engine then owns the backend.
        // It stays usable until TearDown destroys the engine.
        auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
        m_pBackend = pBackend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
        // Nothing listens on port 1: the connection keeps trying, harmlessly.
        const char* argv[] = {"tessaly", "--headless", "--host", "127.0.0.1", "--port", "1"};
        engine::AppOptions options;
        ASSERT_EQ(options.parse(6, argv), engine::AppOptions::Outcome::Run);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // application that did not launch.
        ASSERT_TRUE(m_app.launch(options));
    }
    void TearDown() override
    {
        // The initializer is global and holds a plain pointer to m_app. It must let go before the
        // fixture's members are destroyed.
        Initializer.RegisterLoginListener(nullptr);
        GameAudioEngine::destroyInstance();
        engine::AudioEngine::destroyInstance();
    }

    // Declared first, so the engine environment exists before the application is built and is
    // destroyed after it.
    engine::EngineTestEnv m_env;
    GameApp m_app;
    engine::RecordingAudioBackend* m_pBackend = nullptr;
};

TEST_F(GameAppTest, LaunchSetsTheDesignSizeRunsTheFirstSceneAndListensForTheLogin)
{
    EXPECT_EQ(GameApp::getInstance(), &m_app);
    EXPECT_EQ(engine::Director::getInstance()->getDesignResolution(), engine::Size(1280, 720));
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(m_app.getGameServerPort(), 1);
    // Launching alone opens no connection; the login does that.
    EXPECT_EQ(m_app.getTcpClient()->getStatus(), TcpClient::STATUS_IDLE);

    Json::Value answer = parse(R"({"ret": 0, "data": {"uid": 7}})");
    // Going through the initializer instead of calling m_app proves that the launch registered the
    // application as listener: without it uid would not become 7.
    Initializer.PlayerIsLogin(answer);
    EXPECT_EQ(m_app.getLoginPlayer()->uid, 7);
}

TEST_F(GameAppTest, LoginFillsThePlayerStoresTheUidAndStartsTheConnection)
{
    // The client reads creadit, avater_url and nike_name exactly as they are spelt here. Changing
    // the spelling on one side alone leaves those fields unfilled.
    Json::Value answer =
        parse(R"({"ret": 0, "data": {"uid": 10086, "sex": 2, "room_ticket": 12, "integral": 30,
        "creadit": 99, "avater_url": "http://h/a.png", "login_ip": "10.0.0.2", "nike_name": "\u73a9\u5bb6",
        "skey": "0123456789abcdef0123456789abcdef"}})");
    m_app.OnPlayerLogin(answer);
    const PlayerInfo* pPlayer = m_app.getLoginPlayer();
    EXPECT_EQ(pPlayer->uid, 10086);
    EXPECT_EQ(pPlayer->sex, 2);
    EXPECT_EQ(pPlayer->roomTicket, 12);
    EXPECT_EQ(pPlayer->integral, 30);
    EXPECT_EQ(pPlayer->credit, 99);
    EXPECT_EQ(pPlayer->avatarUrl, "http://h/a.png");
    EXPECT_EQ(pPlayer->loginIp, "10.0.0.2");
    // The two JSON escapes come out as UTF-8, three bytes each: U+73A9 is E7 8E A9 and U+5BB6 is
    // E5 AE B6.
    EXPECT_EQ(pPlayer->nickName, "\xE7\x8E\xA9\xE5\xAE\xB6");
    // The uid arrives as a number but is stored as text.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("uid"), "10086");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("skey"),
              "0123456789abcdef0123456789abcdef");
    // buildUrl is given neither the uid nor the key, so finding both in the URL shows that it
    // picks them up from what the login left.
    EXPECT_NE(GameHttpClient::buildUrl("RefreshRoomticket", "{}")
                  .find("&uid=10086&skey=0123456789abcdef0123456789abcdef"),
              std::string::npos)
        << "API requests carry the login's key";
    EXPECT_EQ(m_app.getTcpClient()->getTcpEventCB(), &m_app);
    // Nothing answers on the port, so the test can ask for no more than that the client has left
    // the idle state.
    EXPECT_NE(m_app.getTcpClient()->getStatus(), TcpClient::STATUS_IDLE);
    EXPECT_EQ(m_app.getTcpClient()->getUid(), 10086);
}

TEST_F(GameAppTest, MembersMissingOrOfAnotherTypeLeaveTheirFields)
{
    // Here uid and sex are text and skey is a number, the reverse of what the client expects. The
    // valid nike_name shows that one bad member does not stop the others from being read.
    Json::Value answer =
        parse(R"({"ret": 0, "data": {"uid": "10086", "sex": "2", "nike_name": "n", "skey": 5}})");
    m_app.OnPlayerLogin(answer);
    const PlayerInfo* pPlayer = m_app.getLoginPlayer();
    EXPECT_EQ(pPlayer->uid, 0);
    EXPECT_EQ(pPlayer->sex, 0);
    EXPECT_EQ(pPlayer->avatarUrl, "");
    EXPECT_EQ(pPlayer->nickName, "n");
    // An unset seat is -1 and not 0, because 0 is a seat number in the room messages.
    EXPECT_EQ(pPlayer->seatId, -1);
    // A uid of the wrong type must not reach the settings either, not even as "0".
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("uid"));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("skey"));

    // First data is no object at all, then the name is an array. JsonCpp throws on a member lookup
    // in a number and on turning an array into text, so the types have to be checked first. The
    // name "n" from the earlier answer must survive both.
    for (const char* text :
         {R"({"ret": 0, "data": 5})", R"({"ret": 0, "data": {"nike_name": ["x"]}})"}) {
        answer = parse(text);
        m_app.OnPlayerLogin(answer);
        EXPECT_EQ(m_app.getLoginPlayer()->nickName, "n") << text;
    }
}

// Every line the client's logger writes in this process (each test runs in a process of its own).
std::mutex s_consoleMutex;
// Kept at namespace scope because the sink captures nothing, and guarded by the mutex because
// lines also come from a worker thread.
std::vector<std::string> s_vecConsoleLines;

class GameAppLogTest : public GameAppTest {
protected:
    void SetUp() override
    {
        // Installed before the launch, so lines written while launching are caught as well.
        LogUtility::setConsoleSink([](const char* pLine) {
            std::lock_guard<std::mutex> lock(s_consoleMutex);
            s_vecConsoleLines.emplace_back(pLine);
        });
        GameAppTest::SetUp();
    }
    static bool logged(const std::string& strPart)
    {
        std::lock_guard<std::mutex> lock(s_consoleMutex);
        for (const std::string& strLine : s_vecConsoleLines)
            if (strLine.find(strPart) != std::string::npos) return true;
        return false;
    }
};

TEST_F(GameAppLogTest, EngineLinesGoToTheClientsLogOnceLaunched)
{
    engine::log(engine::LogLevel::Warning, "engine line %d", 42);
    // Joining at once makes sure the worker has finished logging before the lines are searched.
    std::thread([] { engine::log(engine::LogLevel::Info, "from a worker"); }).join();
    EXPECT_TRUE(logged("ENGINE warning: \tengine line 42"));
    EXPECT_TRUE(logged("ENGINE info: \tfrom a worker"));
}

TEST_F(GameAppTest, BackgroundStopsFramesAndPausesTheMusicForegroundResumesBoth)
{
    // Music has to be playing first, so that the pause and the resume have something to act on.
    GameAudioEngine::getInstance()->playBackgroundMusic("sound/bgm.m4a", true);
    m_app.enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(m_pBackend->getEvents(Kind::MusicPause).size(), 1u);
    m_app.enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(m_pBackend->getEvents(Kind::MusicResume).size(), 1u);
}

TEST_F(GameAppTest, PlatformExitEndsTheRunLoop)
{
    // Shows the loop was still running before the exit; otherwise the false below would prove
    // nothing.
    EXPECT_TRUE(m_app.runFrame());
    GetPlatformAdapter()->ExitGame();
    EXPECT_FALSE(m_app.runFrame());
}

TEST(LoginInitializer, WithoutAListenerNothingHappensAndALaterOneReplacesTheFirst)
{
    struct Counter : LoginListener {
        void OnPlayerLogin(Json::Value&) override { ++calls; }
        int calls = 0;
    } first, second;
    // A separate instance, not the global Initializer, so no application is involved.
    LoginInitializer initializer;
    Json::Value answer;
    // Passes by not crashing: there is no listener to call yet.
    initializer.PlayerIsLogin(answer);
    initializer.RegisterLoginListener(&first);
    initializer.RegisterLoginListener(&second);
    initializer.PlayerIsLogin(answer);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

} // namespace

// A writable directory given relative to where the program starts: the recorder writes by path,
// the records list looks files up by name, and both must meet in the one folder.
TEST(GameAppWritableDir, ARelativeDirectoryBecomesAbsoluteAtStartAndItsRecordsAreFound)
{
    struct Case {
        const char* pGiven;
        const char* pSettled; // below the starting directory
    };
    // The expected values show both steps of settling: dot segments are resolved, so "w/../v"
    // becomes "v", and a closing slash is added because file names are appended directly.
    const Case cases[] = {{"w", "w/"}, {"./w/deeper", "w/deeper/"}, {"w/../v", "v/"}};
    engine::EngineTestEnv env;
    const std::filesystem::path start = std::filesystem::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pGiven);
        // Set again for each case, since the previous one moved back to the starting directory.
        std::filesystem::current_path(env.writableDir());
        engine::AudioEngine::getInstance()->setBackend(
            std::make_unique<engine::RecordingAudioBackend>());
        const char* argv[] = {"tessaly", "--headless", "--host",         "127.0.0.1",
                              "--port",  "1",          "--writable-dir", c.pGiven};
        engine::AppOptions options;
        ASSERT_EQ(options.parse(8, argv), engine::AppOptions::Outcome::Run);
        {
            // The inner scope destroys the application before the audio engines below go, and
            // before the next case builds its own.
            GameApp app;
            ASSERT_TRUE(app.launch(options));
            GameRecorder recorder;
            recorder.setRecorderId(12, 3);
            recorder.recordOneStep("{}");
            recorder.endRecord();
            // Moving away before the checks is the point of the test: a path still relative, such
            // as "w/", would now resolve under another directory and the record would not be
            // found.
            std::filesystem::current_path(start);
            const std::string strDir = engine::FileUtils::getInstance()->getWritablePath();
            EXPECT_EQ(strDir, env.writableDir() + c.pSettled);
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(
                strDir + GameRecorder::recordName(12, 3)));
            Initializer.RegisterLoginListener(nullptr);
        }
        GameAudioEngine::destroyInstance();
        engine::AudioEngine::destroyInstance();
    }
}
