#pragma once
// What happened at the table, in order; the server turns each into its broadcast.
#include <string>
#include <vector>

#include "rules/Scoring.h"
#include "rules/SeatState.h"
#include "rules/Tile.h"

namespace rules {

enum class EventKind {
    Deal,         // hands dealt (banker holds 14)
    Draw,         // nSeat drew nTile
    Discard,      // nSeat discarded nTile (bAutomatic for a Liang Dao seat's draw)
    Peng,         // nSeat took nTile from nFromSeat
    FangGang,     // nSeat ganged nTile discarded by nFromSeat; arrScore paid
    MingGang,     // nSeat added nTile to its peng; arrScore paid
    AnGang,       // nSeat declared a concealed gang of nTile; arrScore paid
    GangRobbable, // nSeat's added gang of nTile waits for robbing answers
    LiangDao,     // nSeat laid its hand open (its discard follows)
    Pass,         // nSeat declined what it was offered
    ZiMoHu,       // nSeat won on its own draw nTile
    FangPaoHu,    // nSeat won on nTile discarded by nFromSeat
    QiangGangHu,  // nSeat robbed nTile from nFromSeat's added gang
    RoundOver,    // the result is ready (after a win or when the wall ran out)
};

struct Event {
    EventKind eKind = EventKind::Deal;
    int nSeat = -1;
    Tile nTile = kNoTile;
    int nFromSeat = -1;
    bool bAutomatic = false;
    SeatScores arrScore{}; // score changes of this event (gangs)
    SeatState seatAfter{}; // nSeat's state right after this event (what its message shows)
};

// What apply() answers: refused with a reason, or the events the move caused.
struct ActionResult {
    bool bOk = false;
    std::string strReason;
    std::vector<Event> vecEvents;
};

} // namespace rules
