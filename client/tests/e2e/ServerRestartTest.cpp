// The server process killed in the middle of a three-client game and started again on the same
// ports with the same data: the rooms lived only in the dead process, so every client must come
// back to the hall and tell its player that the room is gone. Then a new game starts on the
// restarted server and completes: the creator (with --autoplay-again) opens a new room, which
// the restarted server's bots fill.
#include "ProcessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// "您的房间已不存在，牌局已结束"
const std::string kRoomGone = "\xE6\x82\xA8\xE7\x9A\x84\xE6\x88\xBF\xE9\x97\xB4\xE5\xB7\xB2\xE4\xB8"
                              "\x8D\xE5\xAD\x98\xE5\x9C\xA8\xEF\xBC\x8C\xE7\x89\x8C\xE5\xB1\x80\xE5"
                              "\xB7\xB2\xE7\xBB\x93\xE6\x9D\x9F";

bool told(const AutoplayRun& run, const std::string& strText)
{
    return std::find(run.vecNotices.begin(), run.vecNotices.end(), strText) != run.vecNotices.end();
}

TEST(ServerRestart, EveryClientIsToldTheRoomIsGoneAndANewGameCompletes)
{
    const std::string strDir = makeTempDir();
    ASSERT_FALSE(strDir.empty());
    auto pServer = std::make_unique<LocalServer>(strDir, std::vector<std::string>{"--no-bots"});
    std::string strServerLog;
    ASSERT_TRUE(pServer->running(strServerLog)) << strServerLog;
    const ServerPorts ports = pServer->ports();

    std::unique_ptr<Child> creator = startAutoplay(ports, strDir, "creator", {"--autoplay-again"});
    const int nFirstRoom = nextRoomId(*creator);
    ASSERT_GT(nFirstRoom, 0) << creator->output();
    const std::string strRoom = std::to_string(nFirstRoom);
    std::unique_ptr<Child> joiners[] = {
        startAutoplay(ports, strDir, "joiner1", {"--join", strRoom}),
        startAutoplay(ports, strDir, "joiner2", {"--join", strRoom})};
    std::string strLine;
    ASSERT_TRUE(creator->waitForOutputLine(R"("event":"round","round":1,)", strLine))
        << creator->output();

    // Round 2 is under way: the server dies without a word and comes back on the same ports,
    // this time with bots to fill the creator's next room.
    pServer->process().kill();
    pServer = std::make_unique<LocalServer>(
        strDir, std::vector<std::string>{"--bot-delay-ms", "0", "--fill-bots-after-s", "0"}, ports,
        "server-restarted.log");
    ASSERT_TRUE(pServer->running(strServerLog)) << strServerLog;

    for (std::unique_ptr<Child>& pJoiner : joiners) {
        // Without --autoplay-again the lost table ends the joiner's run as a failed game.
        EXPECT_EQ(pJoiner->finish(), 1) << pJoiner->output();
        const AutoplayRun run = readRun(pJoiner->output());
        EXPECT_TRUE(told(run, kRoomGone)) << pJoiner->output();
        ASSERT_FALSE(run.vecScenes.empty());
        EXPECT_EQ(run.vecScenes.back(), "hall");
        EXPECT_EQ(run.vecErrors,
                  std::vector<std::string>{"the table closed before the final standings"});
    }

    EXPECT_EQ(creator->finish(), 0) << creator->output() << "(logs in " << strDir << ")";
    const AutoplayRun run = readRun(creator->output());
    EXPECT_TRUE(told(run, kRoomGone)) << creator->output();
    EXPECT_EQ(run.vecErrors, std::vector<std::string>());
    EXPECT_EQ(run.vecScenes,
              (std::vector<std::string>{"login", "hall", "room", "hall", "room", "hall"}));
    ASSERT_EQ(run.vecRoomIds.size(), 2u);
    EXPECT_EQ(run.vecRoomIds[0], nFirstRoom);
    ASSERT_GE(run.vecRounds.size(), 8u);
    EXPECT_EQ(std::vector<int>(run.vecRounds.end() - 8, run.vecRounds.end()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}))
        << "the new game plays all its rounds";
    ASSERT_EQ(run.finalTotals.size(), 3u);
    EXPECT_EQ(sumOf(run.finalTotals), 0);
    if (!HasFailure()) std::filesystem::remove_all(strDir);
}

} // namespace
