// A whole game over a bad network: the real tessaly-server without bots, three headless
// `tessaly --autoplay` clients, and tessaly-faultproxy between them that cuts their connections
// at random and right after offers, discards and the dissolution vote request. The creator asks
// for a dissolution in round 2; the others refuse it. Every client must come back after every
// cut, show after each rebuild the hand the server's snapshot gave it, play no move out of turn,
// and finish the eight rounds with the same totals as the others.
#include "ProcessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr int kClients = 3;
constexpr int kGameWaitMs = 240000;
constexpr int kDissolveFrom = 2;
// Under a sanitizer the clients run several times slower: the game without cuts, which adds
// nothing for the sanitizer, is left out to keep the test within its time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCompareWithCalmGame = false;
#elif defined(__has_feature)
constexpr bool kCompareWithCalmGame =
    !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer);
#else
constexpr bool kCompareWithCalmGame = true;
#endif

std::vector<int> intsOf(const Json::Value& array)
{
    std::vector<int> vecValues;
    for (const Json::Value& value : array) vecValues.push_back(value.asInt());
    return vecValues;
}

std::vector<int> sorted(std::vector<int> vecValues)
{
    std::sort(vecValues.begin(), vecValues.end());
    return vecValues;
}

// What a client shows after a rebuild, in the autoplay's "rebuilt" terms.
struct HandLists {
    std::vector<int> vecHand; // sorted: the table orders its standing tiles itself
    std::vector<int> vecMelds;
    std::vector<int> vecDiscards;

    bool operator==(const HandLists& other) const
    {
        return vecHand == other.vecHand && vecMelds == other.vecMelds &&
            vecDiscards == other.vecDiscards;
    }
};

std::string textOf(const HandLists& lists)
{
    std::ostringstream text;
    for (const std::vector<int>* pList : {&lists.vecHand, &lists.vecMelds, &lists.vecDiscards}) {
        text << "[";
        for (int nCode : *pList) text << " " << nCode;
        text << " ] ";
    }
    return text.str();
}

HandLists shownBy(const Json::Value& rebuilt)
{
    return {sorted(intsOf(rebuilt["hand"])), intsOf(rebuilt["melds"]), intsOf(rebuilt["discards"])};
}

// The table stands each covered triplet among the hand's tiles, three times its code.
HandLists sentIn(const Json::Value& snapshot)
{
    HandLists lists;
    lists.vecHand = intsOf(snapshot["hole_mjs"]);
    for (int nCode : intsOf(snapshot["gai_mjs"]))
        lists.vecHand.insert(lists.vecHand.end(), 3, nCode);
    lists.vecHand = sorted(lists.vecHand);
    for (const Json::Value& meld : snapshot["form_mjs"]) {
        const std::vector<int> vecTiles = intsOf(meld["zu_mjs"]);
        lists.vecMelds.insert(lists.vecMelds.end(), vecTiles.begin(), vecTiles.end());
    }
    lists.vecDiscards = intsOf(snapshot["out_mjs"]);
    return lists;
}

struct ClientRun {
    std::unique_ptr<Child> pChild;
    int nExit = -1;
    std::vector<Json::Value> vecLines;
};

std::vector<Json::Value> eventsOf(const std::vector<Json::Value>& vecLines, const char* pEvent)
{
    std::vector<Json::Value> vecFound;
    for (const Json::Value& line : vecLines)
        if (line["event"].asString() == pEvent) vecFound.push_back(line);
    return vecFound;
}

// Each rebuild shows a snapshot the server sent that player, in the order they were sent: a
// snapshot may be lost in a cut, so the rebuilds match a subsequence.
void expectRebuildsMatchSnapshots(const std::vector<Json::Value>& vecRebuilds,
                                  const std::vector<Json::Value>& vecRecord, int nClient)
{
    std::size_t nNext = 0;
    for (const Json::Value& rebuilt : vecRebuilds) {
        const HandLists shown = shownBy(rebuilt);
        std::string strNearest;
        bool bFound = false;
        for (; nNext < vecRecord.size() && !bFound; ++nNext) {
            const Json::Value& line = vecRecord[nNext];
            if (line["event"].asString() != "snapshot" || line["uid"] != rebuilt["uid"]) continue;
            bFound = sentIn(line) == shown;
            if (strNearest.empty()) strNearest = textOf(sentIn(line));
        }
        EXPECT_TRUE(bFound) << "client " << nClient << " shows " << textOf(shown)
                            << "; the next snapshot sent it held " << strNearest;
        if (!bFound) return;
    }
}

