/*
 * Drives the desktop platform adapter in a test engine and checks its device id, log directory,
 * simulated WeChat services, back key event and voice recording. Callbacks and events are not
 * expected at the call itself: a test makes the request, steps the engine, then compares what its
 * callbacks recorded. The payment test sends its confirmation to a local web server and steps
 * until the callback has run. The recording test swaps the audio backend for one that logs events,
 * so playback can be checked without sound.
 */
#include "Platform/DesktopAdapter_Impl.h"

#include "Config/GameConfig.h"
#include "LocalWebServer.h"
#include "StepUntil.h"

#include "Utility/StringUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Kind = engine::AudioEvent::Kind;

class DesktopAdapterTest : public ::testing::Test {
protected:
    void step() { engine::EngineTestEnv::step(); }

    // A fresh fixture is built for each test, and adapters are locals of the test bodies, so the
    // engine is up before an adapter is made and goes down after it.
    engine::EngineTestEnv m_env;
};

TEST_F(DesktopAdapterTest, DeviceIdIsMadeOnceAndKeptInTheWritableDirectory)
{
    std::string first;
    {
        DesktopAdapter_Impl adapter;
        first = adapter.GetPhoneUUID();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(adapter.GetPhoneUUID(), first);
    }
    // The first adapter is already destroyed, so an equal id can only come from storage and not
    // from a value held in the object.
    DesktopAdapter_Impl restarted;
    EXPECT_EQ(restarted.GetPhoneUUID(), first);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(m_env.writableDir() +
                                                              DesktopAdapter_Impl::DEVICE_ID_FILE));
}

TEST_F(DesktopAdapterTest, LogDirectoryIsLogsInTheWritableDirectory)
{
    DesktopAdapter_Impl adapter;
    EXPECT_EQ(adapter.GetLogFilePath(), m_env.writableDir() + "logs/");
    EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(m_env.writableDir() + "logs/"));
}

TEST_F(DesktopAdapterTest, WithoutTheSimulationWeChatIsAbsentAndNothingAnswers)
{
    DesktopAdapter_Impl adapter;
    EXPECT_FALSE(adapter.IsWXInstall());
    int answers = 0;
    adapter.WxAuthLogin([&](int, const char*) { ++answers; });
    adapter.WxShare("/p.png", "l", "t", "d", [&](int, const char*) { ++answers; });
    // Answers arrive in later frames, so a count of zero straight after the calls would prove
    // nothing. Five frames give a stray answer time to show up.
    engine::EngineTestEnv::step(5);
    EXPECT_EQ(answers, 0);
}

TEST_F(DesktopAdapterTest, SimulationIsASettingAndAnswersAuthorisationInviteAndShare)
{
    // Set before the adapter is built, so the test holds whether the setting is read at
    // construction or at each call.
    engine::UserDefault::getInstance()->setBoolForKey(DesktopAdapter_Impl::KEY_WECHAT_SIM, true);
    DesktopAdapter_Impl adapter;
    EXPECT_TRUE(adapter.IsWXInstall());
    std::vector<std::string> answers;
    auto record = [&](int code, const char* data) {
        answers.push_back(std::to_string(code) + ":" + data);
    };
    adapter.WxAuthLogin(record);
    adapter.WxInviteGame("l", "t", "d", record);
    adapter.WxShare("/p.png", "l", "t", "d", record);
    EXPECT_TRUE(answers.empty()) << "answers come in a later frame, as on the phone";
    step();
    // One frame delivers all three answers in the order of the calls. The login answer carries
    // "desktop-" plus the device id, while invite and share carry empty text and are recorded as
    // "0:".
    EXPECT_EQ(answers,
              (std::vector<std::string>{"0:desktop-" + adapter.GetPhoneUUID(), "0:", "0:"}));
}

