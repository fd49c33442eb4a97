#pragma once
// The outcome of one round, with what the round-result message shows per seat.
#include <array>
#include <vector>

#include "rules/HandType.h"
#include "rules/Meld.h"
#include "rules/Scoring.h"
#include "rules/Tile.h"

namespace rules {

// The wire's "end_type".
enum class EndType { None = 0, SelfDrawn = 1, Discard = 2, RobbedGang = 3, Exhausted = 4 };

// The wire's "cur_pao_flag": the seat's part in the winning tile.
enum class PaoFlag {
    None = 0,
    Discarder = 1,    // discarded the winning tile
    WonOnDiscard = 2, // won on a discard or by robbing a gang
    SelfDrawn = 3,
    PaysForAll = 4, // its added gang was robbed: it pays every share
};

struct SeatResult {
    bool bLiangDao = false;
    PaoFlag ePao = PaoFlag::None;
    HandTypeSet types;         // the winner's hand types
    int nTypeRate = 0;         // the winner's capped multiplier ("cur_type_rate"), 0 for the others
    int nGangScore = 0;        // gang payments of this round ("cur_gang_score")
    int nWinScore = 0;         // the win's payments
    int nTotal = 0;            // nGangScore + nWinScore ("cur_end_total_rate")
    std::vector<Tile> vecHand; // standing tiles; the winner's include the winning tile
    std::vector<Meld> vecMelds;
    std::vector<Tile> vecCovered;
    int nAnGangs = 0;
    int nMingGangs = 0;
};

struct RoundResult {
    EndType eEnd = EndType::None;
    int nWinner = -1;
    int nPayer = -1; // the discarder or the robbed seat
    Tile nWinTile = kNoTile;
    int nNextBanker = 0;
    std::array<SeatResult, kSeats> arrSeats{};
};

} // namespace rules
