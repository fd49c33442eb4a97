#pragma once
// The normal and hard bots: they read the table (TableView) instead of the hand alone.
// Both discard what keeps the most useful tiles still to come among the discards that leave the
// hand closest to ready, never a tile a laid-down opponent wins on while another tile will do,
// claim a peng or gang only when the hand is no slower after it, never add to a peng a tile a
// laid-down hand could rob. The normal bot keeps its ready hand hidden; the hard bot declares
// Liang Dao with six live waits or more while no laid-down opponent's winning tile can still
// come (its own draws would go out into his waits), one step from ready throws what leaves the
// most live waits one draw ahead, weighs a peng by the useful tiles it leaves and keeps pairs
// of honours.
#include <optional>

#include "rules/Action.h"
#include "rules/BotLevel.h"
#include "rules/Round.h"

namespace rules {

class SkilledBot {
public:
    static std::optional<Action> decide(const Round& round, int nSeat, BotLevel eLevel);
};

} // namespace rules
