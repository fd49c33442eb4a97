// The whole server on a PostgreSQL store: rooms on four room loops (a connection each, besides
// the main loop's) play to their final standings; each creator is charged once, and every
// balance in the database is its ledger's sum.
#include "GameTable.h"
#include "TestStore.h"
#include "store/Database.h"
#include "store/Statement.h"

namespace {

int64_t queryInt(server::Database& db, const char* sql)
{
    server::Statement st(db, sql);
    return st.step() ? st.columnInt(0) : -1;
}

TEST(PostgresStore, RoomsOnFourLoopsPlayToTheEndAndChargeEachCreatorOnce)
{
    TestStore store(StoreBackend::Postgres);
    if (!store.skipReason().empty()) GTEST_SKIP() << store.skipReason();
    ASSERT_TRUE(store.ok()) << store.error();
    server::ServerOptions options = TestServer::testOptions();
    options.strStore = store.location();
    options.nThreads = 4;
    options.bBots = true;
    GameTable table(options);
    ASSERT_TRUE(table.server.ok());
    for (int i = 0; i < 4; ++i) table.join("pg-" + std::to_string(i));
    for (GameTable::Player& p : table.players) {
        Json::Value m = table.server.lobbyRequest(TcpCmd::REQ_CREATE_ROOM, p.nUid);
        m["board_choose"] = 8;
        m["game_type"] = 3;
        p.pClient->send(m);
        Json::Value entered;
        ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
    }
    ASSERT_TRUE(table.playUntil(
        [&] {
            for (auto& p : table.players)
                if (!p.pScript->finished()) return false;
            return true;
        },
        300000));
    auto db = server::Database::open(store.location());
    ASSERT_TRUE(db);
    EXPECT_EQ(queryInt(*db, "SELECT COUNT(*) FROM users"), 4);
    EXPECT_EQ(queryInt(*db, "SELECT SUM(room_ticket) FROM users"), 4 * (20 - 1));
    EXPECT_EQ(queryInt(*db,
                       "SELECT COUNT(*) FROM users u WHERE room_ticket <> (SELECT "
                       "SUM(delta) FROM ticket_log l WHERE l.uid = u.uid)"),
              0);
    EXPECT_EQ(queryInt(*db, "SELECT COUNT(*) FROM room_totals"), 4);
}

} // namespace
