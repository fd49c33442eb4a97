// What the player chose on the operation board. The table implements it and turns each
// choice into a request to the game server, or into a tile pick in the local hand.
#pragma once

#include "Mahjong/LiangDaoSelection.h"

#include <vector>

class IOpearte {
public:
    virtual ~IOpearte() = default;

    virtual void onSelectPengOperation() = 0;
    // code: the drawn tile.
    virtual void onSelectZiMoHuOperation(int code) = 0;
    virtual void onSelectFangPaoHuOperation() = 0;
    virtual void onSelectQiangGangHuOperation(int code) = 0;
    virtual void onSelectLiangOperation(std::vector<LiangDaoSelection>& choices) = 0;
    virtual void onSelectFangGangOperation() = 0;
    // code: the drawn tile, added to an exposed peng.
    virtual void onSelectMingGangOperation(int code) = 0;
    // One code: that concealed gang; more: the player picks one in the hand.
    virtual void onSelectAnGangOperation(std::vector<int>& codes) = 0;
    // options: the offer's option bits (OperateBoard::OPT_...).
    virtual void onSelectPassOperation(int options) = 0;
    // An after-draw or after-peng offer withdrew what the board showed: the hand may play.
    virtual void onNoOperation() = 0;
};
