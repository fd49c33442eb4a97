/*
 * Tests LogUtility through the two ways a line can enter it: a logger built on the stack with its
 * own settings, directory and console sink, and the TLOG macros, which go to the process-wide
 * instance. Each test logs a few lines, then reads Message.log, Debug.log and Error.log back from
 * a temporary directory or looks at the lines its sink collected. Console level and level switches
 * are static and shared by all loggers, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Utility/LogUtility.h"

namespace fs = std::filesystem;

namespace {

class LogUtilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test programs running at the same time out of
        // each other's files.
        m_dir = fs::temp_directory_path() /
            ("tessaly_log_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that had the same id earlier may have left files here, and the logger appends
        // to what it finds.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    LogUtility::FileSettings fileSettings(bool bOpen) const
    {
        LogUtility::FileSettings settings;
        settings.m_bOpenLog = bOpen;
        return settings;
    }
    // The returned source counts how often it is called. It captures the fixture, so a logger that
    // may still call it must not outlive the test.
    LogUtility::DirectorySource directory()
    {
        return [this] {
            ++m_nDirectoryAsked;
            return m_dir.string() + "/";
        };
    }
    // Returns an empty string for a missing file as well as for an empty one, so a comparison with
    // "" doesn't tell the two apart.
    std::string read(const char* pName) const
    {
        std::ifstream in(m_dir / pName);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path m_dir;
    int m_nDirectoryAsked = 0;
};

} // namespace

TEST_F(LogUtilityTest, SwitchOffCreatesNoFileAndNeverAsksForTheDirectory)
{
    std::vector<std::string> vecConsole;
    LogUtility logger(fileSettings(false), directory(),
                      [&vecConsole](const char* pLine) { vecConsole.push_back(pLine); });
    // An error is used because with files switched on it would reach both Message.log and
    // Error.log.
    logger.log(LogUtility::LOG_ERROR, "console only");
    ASSERT_EQ(vecConsole.size(), 1u);
    EXPECT_NE(vecConsole[0].find("console only"), std::string::npos);
    EXPECT_EQ(m_nDirectoryAsked, 0);
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(LogUtilityTest, EachLevelReachesItsFiles)
{
    struct Case {
        LogUtility::LOG_LEVEL m_eLevel;
        const char* m_pText;
        bool m_bDebug;
        bool m_bError;
    };
    // Message.log receives every level, while Debug.log and Error.log receive only their own.
    const Case cases[] = {
        {LogUtility::LOG_MESSAGE, "level zero", false, false},
        {LogUtility::LOG_DEBUG, "level one", true, false},
        {LogUtility::LOG_ERROR, "level two", false, true},
    };
    {
        // The inner scope destroys the logger before its files are read.
        LogUtility logger(fileSettings(true), directory());
        for (const Case& c : cases) {
            logger.log(c.m_eLevel, "%s", c.m_pText);
        }
    }
    // One answer from the source serves all three files.
    EXPECT_EQ(m_nDirectoryAsked, 1);
    for (const Case& c : cases) {
        EXPECT_NE(read("Message.log").find(c.m_pText), std::string::npos) << c.m_pText;
        EXPECT_EQ(read("Debug.log").find(c.m_pText) != std::string::npos, c.m_bDebug) << c.m_pText;
        EXPECT_EQ(read("Error.log").find(c.m_pText) != std::string::npos, c.m_bError) << c.m_pText;
    }
}

TEST_F(LogUtilityTest, AQuietConsoleShowsOnlyErrorsWhileTheFilesKeepEverything)
{
    std::vector<std::string> vecConsole;
    LogUtility::setConsoleLevel(LogUtility::LOG_ERROR);
    {
        LogUtility logger(fileSettings(true), directory(),
                          [&vecConsole](const char* pLine) { vecConsole.push_back(pLine); });
        logger.log(LogUtility::LOG_MESSAGE, "a message");
        logger.log(LogUtility::LOG_DEBUG, "a debug line");
        logger.log(LogUtility::LOG_ERROR, "an error");
    }
    // Restored before the assertions: a failing ASSERT returns from the test at once and would
    // leave the console quiet for the tests after it.
    LogUtility::setConsoleLevel(LogUtility::LOG_MESSAGE);
    ASSERT_EQ(vecConsole.size(), 1u);
    EXPECT_NE(vecConsole[0].find("an error"), std::string::npos);
    for (const char* pText : {"a message", "a debug line", "an error"})
        EXPECT_NE(read("Message.log").find(pText), std::string::npos) << pText;
}

// The one process-wide instance: its creation asks the sources, whose own log lines must not
// re-enter it.
TEST_F(LogUtilityTest, InstanceLinesCarryTimeStampAndCallSitePrefix)
{
    // Both sources must be in place before the TLOG_DEBUG below, as the process's logger is
    // created by its first line. No earlier test in this file uses a TLOG macro.
    LogUtility::setSettingsSource([this] {
        TLOG_ERROR("config.json could not be read");
        return fileSettings(true);
    });
    LogUtility::setDirectorySource([this] {
        TLOG_ERROR("### JAVA method is not found");
        return m_dir.string() + "/";
    });
    // The logging call has to stay on the very next line, since the expected line number is
    // computed from here; anything inserted between the two breaks the match.
    const int nLine = __LINE__ + 1;
    TLOG_DEBUG("###### hello %d", 42);
    // TestBody is the method that TEST_F generates around this code. The pattern has to match the
    // whole file, so it also fails if a second line was written.
    const std::regex line("Time: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\t\\tFILE: \\S+"
                          "LogUtilityTest\\.cpp \\tLINE: " +
                          std::to_string(nLine) + " \\tFUNCTION: TestBody \\t###### hello 42\n");
    EXPECT_TRUE(std::regex_match(read("Message.log"), line)) << read("Message.log");
    EXPECT_TRUE(std::regex_match(read("Debug.log"), line));
    EXPECT_EQ(read("Error.log"), ""); // the sources' own lines went to the console only
}

TEST_F(LogUtilityTest, LongMessageIsCutAndEndsWithOneNewline)
{
    {
        LogUtility logger(fileSettings(true), directory());
        logger.log(LogUtility::LOG_MESSAGE, "%s", std::string(20000, 'x').c_str());
    }
    const std::string strText = read("Message.log");
    // The limit covers the time stamp too: 20000 characters shrink to between 8001 and 8191 bytes,
    // newline included.
    EXPECT_LE(strText.size(), 8191u);
    EXPECT_GT(strText.size(), 8000u);
    EXPECT_EQ(strText.back(), '\n');
    // The first newline is also the last character, so there is exactly one.
    EXPECT_EQ(strText.find('\n'), strText.size() - 1);
}

TEST_F(LogUtilityTest, SecondRunAppendsToTheFiles)
{
    // Each pass opens and closes its own logger. Were the file truncated on opening, "first run"
    // would not be found and the comparison would fail.
    for (const char* pRun : {"first run", "second run"}) {
        LogUtility logger(fileSettings(true), directory());
        logger.log(LogUtility::LOG_ERROR, "%s", pRun);
    }
    const std::string strErrors = read("Error.log");
    EXPECT_LT(strErrors.find("first run"), strErrors.find("second run"));
}

TEST_F(LogUtilityTest, FormatErrorGivesUpAndLaterLinesStillWork)
{
    LogUtility logger(fileSettings(true), directory());
    const wchar_t wide[] = {static_cast<wchar_t>(0xD800), 0}; // unconvertible in any locale
    logger.log(LogUtility::LOG_ERROR, "%ls", wide);
    logger.log(LogUtility::LOG_ERROR, "still logging");
    // Read while the logger is still open: outside a batch, a line has to be in the file by the
    // time log returns.
    const std::string strErrors = read("Error.log");
    EXPECT_NE(strErrors.find("still logging"), std::string::npos);
    EXPECT_EQ(strErrors.find('\n'), strErrors.size() - 1); // the failed line was dropped
}

TEST_F(LogUtilityTest, ConcurrentLinesNeverInterleave)
{
    {
        LogUtility logger(fileSettings(true), directory());
        std::vector<std::thread> vecThreads;
        for (int t = 0; t < 4; ++t) {
            // The thread number is captured by value because the loop changes it; the logger is
            // captured by reference, which holds because the threads are joined before it is
            // destroyed.
            vecThreads.emplace_back([&logger, t] {
                const std::string strBody(300, static_cast<char>('a' + t));
                for (int i = 0; i < 200; ++i) {
                    logger.log(LogUtility::LOG_DEBUG, "<%s>", strBody.c_str());
                }
            });
        }
        for (std::thread& thread : vecThreads) {
            thread.join();
        }
    }
    std::istringstream lines(read("Debug.log"));
    // Each thread writes 300 copies of one letter, so a line with mixed letters or a wrong length
    // fails the match.
    const std::regex whole(".*<(a{300}|b{300}|c{300}|d{300})>");
    int nLines = 0;
    for (std::string strLine; std::getline(lines, strLine); ++nLines) {
        ASSERT_TRUE(std::regex_match(strLine, whole)) << strLine;
    }
    // Four threads with 200 lines each; a lost line shows up here, not in the pattern.
    EXPECT_EQ(nLines, 800);
}

TEST_F(LogUtilityTest, LevelSwitchedOffFormatsNothingAndOthersStillWrite)
{
    std::vector<std::string> vecConsole;
    LogUtility logger(fileSettings(false), directory(),
                      [&vecConsole](const char* pLine) { vecConsole.push_back(pLine); });
    int nEvaluated = 0;
    LogUtility::setLevelOn(LogUtility::LOG_DEBUG, false);
    // The macro must check the level before it evaluates its arguments, so nEvaluated stays 0.
    TLOG_DEBUG("not formatted %d", ++nEvaluated);
    logger.log(LogUtility::LOG_DEBUG, "debug is off");
    logger.log(LogUtility::LOG_ERROR, "errors still go");
    // Switched on again also for later tests, since the switch is shared by the whole process.
    LogUtility::setLevelOn(LogUtility::LOG_DEBUG, true);
    logger.log(LogUtility::LOG_DEBUG, "debug is on again");
    EXPECT_EQ(nEvaluated, 0);
    ASSERT_EQ(vecConsole.size(), 2u);
    EXPECT_NE(vecConsole[0].find("errors still go"), std::string::npos);
    EXPECT_NE(vecConsole[1].find("debug is on again"), std::string::npos);
}

// Lines share one buffer per thread: a short line after a long one carries nothing of it.
TEST_F(LogUtilityTest, ShortLineAfterALongOneIsWholeAndAlone)
{
    {
        LogUtility logger(fileSettings(true), directory());
        logger.log(LogUtility::LOG_MESSAGE, "%s", std::string(20000, 'x').c_str());
        logger.log(LogUtility::LOG_MESSAGE, "short");
    }
    const std::string strText = read("Message.log");
    // The cut line still ends in a newline, so the second line starts right after the first one
    // found.
    const std::size_t nSecond = strText.find('\n') + 1;
    const std::string strLast = strText.substr(nSecond);
    // No x may stand between the time stamp and the text, which would be a remnant of the long
    // line. A direct log call adds no file, line or function.
    EXPECT_TRUE(std::regex_match(strLast, std::regex("Time: [^x]* \\tshort\n"))) << strLast;
}

// The read pass's lines: shown at once, written to the files together when the batch closes,
// in their order and each to the files of its level.
TEST_F(LogUtilityTest, ABatchsLinesReachTheFilesTogetherWhenItCloses)
{
    std::vector<std::string> vecConsole;
    LogUtility logger(fileSettings(true), directory(),
                      [&vecConsole](const char* pLine) { vecConsole.push_back(pLine); });
    {
        const LogUtility::FileBatch batch;
        logger.log(LogUtility::LOG_MESSAGE, "first");
        {
            // Batches nest: closing the inner one writes nothing, as the empty Message.log further
            // down shows. Only the end of the outermost batch does.
            const LogUtility::FileBatch inner;
            logger.log(LogUtility::LOG_ERROR, "second");
        }
        logger.log(LogUtility::LOG_DEBUG, "third");
        // The console doesn't wait for the batch; all three lines have been shown while the files
        // are still empty.
        EXPECT_EQ(vecConsole.size(), 3u);
        EXPECT_EQ(read("Message.log"), "");
    }
    const std::string strMessages = read("Message.log");
    EXPECT_LT(strMessages.find("first"), strMessages.find("second"));
    EXPECT_LT(strMessages.find("second"), strMessages.find("third"));
    EXPECT_NE(read("Error.log").find("second"), std::string::npos);
    EXPECT_EQ(read("Error.log").find("third"), std::string::npos);
    EXPECT_NE(read("Debug.log").find("third"), std::string::npos);
    logger.log(LogUtility::LOG_ERROR, "after the batch");
    EXPECT_NE(read("Error.log").find("after the batch"), std::string::npos);
    {
        // Declared before the logger and so destroyed after it, which leaves the logger to write
        // its held line while the batch is still open.
        const LogUtility::FileBatch batch;
        LogUtility closing(fileSettings(true), directory());
        closing.log(LogUtility::LOG_MESSAGE, "before its logger closed");
    } // the batch outlives its logger: the line was written when the logger closed
    EXPECT_NE(read("Message.log").find("before its logger closed"), std::string::npos);
}
