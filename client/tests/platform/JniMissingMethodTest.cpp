#include "JvmTestEnv.h"

#include "Platform/AndroidAdapter_Impl.h"

#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the places where part occurs. The search moves on by one character, so overlapping
// matches count too: "aa" is found twice in "aaa".
size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The Java class lacks every method: each operation logs the error line under its own name,
// gives the neutral result, and a WeChat operation keeps no callback.
TEST(JniMissingMethod, EveryOperationLogsAndGivesTheNeutralResult)
{
    std::string why;
    ASSERT_TRUE(jvmtest::startJvm(TESSALY_STAND_IN_CLASS_PATH, why)) << why;
    engine::EngineTestEnv env;
    AndroidAdapter_Impl adapter;
    SetPlatformAdapter(&adapter);

    int answers = 0;
    auto count = [&answers](int, const char*) { ++answers; };
    EXPECT_EQ(adapter.GetLogFilePath(), "");
    EXPECT_EQ(adapter.GetPhoneUUID(), "");
    EXPECT_FALSE(adapter.IsWXInstall());
    adapter.WxAuthLogin(count);
    adapter.WxInviteGame("l", "t", "d", count);
    adapter.WxShare("p", "l", "t", "d", count);
    adapter.WxPay("a", "b", "c", "d", "e", 1, count);
    adapter.ExitGame();
    adapter.StartRecord();
    adapter.CancelRecord();
    EXPECT_EQ(adapter.StopRecord(), "");
    EXPECT_EQ(adapter.GetVoiceDecibel(), 0);
    adapter.PlayRecord("x", 1);

    // Had a failed call left its callback waiting, one of these late answers would reach it in the
    // next step and raise the count.
    for (const char* name : {"WxAuthLogin", "WxInviteGame", "WxShare", "WxPay"})
        jvmtest::callStandIn("answerFromBackground", name, 0, "late");
    engine::EngineTestEnv::step();
    EXPECT_EQ(answers, 0);

    const std::string errors = jvmtest::readLogFile("Error.log");
    // Thirteen operations were called once each, so the total rules out doubled lines, and the
    // loop below ties a line to each name.
    EXPECT_EQ(countOf(errors, "### JAVA method is not found"), 13u) << errors;
    for (const char* op : {"GetLogFilePath", "GetPhoneUUID", "IsWXInstall", "WxAuthLogin",
                           "WxInviteGame", "WxShare", "WxPay", "ExitGame", "StartRecord",
                           "CancelRecord", "StopRecord", "GetVoiceDecibel", "PlayRecord"})
        EXPECT_NE(errors.find(std::string("FUNCTION: ") + op + " \t### JAVA method is not found"),
                  std::string::npos)
            << op;
    SetPlatformAdapter(nullptr);
}

} // namespace
