// A tile of the opponent on the right.
#pragma once

#include "Mahjong/SideDirMahjong.h"

class RightDirMahjong : public SideDirMahjong {
public:
    static RightDirMahjong* create(MJ_STATUS eStatus, int nMjValue);

protected:
    RightDirMahjong();

private:
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
