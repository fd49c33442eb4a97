/*
 * Turns the stored texts of a room's rounds into one series of points per player. The standings
 * fix who is charted and in what order; each round text is then parsed and its totals are matched
 * to those players by uid. A round counts for everybody or for nobody, so the series stay equally
 * long.
 */
#include "Layer/Results/ScoreChartLines.h"

#include "Layer/Base/GameRoomJson.h"

#include "engine/base/JsonReader.h"

namespace {

// The running totals of one stored round by the players' order; false when one is missing.
bool totalsOf(const Json::Value& round, const std::vector<ScoreLine>& vecLines,
              std::vector<int>& vecTotals)
{
    // A uid listed twice in the round gives the last entry's score, since the search goes on after
    // a match.
    vecTotals.assign(vecLines.size(), 0);
    for (std::size_t i = 0; i < vecLines.size(); ++i) {
        bool bFound = false;
        for (const Json::Value& player : RoomJson::arrayMember(round, "players")) {
            if (RoomJson::intMember(player, "uid") != vecLines[i].nUid) continue;
            vecTotals[i] = RoomJson::intMember(player, "score");
            bFound = true;
        }
        if (!bFound) return false;
    }
    return true;
}

} // namespace

std::vector<ScoreLine> ScoreChartLines::fromRounds(const Json::Value& board,
                                                   const Json::Value& standings)
{
    std::vector<ScoreLine> vecLines;
    for (const Json::Value& player : RoomJson::arrayMember(standings, "players"))
        vecLines.push_back({RoomJson::intMember(player, "uid"),
                            RoomJson::stringMember(player, "nike_name"),
                            {0},
                            {0}});
    bool bAnyRound = false;
    for (Json::ArrayIndex r = 0; board.isArray() && r < board.size(); ++r) {
        Json::Value round;
        std::vector<int> vecTotals;
        if (!board[r].isString() || !engine::parseJson(board[r].asString(), round) ||
            !totalsOf(round, vecLines, vecTotals))
            continue;
        for (std::size_t i = 0; i < vecLines.size(); ++i) {
            // The round keeps its own number when others are skipped: with round 2 unreadable,
            // vecRounds becomes 0, 1, 3.
            vecLines[i].vecRounds.push_back(static_cast<int>(r) + 1);
            vecLines[i].vecScores.push_back(vecTotals[i]);
        }
        bAnyRound = true;
    }
    // Without a usable round only the starting zeros would remain, so the caller gets an empty
    // result instead.
    if (!bAnyRound) vecLines.clear();
    return vecLines;
}
