// The leaderboard action against a running server: totals kept in its database are ranked by
// points this week and all time, each list holds at most fifty players and the asking player's
// own place; a bad key or a bad scope is refused.
#include "HttpFetch.h"
#include "TestServer.h"

#include "api/RankList.h"
#include "store/Database.h"
#include "store/RankStore.h"

#include <gtest/gtest.h>

namespace {

// Records points straight into the database of a running test server and checks what its RankList
// action answers over HTTP. SetUp opens a second handle on the server's own database file and
// builds a RankStore on it; the tests log guests in, record points through that store, then query
// with ask and compare lists, places and error texts. A user must have logged in before ask can
// use their key. The last test checks the week boundary alone, without a server.
class RankListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        // This is the file the server itself uses, so points recorded here show up in its next
        // answer without a restart.
        pDb = server::Database::open(server.dataDir() + "/tessaly.db");
        ASSERT_TRUE(pDb);
        pRanks = server::RankStore::create(*pDb);
        ASSERT_TRUE(pRanks);
    }

    Json::Value ask(const Json::Value& scope, int uid, const std::string& key)
    {
        Json::Value param;
        // A null scope leaves the parameter out altogether, so a case can test a missing scope as
        // well as a wrong one.
        if (!scope.isNull()) param["scope"] = scope;
        return HttpFetch::json(HttpFetch::get(
            HttpFetch::apiUrl(server.httpBase() + "/api", "RankList", param, uid, key)));
    }
    Json::Value ask(const char* scope, int uid) { return ask(scope, uid, server.keyOf(uid)); }

    TestServer server;
    // Declared after server, so both are destroyed before it, and the store before the database it
    // was created from.
    std::unique_ptr<server::Database> pDb;
    std::unique_ptr<server::RankStore> pRanks;
};

TEST_F(RankListTest, RanksByPointsThenFewerGamesWithGuestsUnderTheirNicknames)
{
    int a = server.guestLogin("a"), b = server.guestLogin("b"), c = server.guestLogin("c");
    time_t now = time(nullptr);
    // One hour before this week began, so these points count in the all-time list only.
    time_t lastWeek = server::RankList::weekStart(now) - 3600;
    // a: 30 this week, 130 in all; b: 30 this week in two rooms; c: only last week.
    for (auto [uid, points, at] : {std::tuple<int, int, time_t>{a, 30, now},
                                   {a, 100, lastWeek},
                                   {b, 50, now},
                                   {b, -20, now},
                                   {c, 200, lastWeek}})
        ASSERT_TRUE(pRanks->record(uid, points, at));

    struct Case {
        const char* scope;
        std::vector<std::pair<int, int>> uidGames;
        std::vector<int> points;
    };
    // This week a has 30 from one game and b has 50 - 20 = 30 from two, so a wins the tie with
    // fewer games. In all, c has 200, a has 30 + 100 = 130 and b still 30.
    const Case cases[] = {{"week", {{a, 1}, {b, 2}}, {30, 30}},
                          {"all", {{c, 1}, {a, 2}, {b, 2}}, {200, 130, 30}}};
    for (const Case& k : cases) {
        Json::Value answer = ask(k.scope, b);
        ASSERT_EQ(answer["ret"].asInt(), 0) << k.scope;
        const Json::Value& list = answer["data"]["list"];
        ASSERT_EQ(list.size(), k.uidGames.size()) << k.scope;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]["place"].asInt(), static_cast<int>(i) + 1);
            EXPECT_EQ(list[i]["uid"].asInt(), k.uidGames[i].first) << k.scope << " " << i;
            EXPECT_EQ(list[i]["games"].asInt(), k.uidGames[i].second) << k.scope << " " << i;
            EXPECT_EQ(list[i]["points"].asInt(), k.points[i]) << k.scope << " " << i;
            EXPECT_EQ(list[i]["nike_name"].asString(), "游客" + list[i]["uid"].asString());
        }
        const Json::Value& mine = answer["data"]["mine"];
        EXPECT_EQ(mine["uid"].asInt(), b);
        // b comes last in both lists, so its place equals the list's length: 2, then 3.
        EXPECT_EQ(mine["place"].asInt(), static_cast<int>(k.uidGames.size())) << k.scope;
    }
}

TEST_F(RankListTest, TheTopFiftyAndTheAskersPlaceBelowThemOrNone)
{
    int me = server.guestLogin("me"), idle = server.guestLogin("idle");
    time_t now = time(nullptr);
    // Sixty players with 100 to 159 points: the top fifty run from 159 down to 110, and the asker
    // with -5 comes after all sixty, at place 61.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(pRanks->record(200000 + i, 100 + i, now));
    ASSERT_TRUE(pRanks->record(me, -5, now));
    Json::Value answer = ask("week", me);
    ASSERT_EQ(answer["ret"].asInt(), 0);
    ASSERT_EQ(answer["data"]["list"].size(), 50u);
    EXPECT_EQ(answer["data"]["list"][0]["points"].asInt(), 159);
    EXPECT_EQ(answer["data"]["list"][49]["points"].asInt(), 110);
    EXPECT_EQ(answer["data"]["mine"]["place"].asInt(), 61);
    EXPECT_EQ(answer["data"]["mine"]["points"].asInt(), -5);
    Json::Value none = ask("all", idle);
    ASSERT_EQ(none["ret"].asInt(), 0);
    EXPECT_EQ(none["data"]["mine"]["place"].asInt(), 0) << "no finished room: no place";
    EXPECT_EQ(none["data"]["mine"]["games"].asInt(), 0);
}

TEST_F(RankListTest, RefusesABadKeyAndABadScope)
{
    int me = server.guestLogin("me"), other = server.guestLogin("other");
    struct Case {
        Json::Value scope;
        std::string key;
        const char* desc;
    };
    // Three bad keys with a good scope, then four bad scopes with a good key. A scope of the wrong
    // JSON type gets the same answer as a missing or unknown one.
    const Case cases[] = {
        {"week", "", "登录已失效，请重新登录"},
        {"week", std::string(32, '0'), "登录已失效，请重新登录"},
        {"all", server.keyOf(other), "登录已失效，请重新登录"},
        {Json::Value(), server.keyOf(me), "请求参数错误"},
        {"month", server.keyOf(me), "请求参数错误"},
        {1, server.keyOf(me), "请求参数错误"},
        {Json::Value(Json::arrayValue), server.keyOf(me), "请求参数错误"},
    };
    for (const Case& k : cases) {
        Json::Value answer = ask(k.scope, me, k.key);
        EXPECT_EQ(answer["ret"].asInt(), 1) << k.scope.toStyledString();
        EXPECT_EQ(answer["desc"].asString(), k.desc) << k.scope.toStyledString();
        EXPECT_FALSE(answer["data"].isMember("list"));
    }
}

TEST(RankListWeek, StartsOnMondayAtMidnight)
{
    time_t now = time(nullptr);
    time_t start = server::RankList::weekStart(now);
    tm local{};
    localtime_r(&start, &local);
    // tm_wday counts from Sunday as 0, so 1 is Monday, here in the local time zone.
    EXPECT_EQ(local.tm_wday, 1);
    EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0);
    EXPECT_LE(start, now);
    EXPECT_GT(start, now - 7 * 24 * 3600);
}

} // namespace