struct GameRun {
    ClientRun clients[kClients];
    std::vector<Json::Value> vecRecord; // the proxy's
};

// Three autoplay clients through a fault proxy with proxy options vecCuts, the creator asking
// for a dissolution in kDissolveFrom; every client run to its end.
void playThroughProxy(const std::string& strDir, const std::vector<std::string>& vecCuts,
                      GameRun& run)
{
    LocalServer server(strDir, {"--no-bots", "--seed", "18"});
    std::string strLog;
    ASSERT_TRUE(server.running(strLog)) << strLog;
    std::vector<std::string> vecProxyOptions{"--seed", "18"};
    vecProxyOptions.insert(vecProxyOptions.end(), vecCuts.begin(), vecCuts.end());
    FaultProxy proxy(strDir, server.ports().nGame, vecProxyOptions);
    ASSERT_TRUE(proxy.running(strLog)) << strLog;
    const ServerPorts throughProxy{proxy.port(), server.ports().nHttp};

    ClientRun* runs = run.clients;
    const std::string strCreator = strDir + "/client0";
    runs[0].pChild = std::make_unique<Child>(
        autoplayCommand(throughProxy, strCreator,
                        {"--autoplay-dissolve-from", std::to_string(kDissolveFrom)}),
        strCreator + ".err");
    const int nRoomId = nextRoomId(*runs[0].pChild);
    ASSERT_GT(nRoomId, 0) << runs[0].pChild->output() << "(client log: " << strCreator << ".err)";
    const std::string strRoom = std::to_string(nRoomId);
    for (int i = 1; i < kClients; ++i) {
        const std::string strClient = strDir + "/client" + std::to_string(i);
        runs[i].pChild = std::make_unique<Child>(
            autoplayCommand(throughProxy, strClient, {"--join", strRoom}), strClient + ".err");
    }
    // One deadline for the whole game, not one per client.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGameWaitMs);
    for (int i = 0; i < kClients; ++i) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        runs[i].nExit = runs[i].pChild->finish(std::max(1000, static_cast<int>(left.count())));
        runs[i].vecLines = parseLines(runs[i].pChild->output());
    }
    run.vecRecord = proxy.stopAndRead();
}