TEST_F(DesktopAdapterTest, SimulatedPaymentConfirmsTheOrderThenRaisesTheTicketRefresh)
{
    LocalWebServer server;
    ASSERT_TRUE(server.isRunning());
    GameConfig::getInstance()->overrideHttpHost(server.url("/api"));
    DesktopAdapter_Impl adapter;
    adapter.setWeChatSimulation(true);
    int refreshes = 0;
    adapter.RegisterPlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID,
                                  [&](const char*, const char*) { ++refreshes; });

    const struct {
        const char* name;
        LocalWebServer::Reply reply;
        int code;
        // A running total over the cases, not a count for one case: "paid" raises it from 0 to 1,
        // and the three failures must leave it at 1.
        int refreshes;
    } cases[] = {
        {"paid", {200, R"({"ret":0,"desc":"","data":{"credited":1}})"}, 0, 1},
        {"refused", {200, R"({"ret":1,"desc":"no such order","data":{}})"}, -1, 1},
        {"server down", {500, "oops"}, -1, 1},
        // Deep enough to make the parser throw, which would end the process.
        {"nested 1001 deep", {200, std::string(1001, '[') + std::string(1001, ']')}, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("/api", c.reply);
        std::vector<int> codes;
        adapter.WxPay("wx-prepay-1", "n", "Sign=WXPay", "s", "p", 1,
                      [&](int code, const char*) { codes.push_back(code); });
        ASSERT_TRUE(stepUntil([&] { return !codes.empty(); }));
        // The refresh may follow the payment callback by a frame. The extra steps let it arrive
        // after "paid", and would expose a wrong one after a failure.
        engine::EngineTestEnv::step(2);
        // Comparing the whole vector also proves that the callback ran exactly once.
        EXPECT_EQ(codes, std::vector<int>{c.code});
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_NE(server.requests().back().find("action=WeChatPayConfirm&param="),
                  std::string::npos);
        EXPECT_NE(server.requests().back().find("wx-prepay-1"), std::string::npos);
    }
}

TEST_F(DesktopAdapterTest, BackKeyRaisesTheBackEventUntilItIsRemoved)
{
    DesktopAdapter_Impl adapter;
    int backs = 0;
    adapter.RegisterPlatformEvent(BACK_KEY_PRESSED_EVENT_ID,
                                  [&](const char*, const char*) { ++backs; });
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    pDispatcher->dispatchKey(engine::KeyCode::KEY_BACK, true);
    // Press and release together must count as one back event, and the release of Enter as none,
    // which gives the 1 expected below.
    pDispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
    pDispatcher->dispatchKey(engine::KeyCode::KEY_ENTER, false);
    step();
    EXPECT_EQ(backs, 1);
    adapter.RemovePlatformEvent(BACK_KEY_PRESSED_EVENT_ID);
    pDispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
    step();
    EXPECT_EQ(backs, 1);
}

TEST_F(DesktopAdapterTest, WithoutAMicrophoneAToneIsRecordedAsBase64WavAndPlaysBack)
{
    auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
    // The pointer is taken before the move, because pBackend is null once the audio engine has
    // taken the backend over.
    engine::RecordingAudioBackend* pRecorder = pBackend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));

    // No audio driver at all: no recording device, as on a desktop without a microphone.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DesktopAdapter_Impl adapter;
    EXPECT_EQ(adapter.GetVoiceDecibel(), 0);
    adapter.StartRecord();
    // The level is above zero only while a recording runs: it is checked as 0 before the start,
    // after the stop and after a cancel.
    EXPECT_GT(adapter.GetVoiceDecibel(), 0);
    const std::string text = adapter.StopRecord();
    EXPECT_EQ(adapter.GetVoiceDecibel(), 0);
    const std::string wav = StringUtility::base64_decode(text);
    // A plain PCM WAV header takes 44 bytes, so a larger size means that samples follow. "RIFF"
    // stands at offset 0 and "WAVE" at offset 8, with a four-byte size between them.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    // Encoding the decoded bytes again must give the same text, which shows that it holds no line
    // breaks or stray characters that the decoder skipped.
    EXPECT_EQ(StringUtility::base64_encode(reinterpret_cast<const unsigned char*>(wav.data()),
                                           static_cast<unsigned int>(wav.size())),
              text);

    adapter.PlayRecord(text.data(), static_cast<int>(text.size()));
    // An empty recording must not reach the backend, so only the clip from the line before is
    // counted.
    adapter.PlayRecord("", 0);
    const std::vector<engine::AudioEvent> clips = pRecorder->getEvents(Kind::ClipPlay);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].nClipSize, wav.size());

    adapter.StartRecord();
    adapter.CancelRecord();
    EXPECT_EQ(adapter.GetVoiceDecibel(), 0);
    // Ends the engine that holds the recording backend; pRecorder must not be used after this.
    engine::AudioEngine::destroyInstance();
}

} // namespace
