#include "JvmTestEnv.h"

#include "Platform/AndroidAdapter_Impl.h"

#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// One delivery to a callback. The thread id is kept so that a test can tell on which thread the
// callback ran.
struct Answer {
    int code;
    std::string data;
    std::thread::id thread;
};

class JniAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // Only the first test of the process creates the VM; for later ones startJvm finds it
        // running and returns true at once.
        ASSERT_TRUE(jvmtest::startJvm(TESSALY_STAND_IN_CLASS_PATH, why)) << why;
        SetPlatformAdapter(&m_adapter);
        jvmtest::takeCalls();
    }
    // The adapter is a member of the fixture and dies with it, so the global pointer is cleared
    // first.
    void TearDown() override { SetPlatformAdapter(nullptr); }

    // The callback holds the vector by reference, so the vector must outlive every step that could
    // still deliver an answer.
    PlatformCallback recordInto(std::vector<Answer>& answers)
    {
        return [&answers](int code, const char* data) {
            answers.push_back({code, data, std::this_thread::get_id()});
        };
    }

    engine::EngineTestEnv m_env;
    AndroidAdapter_Impl m_adapter;
};

TEST_F(JniAdapterTest, ResultsOfJavaComeBackAsUtf8)
{
    EXPECT_EQ(m_adapter.GetLogFilePath(), "/data/tessaly/logs/");
    // The last four bytes are a single UTF-8 character. JNI's own modified UTF-8 would give it as
    // two three-byte halves, so the test fails if the string is passed on unconverted.
    EXPECT_EQ(m_adapter.GetPhoneUUID(), "device-\xC3\xA9-\xF0\x9F\x98\x80");
    EXPECT_TRUE(m_adapter.IsWXInstall());
    EXPECT_EQ(m_adapter.StopRecord(), "recorded-voice");
    EXPECT_EQ(m_adapter.GetVoiceDecibel(), 42);
    EXPECT_EQ(jvmtest::takeCalls(),
              "getLogFilePath\ngetPhoneUUID\nisWxInstall\nstopRecord\ngetVoiceDecibel\n");
}

TEST_F(JniAdapterTest, ArgumentsReachJavaInTheirOrder)
{
    m_adapter.WxAuthLogin(nullptr);
    m_adapter.WxInviteGame("http://h/r?id=1", "\xE6\x88\xBF\xE9\x97\xB4 123456",
                           "come \xF0\x9F\x98\x80", nullptr);
    // The image path is the first argument here but the last one in Java, as the expected
    // "wxShareImg" line shows.
    m_adapter.WxShare("/w/_share.png", "http://h/d", "title", "desc", nullptr);
    m_adapter.WxPay("prepay", "nonce", "Sign=WXPay", "sig", "partner", 1700000000, nullptr);
    // The zero in the middle proves that the length counts and not a terminator: three bytes
    // arrive as "6100ff".
    const char voice[] = {'a', 0, static_cast<char>(0xFF)};
    m_adapter.PlayRecord(voice, 3);
    // A null pointer reaches Java as an empty array even though the length says 5, hence
    // "playRecord|0|".
    m_adapter.PlayRecord(nullptr, 5);
    m_adapter.StartRecord();
    m_adapter.CancelRecord();
    m_adapter.ExitGame();
    EXPECT_EQ(jvmtest::takeCalls(),
              "wxAuthLogin\n"
              "wxInviteGame|http://h/r?id=1|\xE6\x88\xBF\xE9\x97\xB4 123456|come \xF0\x9F\x98\x80\n"
              "wxShareImg|http://h/d|title|desc|/w/_share.png\n"
              "wxPay|prepay|nonce|Sign=WXPay|sig|partner|1700000000\n"
              "playRecord|3|6100ff\n"
              "playRecord|0|\n"
              "startRecord\ncancelRecord\nexitGame\n");
}

