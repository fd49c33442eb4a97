// A whole game played by the program itself: the real tessaly-server (its bots fill the room at
// once and act without delay) and one headless `tessaly --autoplay` on free ports. Its standard
// output must hold only milestone lines: the scenes in order, the room, eight rounds and final
// totals that sum to zero, and the program must end by itself with exit code 0.
#include "ProcessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;

TEST(AutoplayGame, EightRoundsAgainstTheBotsToTheFinalStandings)
{
    const std::string strDir = makeTempDir();
    ASSERT_FALSE(strDir.empty());
    LocalServer server(strDir, {"--bot-delay-ms", "0", "--fill-bots-after-s", "0"});
    std::string strServerLog;
    ASSERT_TRUE(server.running(strServerLog)) << strServerLog;

    Child client(autoplayCommand(server.ports(), strDir + "/client"), strDir + "/client.err");
    ASSERT_TRUE(client.started());
    const int nExit = client.finish();
    EXPECT_EQ(nExit, 0) << client.output() << "(client log: " << strDir << "/client.err)";

    const AutoplayRun run = readRun(client.output());
    std::vector<int> vecRoundTotals(3, 0);
    for (std::size_t i = 0; i < run.vecRoundScores.size(); ++i) {
        const Json::Value& scores = run.vecRoundScores[i];
        ASSERT_EQ(scores.size(), 3u);
        EXPECT_EQ(sumOf(scores), 0) << "round " << run.vecRounds[i];
        for (Json::ArrayIndex nSeat = 0; nSeat < 3; ++nSeat)
            vecRoundTotals[nSeat] += scores[nSeat].asInt();
    }
    EXPECT_EQ(run.vecErrors, std::vector<std::string>());
    EXPECT_EQ(run.vecScenes, (std::vector<std::string>{"login", "hall", "room", "hall"}));
    ASSERT_EQ(run.vecRoomIds.size(), 1u);
    EXPECT_GT(run.vecRoomIds[0], 0);
    EXPECT_EQ(run.vecRounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(run.finalTotals.size(), 3u);
    EXPECT_EQ(sumOf(run.finalTotals), 0);
    for (Json::ArrayIndex i = 0; i < 3; ++i)
        EXPECT_EQ(run.finalTotals[i].asInt(), vecRoundTotals[i])
            << "the rounds add up to seat " << i;
    if (!HasFailure()) std::filesystem::remove_all(strDir);
}

} // namespace
