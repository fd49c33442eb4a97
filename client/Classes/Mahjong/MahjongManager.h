// The common interface of the three hand managers. The room turns every server message about a
// seat into one call on that seat's manager, so that it can treat the three seats alike; each
// manager redraws from the complete seat state the server sends and holds no game rules.
//
// The seat state always comes as four containers in this order: the exposed melds
// ("form_mjs"), the standing hand ("hole_mjs"), the discards still on the table ("out_mjs")
// and one code per covered Liang Dao triplet ("gai_mjs").
#pragma once

#include "Mahjong/MahjongForm.h"

#include "engine/scene/Node.h"

#include <vector>

class MahjongIndicate;

// The seat's display state.
enum MahjongManagerStatus {
    MM_STATUS_NORMAL = 0,    // hand concealed
    MM_STATUS_LIANG_DAO = 1, // declared Liang Dao (or an opponent in a replay): hand face up
    MM_STATUS_OVER = 2,      // won, or an opponent at the end of the round: hand face up
};

class MahjongManager : public engine::Node {
public:
    virtual void onSetMMStatus(MahjongManagerStatus eStatus) = 0;
    virtual MahjongManagerStatus onGetMMStatus() = 0;
    virtual void onGameBegin() = 0;
    virtual void onGetInHandMj(std::vector<int>& vecInHandMjs) = 0;
    virtual void onRefreshMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                             std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) = 0;
    virtual void onPlayOutOneMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                                std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                                int nMjValue, MahjongIndicate* pIndicate) = 0;
    virtual void onGetOneMj(int nMjValue) = 0;
    virtual void onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                        std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                        int nMjValue) = 0;
    virtual void onBePenged(int nMjValue) = 0;
    virtual void onFangGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                            std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                            int nMjValue) = 0;
    virtual void onBeFangGanged(int nMjValue) = 0;
    virtual void onMingGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                            std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                            int nMjValue) = 0;
    virtual void onAnGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                          std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                          int nMjValue) = 0;
    virtual void onLiangDao(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                            std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) = 0;
    virtual void onZiMoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                          std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) = 0;
    virtual void onFangPaoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                             std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) = 0;
    virtual void onBeFangPaoHued(int nMjValue) = 0;
    virtual void onQiangGangHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                               std::vector<int>& vecPlayOutMjs,
                               std::vector<int>& vecCoveredMjs) = 0;
    virtual void onGameOver() = 0;
    // The room shows a replay; called once after creation.
    virtual void setPlayRecord() { m_bPlayRecord = true; }

    bool isPlayRecord() const { return m_bPlayRecord; }

private:
    bool m_bPlayRecord = false;
};