TEST_F(JniAdapterTest, AnswerFromAJavaThreadReachesTheCallbackOnceOnTheMainThread)
{
    std::vector<Answer> answers;
    m_adapter.WxAuthLogin(recordInto(answers));
    jvmtest::callStandIn("answerFromBackground", "WxAuthLogin", 0, "auth-code");
    EXPECT_TRUE(answers.empty()) << "delivered before the main thread ran";
    engine::EngineTestEnv::step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 0);
    EXPECT_EQ(answers[0].data, "auth-code");
    EXPECT_EQ(answers[0].thread, std::this_thread::get_id());

    // The first answer used up the callback, so a second one under the same name finds nobody to
    // call.
    jvmtest::callStandIn("answerFromBackground", "WxAuthLogin", 0, "again");
    engine::EngineTestEnv::step();
    EXPECT_EQ(answers.size(), 1u) << "a callback is used once";
}

TEST_F(JniAdapterTest, SecondRequestReplacesTheWaitingCallbackAndCodesPassUnchanged)
{
    std::vector<Answer> first, second;
    m_adapter.WxShare("/a.png", "l", "t", "d", recordInto(first));
    // Callbacks are kept by operation, one for each, so this request displaces the one still
    // waiting for "/a.png".
    m_adapter.WxShare("/b.png", "l", "t", "d", recordInto(second));
    jvmtest::callStandIn("answerFromBackground", "WxShare", -2, "cancelled");
    engine::EngineTestEnv::step();
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, -2);
    EXPECT_EQ(second[0].data, "cancelled");
}

TEST_F(JniAdapterTest, CallbackMayStartTheNextPlatformOperation)
{
    std::vector<Answer> paid;
    // The payment starts while the invite's callback is still running. Its own callback must
    // survive the end of that delivery and be there for the answer in the next step.
    m_adapter.WxInviteGame("l", "t", "d", [&](int, const char*) {
        m_adapter.WxPay("p", "n", "k", "s", "q", 1, recordInto(paid));
    });
    jvmtest::callStandIn("answerFromBackground", "WxInviteGame", 0, "");
    engine::EngineTestEnv::step();
    jvmtest::callStandIn("answerFromBackground", "WxPay", 0, "ok");
    engine::EngineTestEnv::step();
    EXPECT_EQ(paid.size(), 1u);
}

TEST_F(JniAdapterTest, EventsFromAJavaThreadReachTheLatestHandlerOnTheMainThread)
{
    std::vector<std::string> firstSeen, secondSeen;
    std::thread::id handlerThread;
    m_adapter.RegisterPlatformEvent(
        REFRESH_ROOM_TICKET_EVENT_ID,
        [&](const char* event, const char*) { firstSeen.push_back(event); });
    // Registering the same event again replaces the handler, so firstSeen has to stay empty.
    m_adapter.RegisterPlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID,
                                    [&](const char* event, const char* data) {
                                        secondSeen.push_back(std::string(event) + "|" + data);
                                        handlerThread = std::this_thread::get_id();
                                    });
    jvmtest::raiseEventFromBackground(REFRESH_ROOM_TICKET_EVENT_ID, "12");
    EXPECT_TRUE(secondSeen.empty());
    engine::EngineTestEnv::step();
    EXPECT_TRUE(firstSeen.empty());
    ASSERT_EQ(secondSeen.size(), 1u);
    EXPECT_EQ(secondSeen[0], "REFRESH_ROOM_TICKET_EVENT_ID|12");
    EXPECT_EQ(handlerThread, std::this_thread::get_id());

    m_adapter.RemovePlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID);
    jvmtest::raiseEventFromBackground(REFRESH_ROOM_TICKET_EVENT_ID, "13");
    // No handler was ever registered for this event, so it must pass without effect, like the
    // removed one above.
    jvmtest::raiseEventFromBackground(BACK_KEY_PRESSED_EVENT_ID, "");
    engine::EngineTestEnv::step();
    EXPECT_EQ(secondSeen.size(), 1u);
}

} // namespace
