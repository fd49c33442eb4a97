// Whole games of three headless autoplay clients against the back end as a cluster
// (scripts/cluster: two gateways and three room workers over NATS, Redis and PostgreSQL), the
// clients split over both gateways. The same seed gives the same game as on the all-in-one
// server; a room worker killed in round 3 and a gateway killed in round 5 change nothing of it,
// and the room's ticket is charged exactly once.
#include "ClusterFixture.h"
#include "TestServer.h"
#include "WireClient.h"

#include "wire/TcpMessageCodes.h"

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

// A started cluster in a fresh folder; skipped where its services are missing.
class ClusterTest : public ::testing::Test {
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
        m_pCluster = std::make_unique<LocalCluster>(m_strDir, kGameOptions);
        std::string strLog;
        ASSERT_TRUE(m_pCluster->running(strLog)) << strLog;
    }
    void TearDown() override
    {
        m_pCluster.reset();
        if (!HasFailure() && !m_strDir.empty()) std::filesystem::remove_all(m_strDir);
    }
    std::string m_strDir;
    std::unique_ptr<LocalCluster> m_pCluster;
};

// ...and the seed's game played on the all-in-one server.
class ClusterGame : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_expected = allInOneTotals(m_strDir);
        ASSERT_EQ(m_expected.size(), 3u);
    }
    Json::Value m_expected; // the all-in-one server's totals
};

using ClusterLogin = ClusterTest;

// The player logs in on one gateway's API; his key holds on the other gateway, and a second
// connection there takes his uid over from the first gateway's connection.
TEST_F(ClusterLogin, AKeyIssuedOnOneGatewayTakesTheUidOverOnTheOther)
{
    const auto& gw = m_pCluster->gateways();
    std::string strKey;
    const int nUid = TestServer::guestLoginAt("http://127.0.0.1:" + std::to_string(gw[0].nHttp),
                                              "cluster-login", &strKey);
    ASSERT_GT(nUid, 0);
    Json::Value checkIn = request(TcpCmd::REQ_CHECK_IN, nUid);
    Json::Value answer;
    WireClient thief;
    ASSERT_TRUE(thief.connect(gw[1].nGame));
    checkIn["skey"] = std::string(32, '0');
    thief.send(checkIn);
    ASSERT_TRUE(thief.waitFor(TcpCmd::SRV_BACK_TO_HALL, answer));
    checkIn["skey"] = strKey;
    WireClient first, second;
    ASSERT_TRUE(first.connect(gw[0].nGame));
    first.send(checkIn);
    ASSERT_TRUE(first.waitFor(TcpCmd::SRV_CHECK_IN, answer));
    ASSERT_TRUE(second.connect(gw[1].nGame));
    second.send(checkIn);
    ASSERT_TRUE(second.waitFor(TcpCmd::SRV_CHECK_IN, answer));
    ASSERT_TRUE(first.waitFor(TcpCmd::SRV_BACK_TO_HALL, answer));
    EXPECT_FALSE(answer["err_msg"].asString().empty());
    while (first.pump(3000)) {}
    EXPECT_TRUE(first.closedByPeer());
    EXPECT_TRUE(second.pump(100)) << "the new connection stays";
}

TEST_F(ClusterGame, ClientsOnTwoGatewaysPlayTheAllInOneServersGame)
{
    const LocalCluster& cluster = *m_pCluster;
    const auto& gw = cluster.gateways();
    expectOneGame(playGame({gw[0], gw[1], gw[1]}, m_strDir), m_expected);
    EXPECT_EQ(charges(cluster), "1 -1\n");
    // The gateways share session keys as digests only.
    const std::string strDigest = cluster.redis("GET tessaly:session:100001");
    EXPECT_EQ(strDigest.size(), 65u) << strDigest;
    EXPECT_EQ(strDigest.find_first_not_of("0123456789abcdef\n"), std::string::npos) << strDigest;
    EXPECT_NE(cluster.redis("TTL tessaly:session:100001"), "-1\n");
}

TEST_F(ClusterGame, AWorkerKilledInRoundThreeAndAGatewayInRoundFiveChangeNothing)
{
    LocalCluster& cluster = *m_pCluster;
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
    expectOneGame(playGame({gw[0], gw[0], gw[1]}, m_strDir, kills), m_expected);
    EXPECT_EQ(charges(cluster), "1 -1\n");
}

} // namespace
