// Users, logins and tickets on each backend: uids in order from the first, charges only of
// held tickets, keyed charges once, and values that look like SQL stored as the data they are.
#include "store/UserStore.h"
#include "StoreTest.h"
#include "store/Statement.h"

#include <set>
#include <thread>

namespace {

using server::UserRecord;
using server::UserStore;
using Charge = server::UserStore::Charge;

class UserStoreTest : public StoreTest {
protected:
    // A user without entries sums to 0 through COALESCE. The sum yields one row for any uid, so -1
    // means that the query itself failed.
    int64_t ledgerSum(int uid)
    {
        server::Statement st(*m_pDb,
                             "SELECT COALESCE(SUM(delta), 0) FROM ticket_log WHERE uid = ?");
        st.bind(1, uid);
        return st.step() ? st.columnInt(0) : -1;
    }
};

// A known device keeps its uid while its login address is updated. Uids count up from 100001, and
// the default nickname is built from the uid.
TEST_P(UserStoreTest, DevicesGetUidsInOrderAndKeepThem)
{
    UserStore users(*m_pDb, 7);
    UserRecord a, b, again;
    ASSERT_TRUE(users.loginByDevice("device-a", "10.0.0.1", a));
    ASSERT_TRUE(users.loginByDevice("device-b", "10.0.0.2", b));
    ASSERT_TRUE(users.loginByDevice("device-a", "10.0.0.3", again));
    EXPECT_EQ(a.nUid, 100001);
    EXPECT_EQ(b.nUid, 100002);
    EXPECT_EQ(again.nUid, a.nUid);
    EXPECT_EQ(again.strLoginIp, "10.0.0.3");
    EXPECT_EQ(a.strNickName, "游客100001");
    EXPECT_EQ(a.nRoomTicket, 7);
    // The 7 starting tickets are a ledger entry too; without it the balance and the ledger would
    // differ from the first login on.
    EXPECT_EQ(ledgerSum(a.nUid), 7);
}

// The second login with the same WeChat id finds the same user and takes over the new avatar and
// sex, but not the empty name.
TEST_P(UserStoreTest, WeChatLoginsFollowTheProfile)
{
    UserStore users(*m_pDb, 3);
    UserRecord first, later;
    ASSERT_TRUE(users.loginByWeChat("wx-1", "小明", "http://a/1.png", 1, "1.2.3.4", first));
    ASSERT_TRUE(users.loginByWeChat("wx-1", "", "http://a/2.png", 2, "1.2.3.5", later));
    EXPECT_EQ(later.nUid, first.nUid);
    EXPECT_EQ(later.strNickName, "小明") << "an empty name keeps the old one";
    EXPECT_EQ(later.strAvatarUrl, "http://a/2.png");
    EXPECT_EQ(later.nSex, 2);
}

// 5 tickets less 4 leave 1, the charge of 2 is refused, and the credit of 10 gives 11. The ledger
// must show the same 11, so refused calls may leave no entry.
TEST_P(UserStoreTest, ChargesTakeOnlyHeldTicketsAndTheLedgerFollows)
{
    UserStore users(*m_pDb, 5);
    UserRecord user;
    ASSERT_TRUE(users.loginByDevice("payer", "", user));
    EXPECT_TRUE(users.charge(user.nUid, 4, "room"));
    // One ticket is left: a charge is taken whole or not at all, and never drives the balance
    // below zero.
    EXPECT_FALSE(users.charge(user.nUid, 2, "room"));
    EXPECT_FALSE(users.charge(999999, 1, "room")) << "no such user";
    EXPECT_TRUE(users.credit(user.nUid, 10, "pay"));
    EXPECT_FALSE(users.credit(999999, 1, "pay"));
    ASSERT_TRUE(users.find(user.nUid, user));
    EXPECT_EQ(user.nRoomTicket, 11);
    EXPECT_EQ(ledgerSum(user.nUid), 11);
}

// The balance goes 5, 3, still 3 on the repeated key, 1 on the second key, still 1 when the third
// falls short, 6 after the credit and 4 when the third key is tried again.
TEST_P(UserStoreTest, AKeyedChargeHappensOnce)
{
    UserStore users(*m_pDb, 5);
    UserRecord user;
    ASSERT_TRUE(users.loginByDevice("payer", "", user));
    const std::string key = "room:123456:1:" + std::to_string(user.nUid);
    EXPECT_EQ(users.chargeOnce(user.nUid, 2, "room 123456", key), Charge::Charged);
    EXPECT_EQ(users.chargeOnce(user.nUid, 2, "room 123456", key), Charge::AlreadyCharged);
    EXPECT_EQ(users.chargeOnce(user.nUid, 2, "room 123456", "room:123456:2:1"), Charge::Charged);
    EXPECT_EQ(users.chargeOnce(user.nUid, 2, "room 123456", "room:123456:3:1"),
              Charge::TooFewTickets);
    // An empty key is refused as Failed. Only 1 ticket is held here, so TooFewTickets would mean
    // that the key had not been looked at first.
    EXPECT_EQ(users.chargeOnce(user.nUid, 2, "room", ""), Charge::Failed);
    ASSERT_TRUE(users.find(user.nUid, user));
    EXPECT_EQ(user.nRoomTicket, 1);
    ASSERT_TRUE(users.credit(user.nUid, 5, "pay"));
    EXPECT_EQ(users.chargeOnce(user.nUid, 2, "room 123456", "room:123456:3:1"), Charge::Charged)
        << "a charge short of tickets left no key behind";
    ASSERT_TRUE(users.find(user.nUid, user));
    EXPECT_EQ(user.nRoomTicket, 4);
    EXPECT_EQ(ledgerSum(user.nUid), 4);
    // Only the three charges that went through carry a key; the starting tickets and the credit
    // have NULL there.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ticket_log WHERE charge_key IS NOT NULL"), 3);
}

// Every value serves as WeChat id, name, avatar, address and device id, so each of these columns
// must take it unchanged.
TEST_P(UserStoreTest, ValuesThatLookLikeSqlAreStoredAsData)
{
    const std::vector<std::string> values = {"'; DROP TABLE users; --", "O'Brien \"quoted\"",
                                             "? ?1 $1 $$ :name @x", "back\\slash",
                                             "牌友'); DELETE FROM ticket_log; --"};
    UserStore users(*m_pDb, 1);
    for (const std::string& value : values) {
        UserRecord user, device;
        ASSERT_TRUE(users.loginByWeChat(value, value, value, 1, value, user)) << value;
        EXPECT_EQ(user.strNickName, value);
        EXPECT_EQ(user.strAvatarUrl, value);
        EXPECT_EQ(user.strLoginIp, value);
        // The same text as a device id makes a second user, apart from the WeChat one; the third
        // login only finds him again.
        ASSERT_TRUE(users.loginByDevice(value, value, device));
        UserRecord again;
        ASSERT_TRUE(users.loginByDevice(value, value, again));
        EXPECT_EQ(again.nUid, device.nUid) << "the device id is found again as it was stored";
    }
    // 5 values with 2 users each make 10 users, and 10 ledger entries for their starting tickets.
    // Had any value run as SQL, the tables would be gone or short of rows.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM users"), int64_t(2 * values.size()));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ticket_log"), int64_t(2 * values.size()));
}

// Two connections (as two processes of a cluster would hold) make users and charge at once:
// every uid is handed out once, and each balance is what its ledger says.
TEST_P(UserStoreTest, TwoConnectionsAtOnceGetDistinctUidsAndExactLedgers)
{
    constexpr int kUsers = 30;
    auto other = connect();
    ASSERT_TRUE(other);
    std::vector<int> uids[2];
    int keyed[2] = {0, 0};
    // Runs once per thread, each with its own connection and UserStore. The side index gives each
    // thread its own uids and keyed slot, so they need no lock.
    auto work = [&](server::Database* db, int side) {
        UserStore users(*db, 10);
        for (int i = 0; i < kUsers; ++i) {
            UserRecord user;
            // A failed login is skipped here and shows up after the join as fewer than 60 uids.
            if (!users.loginByDevice("d" + std::to_string(side) + "-" + std::to_string(i), "",
                                     user))
                continue;
            uids[side].push_back(user.nUid);
            users.charge(user.nUid, 3, "room");
            // Both sides charge every user of the shared device "shared-i" under one key.
            UserRecord shared;
            // Both sides race to create the same device and then to use the same key. One of them
            // gets Charged, the other must not, whichever comes first.
            if (users.loginByDevice("shared-" + std::to_string(i), "", shared) &&
                users.chargeOnce(shared.nUid, 4, "room", "room:1:1:" + std::to_string(i)) ==
                    Charge::Charged)
                ++keyed[side];
        }
    };
    std::thread first(work, m_pDb.get(), 0);
    std::thread second(work, other.get(), 1);
    first.join();
    second.join();
    std::set<int> distinct;
    for (auto& side : uids) distinct.insert(side.begin(), side.end());
    EXPECT_EQ(uids[0].size() + uids[1].size(), size_t(2 * kUsers)) << "every login succeeded";
    EXPECT_EQ(distinct.size(), size_t(2 * kUsers));
    EXPECT_EQ(keyed[0] + keyed[1], kUsers) << "each key charged once";
    // 30 devices of its own per side and 30 shared ones make 90 users; a shared device created
    // twice would raise the count.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM users"), 3 * kUsers);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM users u WHERE room_ticket <> (SELECT SUM(delta) "
                       "FROM ticket_log l WHERE l.uid = u.uid)"),
              0);
    // 90 users start with 10 tickets each (900), 60 pay 3 (180) and the 30 shared ones pay 4 once
    // (120), which leaves 600.
    EXPECT_EQ(queryInt("SELECT SUM(room_ticket) FROM users"),
              3 * kUsers * 10 - 2 * kUsers * 3 - kUsers * 4);
}

