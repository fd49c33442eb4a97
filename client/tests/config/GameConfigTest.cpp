/*
 * Checks how GameConfig fills itself from a JSON file: a file that cannot be found or does not
 * hold an object leaves the defaults, while one that does replaces every field. The fixture writes
 * each text into the environment's writable directory, lets the engine's lookup find it and
 * returns the loaded config, which is then compared field by field. The last test reads the shared
 * instance instead, and with it the configuration that ships with the client.
 */
#include "Config/GameConfig.h"

#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Expected {
    std::string host, download, ver;
    int width, height;
    bool openLog;
    std::string messageLog, debugLog, errorLog;
};

void expectConfig(const GameConfig& config, const Expected& e)
{
    EXPECT_EQ(config.getHttpHost(), e.host);
    EXPECT_EQ(config.getHttpDownload(), e.download);
    EXPECT_EQ(config.getHttpVer(), e.ver);
    EXPECT_EQ(config.getWidth(), e.width);
    EXPECT_EQ(config.getHeight(), e.height);
    EXPECT_EQ(config.isOpenLog(), e.openLog);
    EXPECT_EQ(config.getMessageLogName(), e.messageLog);
    EXPECT_EQ(config.getDebugLogName(), e.debugLog);
    EXPECT_EQ(config.getErrorLogName(), e.errorLog);
}

const Expected kDefaults{"", "", "", 1280, 720, true, "Message.log", "Debug.log", "Error.log"};

class GameConfigTest : public ::testing::Test {
protected:
    // Loads text as the file "test-config.json" found through the engine's file lookup.
    GameConfig load(const std::string& text)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadConfig opens it.
        std::ofstream(m_env.writableDir() + "test-config.json") << text;
        engine::FileUtils::getInstance()->addSearchPath(m_env.writableDir(), true);
        GameConfig config;
        config.loadConfig("test-config.json");
        return config;
    }

    engine::EngineTestEnv m_env;
};

TEST_F(GameConfigTest, AbsentFileKeepsTheDefaults)
{
    GameConfig config;
    config.loadConfig("no-such-config.json");
    expectConfig(config, kDefaults);
}

TEST_F(GameConfigTest, FileReplacesEveryFieldAndMissingMembersBecomeEmptyZeroOrFalse)
{
    // There is no fallback for a single member: Width is 1280 by default but 0 after the
    // incomplete row. In the last row the number 3 is read as the text "3", while "wide" gives 0
    // and an array gives an empty string.
    const struct {
        const char* name;
        std::string text;
        Expected expected;
    } cases[] = {
        {"complete",
         R"({"HttpHost": "http://h/api", "HttpDownload": "http://h/d", "HttpVer": "2.1", "Width": 960,
             "Height": 540, "OpenLog": false, "MessageLogName": "m.log", "DebugLogName": "d.log",
             "ErrorLogName": "e.log"})",
         {"http://h/api", "http://h/d", "2.1", 960, 540, false, "m.log", "d.log", "e.log"}},
        {"incomplete",
         R"({"HttpHost": "http://h/api"})",
         {"http://h/api", "", "", 0, 0, false, "", "", ""}},
        {"comments and wrong types",
         "// shipped with the app\n{\"HttpVer\": 3, \"Width\": \"wide\", \"OpenLog\": true, "
         "\"DebugLogName\": []}",
         {"", "", "3", 0, 0, true, "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectConfig(load(c.text), c.expected);
    }
}

TEST_F(GameConfigTest, FileThatIsNotAJsonObjectKeepsTheDefaults)
{
    // The arrays alone go past JsonCpp's default nesting limit of 1000, where its reader throws
    // instead of reporting a failed parse.
    const std::string deep =
        "{\"HttpHost\": " + std::string(1001, '[') + std::string(1001, ']') + "}";
    for (const std::string& text :
         {std::string("{\"HttpHost\": "), std::string("[1, 2]"), std::string(), deep}) {
        // Keeps some two thousand brackets out of the trace; position 0 is valid for the empty
        // text too.
        SCOPED_TRACE(text.substr(0, 20));
        expectConfig(load(text), kDefaults);
    }
}

TEST_F(GameConfigTest, ShippedConfigurationPointsAtTheLocalServer)
{
    const GameConfig* pConfig = GameConfig::getInstance();
    EXPECT_EQ(pConfig->getHttpHost(), "http://127.0.0.1:39080/api");
    EXPECT_EQ(pConfig->getWidth(), 1280);
    EXPECT_EQ(pConfig->getHeight(), 720);
    EXPECT_TRUE(pConfig->isOpenLog());
}

} // namespace
