#pragma once
// One seat's move, as the server reads it from a request or a bot chooses it.
#include <vector>

#include "rules/Tile.h"

namespace rules {

enum class ActionKind {
    Discard,     // nTile
    ZiMoHu,      // win on one's own draw
    AnGang,      // concealed gang of nTile
    MingGang,    // add nTile to one's own peng
    LiangDao,    // nTile is the discard, vecCover the triplets kept covered
    Peng,        // the pending discard
    FangGang,    // gang on the pending discard
    Hu,          // win on the pending discard
    QiangGangHu, // rob the pending added gang
    Pass,        // decline every offer (after one's draw: keep playing)
};

struct Action {
    ActionKind eKind = ActionKind::Pass;
    int nSeat = -1;
    Tile nTile = kNoTile;
    std::vector<Tile> vecCover;
};

const char* actionName(ActionKind eKind);

} // namespace rules
