// Payments, sessions, WeChat accounts and tokens, the leaderboard and voice clips on each
// backend.
#include "StoreTest.h"
#include "store/PaymentStore.h"
#include "store/RankStore.h"
#include "store/SessionStore.h"
#include "store/UploadStore.h"
#include "store/UserStore.h"
#include "store/WeChatStore.h"

#include <thread>

namespace {

using StoresTest = StoreTest;

// The buyer starts with 0 tickets, so the final balance of 30 can only come from this order.
TEST_P(StoresTest, AnOrderIsCreditedOnceAndOnlyToItsUser)
{
    server::UserStore users(*m_pDb, 0);
    server::PaymentStore payments(*m_pDb, users);
    server::UserRecord user;
    ASSERT_TRUE(users.loginByDevice("buyer", "", user));
    std::string prepayId;
    ASSERT_TRUE(payments.createOrder(user.nUid, 2, 30, 25, prepayId));
    int tickets = 0;
    using Confirm = server::PaymentStore::Confirm;
    // A confirm under another uid gives Unknown and must leave the order open, since the buyer's
    // own confirm right after it still has to credit it.
    EXPECT_EQ(payments.confirm(prepayId, user.nUid + 1, tickets), Confirm::Unknown);
    EXPECT_EQ(payments.confirm(prepayId, user.nUid, tickets), Confirm::Credited);
    EXPECT_EQ(tickets, 30);
    EXPECT_EQ(payments.confirm(prepayId, user.nUid, tickets), Confirm::AlreadyCredited);
    // Reads the record again: user was filled at login, before the credit. A second credit would
    // show here as 60.
    ASSERT_TRUE(users.find(user.nUid, user));
    EXPECT_EQ(user.nRoomTicket, 30);
}

// Two connections confirm the same order at once (a retried callback reaching two processes):
// one credits it, the other reports it credited, and the tickets arrive once.
TEST_P(StoresTest, AnOrderConfirmedOnTwoConnectionsAtOnceIsCreditedOnce)
{
    // Each side gets its own Database and stores, so no connection is used by two threads at once;
    // the race is settled in the database.
    auto other = connect();
    ASSERT_TRUE(other);
    server::UserStore users(*m_pDb, 0), otherUsers(*other, 0);
    server::PaymentStore payments(*m_pDb, users), otherPayments(*other, otherUsers);
    server::UserRecord user;
    ASSERT_TRUE(users.loginByDevice("buyer", "", user));
    using Confirm = server::PaymentStore::Confirm;
    constexpr int kOrders = 20;
    int credited = 0;
    // Every round races over a new order, which gives the two confirms 20 chances to overlap
    // badly.
    for (int i = 0; i < kOrders; ++i) {
        std::string prepayId;
        ASSERT_TRUE(payments.createOrder(user.nUid, 1, 2, 1, prepayId));
        Confirm outcome[2];
        int tickets[2];
        // The new thread writes only slot 0 and this thread only slot 1, so the arrays need no
        // lock; both are read after the join.
        std::thread first([&] { outcome[0] = payments.confirm(prepayId, user.nUid, tickets[0]); });
        outcome[1] = otherPayments.confirm(prepayId, user.nUid, tickets[1]);
        first.join();
        // The comparisons add up as 0 or 1. Together the two sums demand one Credited and one
        // AlreadyCredited, so a side that gives up on a lock conflict fails the test too.
        EXPECT_EQ((outcome[0] == Confirm::Credited) + (outcome[1] == Confirm::Credited), 1);
        EXPECT_EQ(
            (outcome[0] == Confirm::AlreadyCredited) + (outcome[1] == Confirm::AlreadyCredited), 1);
        credited += outcome[0] == Confirm::Credited || outcome[1] == Confirm::Credited;
    }
    ASSERT_TRUE(users.find(user.nUid, user));
    // The balance must match what the confirms reported, and the next check that every order was
    // credited: 20 orders of 2 tickets make 40.
    EXPECT_EQ(user.nRoomTicket, 2 * credited);
    EXPECT_EQ(credited, kOrders);
}

// A user has one valid key at a time, and a key counts only together with the uid it was issued
// for.
TEST_P(StoresTest, ANewSessionKeyReplacesTheOld)
{
    server::SessionStore sessions(*m_pDb);
    std::string first = sessions.issue(100001);
    std::string second = sessions.issue(100001);
    ASSERT_FALSE(second.empty());
    EXPECT_FALSE(sessions.check(100001, first));
    EXPECT_TRUE(sessions.check(100001, second));
    EXPECT_FALSE(sessions.check(100002, second));
}

// Asking twice with one code must give the same open id. Both tokens lead back to that id, but
// each only through its own lookup.
TEST_P(StoresTest, ACodeStandsForOneWeChatAccountAndItsTokensForIt)
{
    server::WeChatStore weChat(*m_pDb);
    server::WeChatAccount account, again;
    ASSERT_TRUE(weChat.accountForCode("code-1", account));
    ASSERT_TRUE(weChat.accountForCode("code-1", again));
    EXPECT_EQ(again.strOpenId, account.strOpenId);
    std::string access, refresh, openId;
    ASSERT_TRUE(weChat.issueTokens(account.strOpenId, access, refresh));
    ASSERT_TRUE(weChat.openIdForAccess(access, openId));
    EXPECT_EQ(openId, account.strOpenId);
    EXPECT_FALSE(weChat.openIdForAccess(refresh, openId)) << "a refresh token is no access token";
    EXPECT_TRUE(weChat.openIdForRefresh(refresh, openId));
}

// Points are summed per uid over the games finished since the given time. Uids 4 and 5 both have
// 30 in one game, so the higher uid goes first; uid 3 has 10 + 20 = 30 in two games and comes
// third.
TEST_P(StoresTest, TheLeaderboardRanksByPointsThenFewerGamesThenUid)
{
    auto ranks = server::RankStore::create(*m_pDb);
    ASSERT_TRUE(ranks);
    // uid, points, finished at
    const int rows[][3] = {{5, 30, 100}, {3, 10, 100}, {3, 20, 200}, {4, 30, 200}, {6, -5, 50}};
    for (const auto& row : rows) ASSERT_TRUE(ranks->record(row[0], row[1], row[2]));
    std::vector<server::RankStore::Row> top;
    ASSERT_TRUE(ranks->top(0, 3, top));
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].nUid, 4);
    EXPECT_EQ(top[1].nUid, 5);
    EXPECT_EQ(top[2].nUid, 3) << "30 in two games ranks after 30 in one";
    EXPECT_EQ(top[2].nPoints, 30);
    EXPECT_EQ(top[2].nGames, 2);
    server::RankStore::Row me;
    // Counted from 0, uid 6 with -5 points is fourth of four. Counted from 60, his only game,
    // finished at 50, drops out and his place is 0.
    ASSERT_TRUE(ranks->placeOf(6, 0, me));
    EXPECT_EQ(me.nPlace, 4);
    ASSERT_TRUE(ranks->placeOf(6, 60, me));
    EXPECT_EQ(me.nPlace, 0) << "no room finished in the period";
    // From 150 on only the two games finished at 200 count: uid 4 with 30 and uid 3 with 20.
    ASSERT_TRUE(ranks->top(150, 10, top));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].nUid, 4);
}

