#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace server {

class Database;

// The leaderboard's source: every human seat's total of every finished room, with the time the
// room ended. Players are ranked by the sum of their totals since a moment (all time: 0), ties
// by fewer games, then by the lower uid, so every player has one place.
class RankStore {
public:
    struct Row {
        int nPlace = 0; // 0: no finished room in the period
        int nUid = 0;
        std::string strNickName;
        int64_t nPoints = 0;
        int nGames = 0;
    };

    // Null when its table cannot be made (logged).
    static std::unique_ptr<RankStore> create(Database& db);

    bool record(int uid, int points, int64_t finishedAt);
    // The first limit players of the period, best first; false on a database error.
    bool top(int64_t since, int limit, std::vector<Row>& out);
    // uid's own row in the period (place 0 when he finished no room in it).
    bool placeOf(int uid, int64_t since, Row& out);

private:
    explicit RankStore(Database& db) : m_db(db) {}
    Database& m_db;
};

} // namespace server
