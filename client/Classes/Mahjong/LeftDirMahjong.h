// A tile of the opponent on the left.
#pragma once

#include "Mahjong/SideDirMahjong.h"

class LeftDirMahjong : public SideDirMahjong {
public:
    static LeftDirMahjong* create(MJ_STATUS eStatus, int nMjValue);

protected:
    LeftDirMahjong();

private:
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
