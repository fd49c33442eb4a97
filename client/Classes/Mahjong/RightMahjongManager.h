// The opponent on the right: the column at x 1050 with the drawn tile on top, the hand below it
// and the melds below the hand; discards in lines of twelve upwards, new lines to the left.
#pragma once

#include "Mahjong/SideMahjongManager.h"

class RightMahjongManager : public SideMahjongManager {
public:
    static RightMahjongManager* create();

    void refreshInHandMj(std::vector<int>& vecInHandMjs, std::vector<int>& vecCoveredMjs) override;
    void refreshShowOutMj(std::vector<MahjongForm>& vecForms) override;

protected:
    RightMahjongManager();
    SideDirMahjong* makeTile(MJ_STATUS eStatus, int nMjValue) override;

private:
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
