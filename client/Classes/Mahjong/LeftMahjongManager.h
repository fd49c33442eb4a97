// The opponent on the left: the column at x 200 from the top down, melds above the hand, the
// drawn tile below it, discards in lines of twelve downwards, new lines to the right.
#pragma once

#include "Mahjong/SideMahjongManager.h"

class LeftMahjongManager : public SideMahjongManager {
public:
    static LeftMahjongManager* create();

    void refreshInHandMj(std::vector<int>& vecInHandMjs, std::vector<int>& vecCoveredMjs) override;
    void refreshShowOutMj(std::vector<MahjongForm>& vecForms) override;

protected:
    LeftMahjongManager();
    SideDirMahjong* makeTile(MJ_STATUS eStatus, int nMjValue) override;

private:
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
