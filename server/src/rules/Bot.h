#pragma once
// A bot's choice for one seat, from what the round shows that seat.
#include <optional>

#include "rules/Action.h"
#include "rules/BotLevel.h"
#include "rules/Round.h"

namespace rules {

class Bot {
public:
    // The move the seat should make now, or nothing when the round waits for no move of it.
    // Always wins when it can; pengs and gangs only when they keep it as close to ready;
    // declares Liang Dao when ready; otherwise discards the tile that keeps it closest to ready.
    // Other levels are the skilled bot's.
    static std::optional<Action> decide(const Round& round, int nSeat,
                                        BotLevel eLevel = BotLevel::Easy);
};

} // namespace rules
