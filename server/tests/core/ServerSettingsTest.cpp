/*
 * Checks how settings are loaded from a JSON file: a missing file is created with the current
 * values, unfit entries are dropped or replaced one by one, and text that is not JSON or a path
 * that cannot be written makes the load fail. Each test works on a fresh temporary path and
 * removes it at the end. The last test also redirects the log, which is shared by the whole
 * process, and has to release it again.
 */
#include "core/ServerSettings.h"
#include "core/ServerLog.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Returns a path at which no file exists, which the first-start test needs in order to reach the
// creating branch. mkstemp writes the unique name into the array itself, hence the writable
// buffer; the file it made is removed at once, and the caller removes whatever is written there
// later.
std::string tempPath()
{
    char pattern[] = "/tmp/tessaly-settings-XXXXXX";
    int fd = mkstemp(pattern);
    close(fd);
    unlink(pattern);
    return pattern;
}

TEST(ServerSettings, FirstStartWritesTheDefaultsAndReadsThemBack)
{
    std::string path = tempPath();
    server::ServerSettings written = server::ServerSettings::defaults();
    ASSERT_TRUE(written.loadOrCreate(path));
    // A separate object, so the values compared below can only have come from `written` by way of
    // the file.
    server::ServerSettings read;
    ASSERT_TRUE(read.loadOrCreate(path));
    EXPECT_EQ(read.goods, written.goods);
    EXPECT_EQ(read.announcements, written.announcements);
    EXPECT_EQ(read.ticketsFor(8), 1);
    EXPECT_EQ(read.ticketsFor(16), 2);
    // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
    EXPECT_EQ(read.strWeChatAppSecretSha256.size(), 64u) << "only the digest of the secret is kept";
    std::remove(path.c_str());
}

TEST(ServerSettings, HandEditedEntriesOfTheWrongShapeAreDropped)
{
    std::string path = tempPath();
    // Only the first of the three goods fits: the second has a string as its id and the third is a
    // bare number. Likewise one announcement of three has text as its content. The temporary
    // stream closes at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(path) << R"({"goods": [{"id": 1, "name": "a", "rmb": 1, "room_ticket": 2},
                                          {"id": "2", "name": "b", "rmb": 1, "room_ticket": 2}, 7],
                               "announcements": [{"content": "hi"}, {"content": 3}, "bare"],
                               "tickets_for_8_rounds": -3, "upload_limit_bytes": "big"})";
    server::ServerSettings s = server::ServerSettings::defaults();
    ASSERT_TRUE(s.loadOrCreate(path));
    ASSERT_EQ(s.goods.size(), 1u);
    EXPECT_EQ(s.goods[0]["discount"].asString(), "");
    ASSERT_EQ(s.announcements.size(), 1u);
    // A negative number becomes 0 rather than the default, while a value of the wrong type, like
    // the upload limit, leaves the default in place.
    EXPECT_EQ(s.nTicketsFor8Rounds, 0) << "a negative price would credit tickets";
    EXPECT_EQ(s.nUploadLimitBytes, server::ServerSettings::defaults().nUploadLimitBytes);
    // Opening the file again replaces its content. Text that does not parse as a whole fails the
    // load, unlike single bad entries.
    std::ofstream(path) << "not json";
    EXPECT_FALSE(s.loadOrCreate(path));
    std::remove(path.c_str());
}

TEST(ServerSettings, LimitsAreReadAndNonsenseKeepsTheDefault)
{
    std::string path = tempPath();
    // The quota of 5000000000 is above 4294967295, so it survives only if it is read and kept in
    // 64 bits.
    std::ofstream(path) << R"({"max_connections": 500, "frame_timeout_s": 0,
                               "http_max_headers": "many", "upload_quota_total_bytes": 5000000000,
                               "room_idle_close_s": -1, "simulated_pay_confirm": false,
                               "public_host": "game.example"})";
    const server::ServerSettings defaults = server::ServerSettings::defaults();
    server::ServerSettings s = defaults;
    ASSERT_TRUE(s.loadOrCreate(path));
    EXPECT_EQ(s.nMaxConnections, 500);
    EXPECT_EQ(s.nFrameTimeoutS, defaults.nFrameTimeoutS) << "0 would close every connection";
    EXPECT_EQ(s.nHttpMaxHeaders, defaults.nHttpMaxHeaders);
    EXPECT_EQ(s.nUploadQuotaTotalBytes, 5000000000ll);
    EXPECT_EQ(s.nRoomIdleCloseS, defaults.nRoomIdleCloseS);
    EXPECT_FALSE(s.bSimulatedPayConfirm);
    EXPECT_EQ(s.strPublicHost, "game.example");
    std::remove(path.c_str());
}

// A data folder that takes no files: the start fails and the log says so, never that the
// settings were written.
TEST(ServerSettings, ASettingsFileThatCannotBeWrittenIsReportedAsSuch)
{
    const std::string logPath = tempPath();
    ASSERT_TRUE(server::ServerLog::toFile(logPath, 1 << 20));
    server::ServerSettings s = server::ServerSettings::defaults();
    // /proc accepts no new directories or files, even from root, so the write fails whichever user
    // runs the test.
    EXPECT_FALSE(s.loadOrCreate("/proc/tessaly-nowhere/settings.json"));
    // Points the log away from the temporary file before that is read and removed, so later tests
    // do not log to it.
    server::ServerLog::toFile("", 0);
    std::stringstream text;
    text << std::ifstream(logPath).rdbuf();
    EXPECT_NE(text.str().find("cannot write the settings file"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("settings written"), std::string::npos) << text.str();
    std::remove(logPath.c_str());
}

} // namespace
