// The points of the score chart in the final standings: for each player of the standings, his
// score after each stored round of the room (the rounds' result messages keep the running
// total in "score"), starting from zero before the first round.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

struct ScoreLine {
    int nUid = 0;
    std::string strName;
    std::vector<int> vecRounds; // ascending, 0 first
    std::vector<int> vecScores; // the running total after that round

    bool operator==(const ScoreLine&) const = default;
};

class ScoreChartLines {
public:
    // board: the stored round texts of the room ("board"[r - 1], null when missing);
    // standings: the final standings message, whose "players" give the lines' order. Rounds that do not parse, or lack a player, are left out; no
    // lines at all when no round is left.
    static std::vector<ScoreLine> fromRounds(const Json::Value& board,
                                             const Json::Value& standings);
};
