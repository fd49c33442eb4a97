/*
 * Feeds command lines to AppOptions the way main would and checks the outcome, the values read and
 * the error text. The local parse helper builds the argument array, and the tests then query the
 * same options object through its getters or getError. Options declared as extras belong to the
 * class rather than to one object, so the last test has to clear them before it ends.
 */
#include "engine/app/AppOptions.h"

#include <gtest/gtest.h>

#include <vector>

using engine::AppOptions;

namespace {

// Takes the list by value because it puts a program name in front, where argv[0] belongs:
// {"--frames", "120"} is passed on with a count of 3. No null pointer follows the last entry, so
// the count is the only mark of the end.
AppOptions::Outcome parse(AppOptions& options, std::vector<const char*> vecArgs)
{
    vecArgs.insert(vecArgs.begin(), "tessaly");
    return options.parse(static_cast<int>(vecArgs.size()), vecArgs.data());
}

TEST(AppOptionsTest, ReadsEveryOptionInBothForms)
{
    AppOptions options;
    // Mixes "--name value" with "--name=value", so a value may come from the next argument or from
    // the same one.
    ASSERT_EQ(parse(options,
                    {"--writable-dir", "/tmp/w", "--headless", "--frames", "120",
                     "--screenshot=shot.png", "--host", "example.test", "--port=39001",
                     "--api-base", "http://127.0.0.1:8080/api", "--wechat-sim"}),
              AppOptions::Outcome::Run)
        << options.getError();
    EXPECT_EQ(options.getWritableDir(), "/tmp/w");
    EXPECT_TRUE(options.isHeadless());
    EXPECT_EQ(options.getFrames(), 120);
    EXPECT_EQ(options.getScreenshotFile(), "shot.png");
    EXPECT_EQ(options.getHost(), "example.test");
    EXPECT_EQ(options.getPort(), 39001);
    EXPECT_EQ(options.getApiBase(), "http://127.0.0.1:8080/api");
    EXPECT_TRUE(options.isWechatSimulated());
}

TEST(AppOptionsTest, NoOptionsKeepTheDefaults)
{
    AppOptions options;
    ASSERT_EQ(parse(options, {}), AppOptions::Outcome::Run);
    EXPECT_FALSE(options.isHeadless());
    EXPECT_EQ(options.getFrames(), 0);
    EXPECT_EQ(options.getPort(), 0);
    EXPECT_EQ(options.getHost(), "");
    EXPECT_FALSE(options.isWechatSimulated());
}

TEST(AppOptionsTest, HelpWinsOverEverythingAfterIt)
{
    AppOptions options;
    // The unknown --bogus after --help is not reported, while on its own it is an error in the
    // next test.
    EXPECT_EQ(parse(options, {"--headless", "--help", "--bogus"}), AppOptions::Outcome::Help);
    std::string strHelp = AppOptions::getHelpText("tessaly");
    for (const char* pszOption : {"--writable-dir", "--headless", "--frames", "--screenshot",
                                  "--host", "--port", "--api-base", "--wechat-sim", "--help"})
        EXPECT_NE(strHelp.find(pszOption), std::string::npos) << pszOption;
}

TEST(AppOptionsTest, RejectsBadCommandLinesWithAMessage)
{
    // Each list breaks one rule: a value left out, not a whole number, out of range (65536 is one
    // above the highest port), or given to a plain switch. A screenshot on its own is refused too,
    // though the first test accepts it beside --headless and --frames.
    const std::vector<std::vector<const char*>> vecCases = {
        {"--bogus"},         {"--frames"},
        {"--frames", "0"},   {"--frames", "12x"},
        {"--frames", "-3"},  {"--port", "0"},
        {"--port", "65536"}, {"--port="},
        {"--headless=yes"},  {"--screenshot", "shot.png"},
        {"--host"},
    };
    for (const auto& vecArgs : vecCases) {
        AppOptions options;
        SCOPED_TRACE(vecArgs.front());
        EXPECT_EQ(parse(options, vecArgs), AppOptions::Outcome::Error);
        EXPECT_NE(options.getError(), "");
    }
}

} // namespace

namespace {

TEST(AppOptionsTest, OptionsAProgramDeclaresAreReadListedAndForgotten)
{
    // The second argument says whether the option takes a value, and the third is the line that
    // the help text repeats as it stands.
    AppOptions::declareExtra("--level", true, "--level N            the level");
    AppOptions::declareExtra("--fast", false, "--fast               hurry");
    AppOptions options;
    ASSERT_EQ(parse(options, {"--level=3", "--fast", "--headless"}), AppOptions::Outcome::Run)
        << options.getError();
    EXPECT_TRUE(options.hasExtra("--level"));
    EXPECT_EQ(options.getExtra("--level"), "3");
    EXPECT_TRUE(options.hasExtra("--fast"));
    EXPECT_EQ(options.getExtra("--fast"), "");
    EXPECT_TRUE(options.isHeadless());
    // The declarations outlive a parse, but the values do not: --level was 3 a moment ago and is
    // now absent.
    ASSERT_EQ(parse(options, {}), AppOptions::Outcome::Run);
    EXPECT_FALSE(options.hasExtra("--level")) << "a new parse starts empty";
    EXPECT_EQ(parse(options, {"--level"}), AppOptions::Outcome::Error);
    EXPECT_EQ(options.getError(), "option --level needs a value");
    EXPECT_EQ(parse(options, {"--fast=1"}), AppOptions::Outcome::Error);
    EXPECT_NE(AppOptions::getHelpText("tessaly").find("--level N            the level\n"),
              std::string::npos);

    // Once cleared, --fast is as unknown as --bogus, and the help text no longer lists --level.
    AppOptions::clearExtras();
    EXPECT_EQ(parse(options, {"--fast"}), AppOptions::Outcome::Error);
    EXPECT_EQ(options.getError(), "unknown option --fast");
    EXPECT_EQ(AppOptions::getHelpText("tessaly").find("--level"), std::string::npos);
}

} // namespace
