/*
 * Checks that in headless mode a message box turns into a log line holding its title and text.
 */
#include "engine/app/MessageBox.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MessageBoxTest, HeadlessItBecomesOneLogLine)
{
    setenv("TESSALY_HEADLESS", "1", 1);
    std::vector<std::string> vecLines;
    engine::setLogSink(
        [&vecLines](engine::LogLevel, const std::string& strLine) { vecLines.push_back(strLine); });
    engine::showMessageBox("\xE6\x88\xAA\xE5\xB1\x8F\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x81", "error");
    // Null text and title are accepted and still give a line, hence two in total.
    engine::showMessageBox(nullptr, nullptr);
    // The sink refers to a local vector, so it is removed before that goes away.
    engine::setLogSink({});
    ASSERT_EQ(vecLines.size(), 2u);
    EXPECT_NE(vecLines[0].find("error"), std::string::npos);
    EXPECT_NE(vecLines[0].find("\xE6\x88\xAA\xE5\xB1\x8F"), std::string::npos);
}

} // namespace