STORE_TEST_BACKENDS(UserStoreTest);

// A database from before keyed charges: its ledger gains the key column, and keys work.
TEST(UserStoreUpgrade, AnOldLedgerGainsChargeKeys)
{
    TestStore store(StoreBackend::Sqlite);
    ASSERT_TRUE(store.ok());
    {
        // The first open builds the present tables; the ledger is then replaced by one without
        // charge_key. The block closes this connection before the store is opened again.
        auto db = server::Database::open(store.location());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("DROP TABLE ticket_log; CREATE TABLE ticket_log (id INTEGER PRIMARY "
                             "KEY, uid INTEGER NOT NULL, delta INTEGER NOT NULL, reason TEXT NOT "
                             "NULL, at INTEGER NOT NULL)"));
    }
    // Opening must add the missing column by itself, since chargeOnce looks up and stores its key
    // there.
    auto db = server::Database::open(store.location());
    ASSERT_TRUE(db);
    UserStore users(*db, 5);
    UserRecord user;
    ASSERT_TRUE(users.loginByDevice("old", "", user));
    EXPECT_EQ(users.chargeOnce(user.nUid, 1, "room", "room:9:1:1"), Charge::Charged);
    EXPECT_EQ(users.chargeOnce(user.nUid, 1, "room", "room:9:1:1"), Charge::AlreadyCharged);
}

// The database server ended the connection (a restart, an administrator): the next request
// connects again instead of failing for the rest of the process's life.
TEST(PostgresConnection, ABrokenConnectionIsOpenedAgainForTheNextRequest)
{
    TestStore store(StoreBackend::Postgres);
    if (!store.skipReason().empty()) GTEST_SKIP() << store.skipReason();
    ASSERT_TRUE(store.ok()) << store.error();
    auto db = server::Database::open(store.location());
    ASSERT_TRUE(db);
    UserStore users(*db, 5);
    UserRecord user;
    ASSERT_TRUE(users.loginByDevice("before", "", user));
    // The session ends itself, so the statement cannot report success, and db is left holding a
    // dead connection.
    EXPECT_FALSE(db->exec("SELECT pg_terminate_backend(pg_backend_pid())"));
    EXPECT_TRUE(users.loginByDevice("after", "", user));
    // 100002 shows that the new connection reached the same schema, where "before" already has
    // 100001; an empty one would start again at 100001.
    EXPECT_EQ(user.nUid, 100002);
    EXPECT_TRUE(users.charge(user.nUid, 1, "room"));
}

} // namespace
