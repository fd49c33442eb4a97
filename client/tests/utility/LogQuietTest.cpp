// The process's logger and lines that would reach nothing. A binary of its own: the logger is
// created once per process, by the first line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utility/LogUtility.h"

TEST(LogQuietTest, LinesBelowAQuietConsoleWithoutFilesAreNeverBuilt)
{
    static std::vector<std::string> s_vecConsole;
    LogUtility::setConsoleSink([](const char* pLine) { s_vecConsole.push_back(pLine); });
    LogUtility::setConsoleLevel(LogUtility::LOG_ERROR);
    int nBuilt = 0;
    // Before the logger exists, whether it writes files is not known yet: the line is built.
    TLOG_MESSAGE("first %d", ++nBuilt);
    TLOG_MESSAGE("not built %d", ++nBuilt);
    TLOG_DEBUG("not built %d", ++nBuilt);
    TLOG_ERROR("shown %d", ++nBuilt);
    LogUtility::setConsoleLevel(LogUtility::LOG_MESSAGE);
    TLOG_MESSAGE("shown again %d", ++nBuilt);
    EXPECT_EQ(nBuilt, 3);
    ASSERT_EQ(s_vecConsole.size(), 2u);
    EXPECT_NE(s_vecConsole[0].find("shown 2"), std::string::npos);
    EXPECT_NE(s_vecConsole[1].find("shown again 3"), std::string::npos);
}
