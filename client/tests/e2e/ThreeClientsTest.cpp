// A whole game of three headless autoplay clients against the real server without bots: one
// creates the room, two join it by the number it printed. All reach the final standings and agree
// on the totals; then the creator replays round 1 from its records. The creator leaves a picture
// of each screen it passes through in screens/ of this test's build folder, a joiner its join
// dialog in screens/joiner/.
#include "ProcessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The names of the PNGs in strDir without their numbers ("01-login.png" gives "login").
std::set<std::string> pictureNames(const std::string& strDir)
{
    std::set<std::string> setNames;
    for (const auto& entry : std::filesystem::directory_iterator(strDir)) {
        const std::string strFile = entry.path().filename().string();
        if (entry.path().extension() == ".png" && strFile.size() > 7 && strFile[2] == '-')
            setNames.insert(strFile.substr(3, strFile.size() - 7));
    }
    return setNames;
}

TEST(ThreeClients, EightRoundsToTheSameTotalsThenTheCreatorReplaysRoundOne)
{
    const std::string strDir = makeTempDir();
    ASSERT_FALSE(strDir.empty());
    const std::string strScreens = TESSALY_E2E_SCREENS_DIR;
    std::filesystem::remove_all(strScreens);
    LocalServer server(strDir, {"--no-bots", "--seed", "18"});
    std::string strServerLog;
    ASSERT_TRUE(server.running(strServerLog)) << strServerLog;

    std::unique_ptr<Child> creator =
        startAutoplay(server.ports(), strDir, "creator",
                      {"--autoplay-replay", "--autoplay-screenshots", strScreens});
    const int nRoomId = nextRoomId(*creator);
    ASSERT_GT(nRoomId, 0) << creator->output();
    const std::string strRoom = std::to_string(nRoomId);
    std::unique_ptr<Child> joiners[] = {
        startAutoplay(server.ports(), strDir, "joiner1",
                      {"--join", strRoom, "--autoplay-screenshots", strScreens + "/joiner"}),
        startAutoplay(server.ports(), strDir, "joiner2", {"--join", strRoom})};

    std::vector<AutoplayRun> vecRuns;
    for (Child* pClient : {joiners[0].get(), joiners[1].get(), creator.get()}) {
        EXPECT_EQ(pClient->finish(), 0) << pClient->output() << "(logs in " << strDir << ")";
        vecRuns.push_back(readRun(pClient->output()));
    }
    for (const AutoplayRun& run : vecRuns) {
        EXPECT_EQ(run.vecErrors, std::vector<std::string>());
        EXPECT_EQ(run.vecRoomIds, std::vector<int>{nRoomId});
        EXPECT_EQ(run.vecRounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_EQ(run.finalTotals.size(), 3u);
        EXPECT_EQ(sumOf(run.finalTotals), 0);
        // Every client lists the totals by the server's seat numbers.
        EXPECT_EQ(run.finalTotals, vecRuns[0].finalTotals);
        for (std::size_t i = 0; i < run.vecRoundScores.size(); ++i)
            EXPECT_EQ(run.vecRoundScores[i], vecRuns[0].vecRoundScores[i]) << "round " << i + 1;
    }
    EXPECT_EQ(vecRuns[2].vecScenes,
              (std::vector<std::string>{"login", "hall", "room", "hall", "replay"}));

    EXPECT_EQ(pictureNames(strScreens),
              (std::set<std::string>{"login", "hall", "create-dialog", "waiting-table", "offer",
                                     "mid-round", "round-result", "final-standings", "records",
                                     "replay"}));
    EXPECT_EQ(pictureNames(strScreens + "/joiner").count("join-dialog"), 1u);
    if (!HasFailure()) std::filesystem::remove_all(strDir);
}

} // namespace
