// A finished room's totals reach the leaderboard: three players play a room to its final
// standings, and the all-time list holds each of them with his standing's total and one game.
#include "GameTable.h"
#include "HttpFetch.h"

namespace {

TEST(RankTotals, AFinishedRoomsTotalsReachTheLeaderboard)
{
    GameTable table;
    for (const char* udid : {"rank-a", "rank-b", "rank-c"}) table.join(udid);
    int roomId = table.createRoom(8, 1);
    for (int i = 1; i < 3; ++i)
        table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
    GameTable::Player& a = table.players[0];
    ASSERT_TRUE(table.playUntil([&] { return a.pScript->finished(); }, 180000));
    std::map<int, int> totals;
    for (const Json::Value& p : a.pScript->standings()["players"])
        totals[p["uid"].asInt()] = p["total_score"].asInt();
    ASSERT_EQ(totals.size(), 3u);

    Json::Value param;
    param["scope"] = "all";
    Json::Value answer = HttpFetch::json(HttpFetch::get(HttpFetch::apiUrl(
        table.server.httpBase() + "/api", "RankList", param, a.nUid, table.server.keyOf(a.nUid))));
    ASSERT_EQ(answer["ret"].asInt(), 0);
    const Json::Value& list = answer["data"]["list"];
    ASSERT_EQ(list.size(), 3u);
    for (const Json::Value& row : list) {
        ASSERT_EQ(totals.count(row["uid"].asInt()), 1u);
        EXPECT_EQ(row["points"].asInt(), totals[row["uid"].asInt()]);
        EXPECT_EQ(row["games"].asInt(), 1);
    }
    EXPECT_GE(list[0]["points"].asInt(), list[2]["points"].asInt());
    EXPECT_EQ(answer["data"]["mine"]["points"].asInt(), totals[a.nUid]);
}

} // namespace
