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

    const std::vector<Json::Value> vecLines = parseLines(client.output());
    std::vector<std::string> vecScenes;
    std::vector<int> vecRounds;
    std::vector<int> vecRoundTotals(3, 0);
    Json::Value finalTotals;
    int nRoomId = 0;
    for (const Json::Value& line : vecLines) {
        const std::string strEvent = line["event"].asString();
        if (strEvent == "scene") vecScenes.push_back(line["name"].asString());
        if (strEvent == "room") nRoomId = line["roomid"].asInt();
        if (strEvent == "round") {
            vecRounds.push_back(line["round"].asInt());
            ASSERT_EQ(line["scores"].size(), 3u);
            EXPECT_EQ(sumOf(line["scores"]), 0) << "round " << line["round"].asInt();
            for (Json::ArrayIndex i = 0; i < 3; ++i) vecRoundTotals[i] += line["scores"][i].asInt();
        }
        if (strEvent == "final") finalTotals = line["totals"];
        EXPECT_NE(strEvent, "error") << line["text"].asString();
    }
    EXPECT_EQ(vecScenes, (std::vector<std::string>{"login", "hall", "room", "hall"}));
    EXPECT_GT(nRoomId, 0);
    EXPECT_EQ(vecRounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(finalTotals.size(), 3u);
    EXPECT_EQ(sumOf(finalTotals), 0);
    for (Json::ArrayIndex i = 0; i < 3; ++i)
        EXPECT_EQ(finalTotals[i].asInt(), vecRoundTotals[i]) << "the rounds add up to seat " << i;
    if (!HasFailure()) std::filesystem::remove_all(strDir);
}

} // namespace
