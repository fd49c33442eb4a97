// One tile of the table: a node that knows its tile code and display state and shows the
// matching frame of the tile sheet "room/mahjong.plist". The three seats draw differently,
// so the drawing lives in MidDirMahjong, LeftDirMahjong and RightDirMahjong.
#pragma once

#include "engine/scene/Node.h"

// The display state of one tile node.
enum MJ_STATUS {
    MJ_STATUS_NONE = 0,     // nothing shown
    MJ_STATUS_IN_HAND = 1,  // standing in the hand
    MJ_STATUS_SHOW_OUT = 2, // lying face up: melds, laid-down or revealed hands, claim effects
    MJ_STATUS_PLAY_OUT = 3, // a discard
    MJ_STATUS_COVERED = 4,  // lying face down
};

class Mahjong : public engine::Node {
public:
    using engine::Node::init;
    // The base only initialises the node.
    virtual bool init(MJ_STATUS eStatus, int nMjValue);
    // The base does nothing.
    virtual void changeStatus(MJ_STATUS eStatus);
    virtual void setMjValue(int nMjValue) = 0;
    virtual int getMjValue() = 0;

    // True for the 21 codes the game server deals: 31-39, 51-59, 71, 81 and 91.
    static bool isValidMjValue(int nMjValue);
};
