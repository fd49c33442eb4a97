// Whole games of three headless autoplay clients against the back end as a cluster
// (scripts/cluster: two gateways and three room workers over NATS, Redis and PostgreSQL), the
// clients split over both gateways. The same seed gives the same game as on the all-in-one
// server; a room worker killed in round 3 and a gateway killed in round 5 change nothing of it,
// and the room's ticket is charged exactly once.
#include "ClusterFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace e2e;

const std::vector<std::string> kGameOptions{"--no-bots", "--seed", "18"};

// The creator plays on ports[0] and the two who join on ports[1] and ports[2]; during runs once
// the room number is known. The runs in the order creator, joiners.
std::vector<AutoplayRun> playGame(const std::array<ServerPorts, 3>& ports,
                                  const std::string& strDir,
                                  const std::function<void(Child&, int)>& during = {})
{
    std::unique_ptr<Child> creator = startAutoplay(ports[0], strDir, "creator");
    const int nRoomId = nextRoomId(*creator);
    EXPECT_GT(nRoomId, 0) << creator->output();
    if (nRoomId == 0) return {};
    const std::string strRoom = std::to_string(nRoomId);
    std::unique_ptr<Child> joiners[] = {
        startAutoplay(ports[1], strDir, "joiner1", {"--join", strRoom}),
        startAutoplay(ports[2], strDir, "joiner2", {"--join", strRoom})};
    if (during) during(*creator, nRoomId);
    std::vector<AutoplayRun> vecRuns;
    for (Child* pClient : {creator.get(), joiners[0].get(), joiners[1].get()}) {
        EXPECT_EQ(pClient->finish(), 0) << pClient->output() << "(logs in " << strDir << ")";
        vecRuns.push_back(readRun(pClient->output()));
    }
    return vecRuns;
}

// The final totals of the seed's game on the all-in-one server.
Json::Value allInOneTotals(const std::string& strDir)
{
    const std::string strOwnDir = strDir + "/all-in-one";
    std::filesystem::create_directories(strOwnDir);
    LocalServer server(strOwnDir, kGameOptions);
    std::string strLog;
    EXPECT_TRUE(server.running(strLog)) << strLog;
    const std::vector<AutoplayRun> vecRuns =
        playGame({server.ports(), server.ports(), server.ports()}, strOwnDir);
    return vecRuns.empty() ? Json::Value() : vecRuns[0].finalTotals;
}

void expectOneGame(const std::vector<AutoplayRun>& vecRuns, const Json::Value& expectedTotals)
{
    ASSERT_EQ(vecRuns.size(), 3u);
    for (const AutoplayRun& run : vecRuns) {
        EXPECT_EQ(run.vecErrors, std::vector<std::string>());
        ASSERT_FALSE(run.vecRounds.empty());
        EXPECT_EQ(run.vecRounds.back(), 8);
        EXPECT_EQ(run.finalTotals, expectedTotals)
            << run.finalTotals.toStyledString() << " instead of "
            << expectedTotals.toStyledString();
    }
}

// The room tickets taken in the whole run: "charges sum", e.g. "1 -1".
std::string charges(const LocalCluster& cluster)
{
    return cluster.query("SELECT COUNT(*) || ' ' || COALESCE(SUM(delta), 0) FROM ticket_log "
                         "WHERE delta < 0");
}

class ClusterGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strMissing = LocalCluster::missingServices();
        if (!strMissing.empty())
            GTEST_SKIP() << "the cluster's services are not installed: " << strMissing
                         << "(scripts/deps.sh installs them)";
        m_strDir = makeTempDir();
        ASSERT_FALSE(m_strDir.empty());
        // PostgreSQL runs as its own user when the test runs as root: it must enter the folder.
        std::filesystem::permissions(m_strDir, std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
    }
    void TearDown() override
    {
        if (!HasFailure() && !m_strDir.empty() && !getenv("KEEP"))
            std::filesystem::remove_all(m_strDir);
    }
    std::string m_strDir;
};

TEST_F(ClusterGame, ClientsOnTwoGatewaysPlayTheAllInOneServersGame)
{
    const Json::Value expected = allInOneTotals(m_strDir);
    ASSERT_EQ(expected.size(), 3u);
    LocalCluster cluster(m_strDir, kGameOptions);
    std::string strLog;
    ASSERT_TRUE(cluster.running(strLog)) << strLog;
    const auto& gw = cluster.gateways();
    expectOneGame(playGame({gw[0], gw[1], gw[1]}, m_strDir), expected);
    EXPECT_EQ(charges(cluster), "1 -1\n");
    // The gateways share session keys as digests only.
    const std::string strDigest = cluster.redis("GET tessaly:session:100001");
    EXPECT_EQ(strDigest.size(), 65u) << strDigest;
    EXPECT_EQ(strDigest.find_first_not_of("0123456789abcdef\n"), std::string::npos) << strDigest;
    EXPECT_NE(cluster.redis("TTL tessaly:session:100001"), "-1\n");
}

TEST_F(ClusterGame, AWorkerKilledInRoundThreeAndAGatewayInRoundFiveChangeNothing)
{
    const Json::Value expected = allInOneTotals(m_strDir);
    ASSERT_EQ(expected.size(), 3u);
    LocalCluster cluster(m_strDir, kGameOptions);
    std::string strLog;
    ASSERT_TRUE(cluster.running(strLog)) << strLog;
    const auto& gw = cluster.gateways();
    const auto kills = [&](Child& creator, int nRoomId) {
        std::string strLine;
        ASSERT_TRUE(creator.waitForOutputLine(R"("event":"round","round":2,)", strLine));
        const pid_t worker = cluster.ownerOf(nRoomId);
        ASSERT_GT(worker, 0);
        kill(worker, SIGKILL);
        ASSERT_TRUE(creator.waitForOutputLine(R"("event":"round","round":4,)", strLine));
        kill(cluster.gatewayPids()[0], SIGKILL);
        // The lost gateway's clients come back through a new one where they knew it.
        ASSERT_TRUE(cluster.startGateway(gw[0]));
    };
    expectOneGame(playGame({gw[0], gw[0], gw[1]}, m_strDir, kills), expected);
    EXPECT_EQ(charges(cluster), "1 -1\n");
}

} // namespace
