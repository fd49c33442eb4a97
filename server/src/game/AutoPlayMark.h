#pragma once
#include "game/RoundContext.h"

namespace server {

// The mark of a human seat the server plays for: set when the seat's time ran out, cleared
// when its player acts again; each change is broadcast (2032) so every table shows it.
class AutoPlayMark {
public:
    static void set(RoundContext& room, int seat);
    // False when the seat was not marked (nothing is sent).
    static bool clear(RoundContext& room, int seat);
    static Json::Value message(int roomId, const Seat& seat, int seatIndex);
};

} // namespace server
