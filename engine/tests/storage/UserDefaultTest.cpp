/*
 * Checks that settings kept in a JSON file survive normal use, failed writes and damaged contents.
 * The usual pattern is to change values through one settings object and open another on the same
 * path, which can know only what reached the disk. Raw helpers put partial or broken files in
 * place without going through the class under test. A log sink gathers error lines, so that a test
 * can count them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](LogLevel eLevel, const std::string& strLine) {
            if (eLevel == LogLevel::Error) {
                m_vecErrors.push_back(strLine);
            }
        });
    }
    // The sink holds a pointer to this fixture and has to go before the members do. m_vecErrors is
    // destroyed before m_env, so a line logged while the environment shuts down would otherwise
    // reach a dead list.
    void TearDown() override { setLogSink(nullptr); }

    std::string path() const { return m_env.writableDir() + "UserDefault.json"; }
    void writeRaw(const std::string& strPath, const std::string& strContents) const
    {
        std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strContents;
    }
    static std::string readRaw(const std::string& strPath)
    {
        std::ifstream stream(strPath, std::ios::binary);
        // Stream-buffer iterators copy each byte, white space included. A missing file gives an
        // empty string.
        return std::string(std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>());
    }

    EngineTestEnv m_env;
    std::vector<std::string> m_vecErrors;
};

TEST_F(UserDefaultTest, EveryKindSurvivesANewSettingsObject)
{
    {
        // The inner scope ends this object before the second one opens the file, so what is read
        // below cannot come from its memory.
        UserDefault settings(path());
        settings.setIntegerForKey("music", 35);
        settings.setBoolForKey("flag", true);
        settings.setFloatForKey("volume", 0.25f);
        // One third has no finite decimal form, so it comes back equal only if enough digits are
        // written.
        settings.setDoubleForKey("ratio", 1.0 / 3.0);
        // A quote and a line break, which JSON needs escaped, followed by the UTF-8 bytes of one
        // character beyond ASCII.
        settings.setStringForKey("weChat_access_token", "tok\"en\n\xe4\xb8\xad");
        settings.setStringForKey("gone", "x");
        settings.deleteValueForKey("gone");
    }
    UserDefault settings(path());
    EXPECT_EQ(settings.getIntegerForKey("music"), 35);
    EXPECT_TRUE(settings.getBoolForKey("flag"));
    EXPECT_FLOAT_EQ(settings.getFloatForKey("volume"), 0.25f);
    EXPECT_DOUBLE_EQ(settings.getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(settings.getStringForKey("weChat_access_token"), "tok\"en\n\xe4\xb8\xad");
    EXPECT_FALSE(settings.hasKey("gone"));
}

TEST_F(UserDefaultTest, MissingOrMismatchedKeysGiveTheDefault)
{
    UserDefault settings(path());
    settings.setStringForKey("uid", "abc");
    // The key exists but its text is not a number, so the caller's default comes back, just as for
    // a missing key.
    EXPECT_EQ(settings.getIntegerForKey("uid", 7), 7);
    EXPECT_EQ(settings.getIntegerForKey("missing", -1), -1);
    EXPECT_EQ(settings.getStringForKey("missing", "d"), "d");
    EXPECT_FALSE(settings.hasKey("missing")) << "a lookup must not create the key";
}

TEST_F(UserDefaultTest, FileIsReadableByItsOwnerOnly)
{
    UserDefault settings(path());
    settings.setStringForKey("weChat_refresh_token", "secret");
    struct stat info {};
    // The setter alone has written the file; no flush comes before this check.
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultTest, WriteCutShortLeavesThePreviousFileIntact)
{
    {
        UserDefault settings(path());
        settings.setIntegerForKey("sound", 80);
    }
    // What a crash in the middle of a write leaves: a partial file beside the real one.
    writeRaw(path() + ".tmp", "{\n   \"sound\" : 1");
    // Loading goes by the real file and takes nothing from the partial one. The write of 90 below
    // then has to succeed although the leftover is still in its way.
    UserDefault settings(path());
    EXPECT_EQ(settings.getIntegerForKey("sound"), 80);
    settings.setIntegerForKey("sound", 90);
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("sound"), 90);
}

TEST_F(UserDefaultTest, FailedWriteIsReportedAndRetriedByFlush)
{
    UserDefault settings(path());
    settings.setIntegerForKey("music", 10);
    // A directory where the temporary file goes makes the write fail, even for root.
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(path() + ".tmp"));
    // This write cannot reach the disk, so the object holds 20 while the file keeps 10. The flush
    // below tries again and returns false for as long as the directory is there.
    settings.setIntegerForKey("music", 20);
    EXPECT_FALSE(settings.flush());
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("music"), 10);
    ASSERT_EQ(::rmdir((path() + ".tmp").c_str()), 0);
    // Nothing was set again in between; flush still has the unwritten 20 and stores it now.
    EXPECT_TRUE(settings.flush());
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("music"), 20);
}

// File contents that cannot be used as settings, with a label for the test output.
struct DamagedCase {
    const char* pszLabel;
    std::string strContents;
};

void PrintTo(const DamagedCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class DamagedSettingsTest : public UserDefaultTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsTest, IsLoggedKeptAsideAndReadAsEmpty)
{
    writeRaw(path(), GetParam().strContents);
    UserDefault settings(path());
    EXPECT_FALSE(settings.hasKey("music"));
    EXPECT_EQ(settings.getIntegerForKey("music", 5), 5);
    // One damaged file gives one error line, however many lookups follow.
    EXPECT_EQ(m_vecErrors.size(), 1u);
    // The unusable bytes are kept unchanged under a second name, so the write below cannot destroy
    // them.
    EXPECT_EQ(readRaw(path() + ".damaged"), GetParam().strContents);
    settings.setIntegerForKey("music", 1);
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("music"), 1);
}

// An empty file counts as damaged, and so does valid JSON whose top level is an array. The deep
// case closes all its 1001 brackets, so it is refused for its depth and not for being cut short.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettingsTest,
    ::testing::Values(DamagedCase{"garbage", "\x01\x02not json"},
                      DamagedCase{"cut short", "{ \"music\" : 3"},
                      DamagedCase{"not an object", "[1, 2]"}, DamagedCase{"empty", ""},
                      // deep enough to make the parser throw
                      DamagedCase{"nested 1001 deep",
                                  std::string(1001, '[') + std::string(1001, ']')}));

TEST_F(UserDefaultTest, InstanceLivesInTheWritableDirectory)
{
    UserDefault::getInstance()->setIntegerForKey("uid", 12);
    EXPECT_EQ(UserDefault::getInstance()->getFilePath(), path());
    // Makes the next getInstance build a new object, so the 12 has to come from the file.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("uid"), 12);
}

} // namespace