TEST_P(StoresTest, ClipsComeBackByteForByte)
{
    server::UploadStore uploads(*m_pDb, {1 << 20, 1 << 30, 7});
    std::vector<char> clip;
    // 37 is odd, so any 256 steps in a row give every byte value once. The clip starts with a zero
    // byte and holds quotes and backslashes, which storage as text would cut or change.
    for (int i = 0; i < 1000; ++i) clip.push_back(static_cast<char>(i * 37));
    std::string name;
    ASSERT_EQ(uploads.add(100001, 123456, "amr", clip, name), server::UploadStore::Add::Stored);
    std::vector<char> data;
    std::string suffix;
    ASSERT_TRUE(uploads.find(name, data, suffix));
    EXPECT_EQ(data, clip);
    EXPECT_EQ(suffix, "amr");
    int uid = 0;
    ASSERT_TRUE(uploads.owner(name, uid, suffix));
    EXPECT_EQ(uid, 100001);
}

STORE_TEST_BACKENDS(StoresTest);

// The processes of a cluster start together: each makes the schema of an empty database at the
// same moment, and every one of them opens it.
class SchemaAtOnce : public ::testing::TestWithParam<StoreBackend> {};

// Uses TestStore directly instead of the StoreTest fixture, whose SetUp opens the database first
// and would leave no empty store to race for.
TEST_P(SchemaAtOnce, ConnectionsOpeningAnEmptyStoreTogetherAllSucceed)
{
    TestStore store(GetParam());
    if (!store.skipReason().empty()) GTEST_SKIP() << store.skipReason();
    ASSERT_TRUE(store.ok()) << store.error();
    constexpr int kConnections = 6;
    std::unique_ptr<server::Database> dbs[kConnections];
    std::vector<std::thread> threads;
    // Each thread fills its own element of dbs. The references it captures stay valid because all
    // threads are joined before store and dbs go away.
    for (auto& db : dbs)
        threads.emplace_back([&db, &store] {
            db = server::Database::open(store.location());
            if (db) server::RankStore::create(*db);
        });
    for (std::thread& t : threads) t.join();
    for (auto& db : dbs) EXPECT_TRUE(db);
}

STORE_TEST_BACKENDS(SchemaAtOnce);

} // namespace
