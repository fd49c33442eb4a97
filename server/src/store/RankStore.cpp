/*
 * Adds a row of points with each record() call and ranks players by their sums over those rows. No
 * totals are stored: top() and placeOf() both group the rows from since onwards with kTotals and
 * rank by the same rule, so a player's place agrees between them. create() makes the table before
 * it hands out a store.
 */
#include "store/RankStore.h"

#include "store/Database.h"
#include "store/Statement.h"

namespace server {
namespace {

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS room_totals (
  id {auto_id}, uid {int} NOT NULL, points {int} NOT NULL, finished_at {int} NOT NULL);
CREATE INDEX IF NOT EXISTS room_totals_by_time ON room_totals (finished_at, uid);
)sql";

// Each player's sum in the period; the ordering is the leaderboard's.
const char* const kTotals = "SELECT uid, SUM(points) AS total, COUNT(*) AS games FROM room_totals"
                            " WHERE finished_at >= ?1 GROUP BY uid";
// Of two players with 50 points, the one with 3 games stands before the one with 4; the uid
// settles what is still equal, so no two share a place. placeOf() spells out the same rule as a
// comparison, and the two must change together.
const char* const kOrder = " ORDER BY t.total DESC, t.games ASC, t.uid ASC";

// Both queries must select uid, total, games and nickname in this order.
void readRow(const Statement& st, RankStore::Row& row)
{
    row.nUid = static_cast<int>(st.columnInt(0));
    row.nPoints = st.columnInt(1);
    row.nGames = static_cast<int>(st.columnInt(2));
    row.strNickName = st.columnText(3);
}

} // namespace

std::unique_ptr<RankStore> RankStore::create(Database& db)
{
    if (!db.createTables(kSchema)) return nullptr;
    return std::unique_ptr<RankStore>(new RankStore(db));
}

bool RankStore::record(int uid, int points, int64_t finishedAt)
{
    Statement st(m_db, "INSERT INTO room_totals (uid, points, finished_at) VALUES (?, ?, ?)");
    st.bind(1, uid).bind(2, points).bind(3, finishedAt);
    return st.run();
}

bool RankStore::top(int64_t since, int limit, std::vector<Row>& out)
{
    // kTotals already uses ?1 for the start of the period, so the limit is ?2. The left join keeps
    // a player who has no row in users, with an empty nickname.
    std::string sql =
        std::string("SELECT t.uid, t.total, t.games, COALESCE(u.nickname, '') FROM (") + kTotals +
        ") t LEFT JOIN users u ON u.uid = t.uid" + kOrder + " LIMIT ?2";
    Statement st(m_db, sql.c_str());
    st.bind(1, since).bind(2, limit);
    out.clear();
    while (st.step()) {
        Row row;
        readRow(st, row);
        row.nPlace = static_cast<int>(out.size()) + 1;
        out.push_back(row);
    }
    // The loop ends both at the last row and on an error, and only failed() tells which; after an
    // error out may hold part of the list.
    return !st.failed();
}

bool RankStore::placeOf(int uid, int64_t since, Row& out)
{
    // The player's row, then how many rank before him by the leaderboard's ordering.
    std::string sql = std::string("WITH t AS (") + kTotals +
        "), me AS (SELECT * FROM t WHERE uid = ?2) SELECT me.uid, me.total, me.games, "
        "COALESCE(u.nickname, ''), (SELECT COUNT(*) FROM t WHERE t.total > me.total OR "
        "(t.total = me.total AND (t.games < me.games OR (t.games = me.games AND t.uid < me.uid))))"
        " FROM me LEFT JOIN users u ON u.uid = me.uid";
    Statement st(m_db, sql.c_str());
    st.bind(1, since).bind(2, uid);
    // A player without rows in the period gets no result row: out then keeps his uid and the
    // defaults of Row, and the call still succeeds.
    out = Row();
    out.nUid = uid;
    if (st.step()) {
        readRow(st, out);
        // Column 4 counts the players ranked ahead, so with 4 ahead the place is 5.
        out.nPlace = static_cast<int>(st.columnInt(4)) + 1;
    }
    return !st.failed();
}

} // namespace server