// Every client ended the game by itself with eight rounds; their totals, by client.
std::vector<Json::Value> expectGameCompleted(const std::string& strDir, const GameRun& run)
{
    std::vector<Json::Value> vecTotals;
    for (int i = 0; i < kClients; ++i) {
        const ClientRun& client = run.clients[i];
        const std::string strWhere = "client " + std::to_string(i) + " (log: " + strDir +
            "/client" + std::to_string(i) + ".err)";
        EXPECT_EQ(client.nExit, 0) << strWhere << "\n" << client.pChild->output();
        for (const Json::Value& error : eventsOf(client.vecLines, "error"))
            ADD_FAILURE() << strWhere << ": " << error["text"].asString();
        std::vector<int> vecRounds;
        for (const Json::Value& round : eventsOf(client.vecLines, "round"))
            vecRounds.push_back(round["round"].asInt());
        EXPECT_EQ(vecRounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << strWhere;
        const std::vector<Json::Value> vecFinal = eventsOf(client.vecLines, "final");
        EXPECT_EQ(vecFinal.size(), 1u) << strWhere;
        vecTotals.push_back(vecFinal.empty() ? Json::Value() : vecFinal[0]["totals"]);
    }
    EXPECT_EQ(vecTotals[0].size(), 3u);
    EXPECT_EQ(sumOf(vecTotals[0]), 0);
    for (int i = 1; i < kClients; ++i)
        EXPECT_EQ(vecTotals[i], vecTotals[0])
            << "client " << i << ": " << vecTotals[i].toStyledString() << " against "
            << vecTotals[0].toStyledString();
    return vecTotals;
}

// Every move the server refused as out of turn: a client played a tile that was not its to play,
// which a rebuild or the next turn would take for the move of another turn.
void expectNoMoveOutOfTurn(const std::string& strDir)
{
    std::ifstream log(strDir + "/server.log");
    ASSERT_TRUE(log.is_open()) << strDir << "/server.log";
    std::string strLine;
    while (std::getline(log, strLine))
        if (strLine.find("refused: not your turn") != std::string::npos)
            ADD_FAILURE() << "the server refused a move out of turn: " << strLine;
}

std::map<std::string, int> cutsByReason(const std::vector<Json::Value>& vecRecord, int& nCuts,
                                        std::string& strText)
{
    std::map<std::string, int> counts;
    for (const Json::Value& line : eventsOf(vecRecord, "cut")) ++counts[line["reason"].asString()];
    nCuts = 0;
    for (const auto& [strReason, nCount] : counts) {
        nCuts += nCount;
        strText += strReason + " " + std::to_string(nCount) + ", ";
    }
    return counts;
}

TEST(BadNetworkGame, EveryClientComesBackAfterEveryCutAndTheGameEndsAsWithoutCuts)
{
    const std::string strDir = makeTempDir();
    ASSERT_FALSE(strDir.empty());
    // The same seed through the proxy without a cut, for the totals a sound network gives.
    GameRun calm;
    std::vector<Json::Value> vecCalmTotals;
    if (kCompareWithCalmGame) {
        std::filesystem::create_directory(strDir + "/calm");
        playThroughProxy(
            strDir + "/calm",
            {"--life-ms", "0", "--offer-cut", "0", "--discard-cut", "0", "--vote-cut", "0"}, calm);
        vecCalmTotals = expectGameCompleted(strDir + "/calm", calm);
        expectNoMoveOutOfTurn(strDir + "/calm");
    }

    // The cuts come on the game's own moves and after random lives counted in frames, so their
    // number follows the game, not the machine's speed: lives in real time would cut a slow
    // game more often, and every cut costs the client's reconnection pause.
    GameRun bad;
    ASSERT_NO_FATAL_FAILURE(
        playThroughProxy(strDir,
                         {"--life-ms", "0", "--life-frames", "600-1800", "--offer-cut", "0.2",
                          "--discard-cut", "0.25", "--vote-cut", "1"},
                         bad));
    int nCuts = 0;
    std::string strCuts;
    std::map<std::string, int> counts = cutsByReason(bad.vecRecord, nCuts, strCuts);
    std::printf("cuts: %d (%s)\n", nCuts, strCuts.c_str());
    EXPECT_GE(nCuts, 100) << strCuts;
    for (const char* pReason : {"offer", "discard", "vote"})
        EXPECT_GE(counts[pReason], 1) << "no cut on " << pReason << ": " << strCuts;
    for (int i = 0; i < kClients; ++i) {
        const std::vector<Json::Value> vecRebuilds = eventsOf(bad.clients[i].vecLines, "rebuilt");
        EXPECT_GE(vecRebuilds.size(), 10u) << "client " << i;
        expectRebuildsMatchSnapshots(vecRebuilds, bad.vecRecord, i);
    }
    const std::vector<Json::Value> vecTotals = expectGameCompleted(strDir, bad);
    expectNoMoveOutOfTurn(strDir);
    if (kCompareWithCalmGame) {
        EXPECT_EQ(vecTotals[0], vecCalmTotals[0])
            << "the cuts changed the game: " << vecTotals[0].toStyledString() << " against "
            << vecCalmTotals[0].toStyledString();
    }
    if (!HasFailure()) std::filesystem::remove_all(strDir);
}

} // namespace
