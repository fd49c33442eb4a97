// The autoplayer's options through the engine's parser: the defaults, each value, the wrong
// ones, and the options that mean nothing without --autoplay.
#include "Autoplay/AutoplaySettings.h"

#include "engine/app/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs command lines through the same two stages as the program: the engine's parser, then
// AutoplaySettings. The extra options are registered for each test and cleared after it, so no
// test depends on what another declared.
class AutoplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { AutoplaySettings::declareOptions(); }
    void TearDown() override { engine::AppOptions::clearExtras(); }

    // The settings of the command line; false (with m_strError) when they are refused.
    bool read(std::vector<const char*> vecArgs)
    {
        // The parser expects the program name first, as in main's argv, so the test cases can
        // leave it out.
        vecArgs.insert(vecArgs.begin(), "tessaly");
        engine::AppOptions options;
        // Either stage may refuse the line, and both leave their reason in m_strError, so a test
        // needn't know which one did. Any outcome but Run counts as a refusal.
        if (options.parse(static_cast<int>(vecArgs.size()), vecArgs.data()) !=
            engine::AppOptions::Outcome::Run) {
            m_strError = options.getError();
            return false;
        }
        return AutoplaySettings::read(options, m_settings, m_strError);
    }

    // Shared by successive reads within one test; the checks after a read see what that read left
    // here.
    AutoplaySettings m_settings;
    std::string m_strError;
};

TEST_F(AutoplaySettingsTest, DefaultsAndEveryValue)
{
    // A line without --autoplay is accepted and leaves the autoplayer off.
    ASSERT_TRUE(read({"--headless"}));
    EXPECT_FALSE(m_settings.m_bOn);
    ASSERT_TRUE(read({"--autoplay"}));
    EXPECT_TRUE(m_settings.m_bOn);
    EXPECT_EQ(m_settings.m_nJoinRoom, 0);
    EXPECT_EQ(m_settings.m_nRounds, 8);
    EXPECT_EQ(m_settings.m_nRule, 1);
    EXPECT_FALSE(m_settings.m_bReplay);
    EXPECT_FALSE(m_settings.m_bAgain);
    EXPECT_EQ(m_settings.m_strScreenshotDir, "");
    EXPECT_EQ(m_settings.m_nDissolveFrom, 0);
    // Each value differs from its default, such as 16 rounds against 8 and rule 3 against 1, so an
    // option that was ignored would show. Both spellings occur: --rounds=16 and --rule 3.
    ASSERT_TRUE(read({"--autoplay", "--join", "123456", "--rounds=16", "--rule", "3",
                      "--autoplay-replay", "--autoplay-again", "--autoplay-screenshots", "shots",
                      "--autoplay-dissolve-from", "2"}));
    EXPECT_EQ(m_settings.m_nJoinRoom, 123456);
    EXPECT_EQ(m_settings.m_nRounds, 16);
    EXPECT_EQ(m_settings.m_nRule, 3);
    EXPECT_TRUE(m_settings.m_bReplay);
    EXPECT_TRUE(m_settings.m_bAgain);
    EXPECT_EQ(m_settings.m_strScreenshotDir, "shots");
    EXPECT_EQ(m_settings.m_nDissolveFrom, 2);
    const std::string strHelp = engine::AppOptions::getHelpText("tessaly");
    for (const char* pOption : {"--autoplay-replay", "--autoplay-again", "--autoplay-screenshots",
                                "--autoplay-dissolve-from"})
        EXPECT_NE(strHelp.find(pOption), std::string::npos) << pOption;
}

TEST_F(AutoplaySettingsTest, WrongValuesAreRefusedWithTheReason)
{
    // Each reason is a fragment searched for in the message, so the wording around it may change.
    // A word in place of a number gets the same reason as a number out of range, as the two --rule
    // cases show.
    const struct {
        std::vector<const char*> vecArgs;
        const char* pReason;
    } cases[] = {
        {{"--autoplay", "--rounds", "12"}, "--rounds needs 8 or 16"},
        {{"--autoplay", "--rule", "0"}, "--rule needs 1, 2 or 3"},
        {{"--autoplay", "--rule", "two"}, "--rule needs 1, 2 or 3"},
        {{"--autoplay", "--join", "1234567"}, "--join needs a room number"},
        {{"--autoplay", "--join"}, "--join needs a value"},
        {{"--autoplay=yes"}, "takes no value"},
        {{"--join", "123456"}, "need --autoplay"},
        {{"--autoplay-replay"}, "need --autoplay"},
        {{"--autoplay-screenshots", "shots"}, "need --autoplay"},
        {{"--autoplay", "--autoplay-screenshots"}, "--autoplay-screenshots needs a value"},
        {{"--autoplay", "--autoplay-dissolve-from", "17"}, "needs a round from 1 to 16"},
        {{"--autoplay-dissolve-from", "2"}, "need --autoplay"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, which would otherwise show only the shared loop
        // lines.
        SCOPED_TRACE(c.pReason);
        EXPECT_FALSE(read(c.vecArgs));
        EXPECT_NE(m_strError.find(c.pReason), std::string::npos) << m_strError;
    }
}

} // namespace
