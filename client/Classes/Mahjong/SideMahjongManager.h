// The hand of an opponent: a column of standing tiles (backs while concealed, faces once laid
// down or at the end of the round), an empty place that receives each drawn tile, the exposed
// melds in the same column and a grid of discards towards the middle of the table. The left and
// right seats are the same design mirrored; each subclass gives its geometry and lays out its
// column. Opponents take no input and send nothing.
//
// Every position is a tile's centre in table design units. The lists hold plain pointers into
// the manager's own node tree.
#pragma once

#include "Mahjong/MahjongManager.h"
#include "Mahjong/SideDirMahjong.h"

#include "engine/base/Vec2.h"

#include <vector>

class SideMahjongManager : public MahjongManager {
public:
    // Where one seat puts things.
    struct Seat {
        float fColumnX;
        bool bSlotFirst;               // the drawn-tile place heads the column (else it ends it)
        engine::Vec2 discardOrigin;    // discard 0
        float fDiscardLineStep;        // x from one line of twelve discards to the next
        float fDiscardStep;            // y from one discard to the next within a line
        int nZOrderSign;               // discards draw in this direction of their count
        float fEffectTilesX;           // the claimed tiles of an effect start here
        bool bDrawnFaceUpWhenLaidDown; // a draw into a laid-down hand shows its face at once
        bool bRevealSkipsEmptySlot;    // the end of the round reveals no empty slot
    };

    static constexpr float kColumnTopY = 570;

    void onSetMMStatus(MahjongManagerStatus eStatus) override { m_eStatus = eStatus; }
    MahjongManagerStatus onGetMMStatus() override { return m_eStatus; }
    void setPlayRecord() override;
    void onGameBegin() override;
    void onGetInHandMj(std::vector<int>& vecInHandMjs) override;
    void onRefreshMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                     std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onPlayOutOneMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                        std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                        int nMjValue, MahjongIndicate* pIndicate) override;
    void onGetOneMj(int nMjValue) override;
    void onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                int nMjValue) override;
    void onBePenged(int nMjValue) override { removeLastPlayOutMj(nMjValue); }
    void onFangGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                    std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                    int nMjValue) override;
    void onBeFangGanged(int nMjValue) override { removeLastPlayOutMj(nMjValue); }
    void onMingGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                    std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                    int nMjValue) override;
    void onAnGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                  std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                  int nMjValue) override;
    void onLiangDao(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                    std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onZiMoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                  std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onFangPaoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                     std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onBeFangPaoHued(int nMjValue) override { removeLastPlayOutMj(nMjValue); }
    void onQiangGangHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                       std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onGameOver() override;

    // The drawing steps of the column and the discards.
    virtual void refreshInHandMj(std::vector<int>& vecInHandMjs,
                                 std::vector<int>& vecCoveredMjs) = 0;
    virtual void refreshShowOutMj(std::vector<MahjongForm>& vecForms) = 0;
    void refreshPlayOutMj(std::vector<int>& vecPlayOutMjs);
    void showInHandMj();
    void coverMjAction();

    const std::vector<SideDirMahjong*>& getInHandMjs() const { return m_vecInHandMjs; }
    const std::vector<SideDirMahjong*>& getPlayOutMjs() const { return m_vecPlayOutMjs; }
    const std::vector<SideDirMahjong*>& getShowOutMjs() const { return m_vecShowOutMjs; }
    int getPlayOutCount() const { return m_nPlayOutCount; }
    engine::Vec2 playOutPlace(int nIndex) const;

protected:
    explicit SideMahjongManager(const Seat& seat) : m_seat(seat) {}

    virtual SideDirMahjong* makeTile(MJ_STATUS eStatus, int nMjValue) = 0;
    SideDirMahjong* addTile(MJ_STATUS eStatus, int nMjValue, float fY);
    // Standing tiles lie face up once the hand is laid down or the round is over.
    float handSpacing() const;
    MJ_STATUS handStatus() const;
    // The drawn-tile place, or null in an empty column.
    SideDirMahjong* slot() const;

    const Seat& m_seat;
    std::vector<SideDirMahjong*> m_vecInHandMjs;
    std::vector<SideDirMahjong*> m_vecPlayOutMjs;
    std::vector<SideDirMahjong*> m_vecShowOutMjs;
    int m_nDealProgress = 0;
    int m_nPlayOutCount = 0;
    float m_fColumnTopY = kColumnTopY;
    MahjongManagerStatus m_eStatus = MM_STATUS_NORMAL;
    std::vector<MahjongForm> m_vecLastForms;

private:
    // Melds and column in the seat's own order.
    void redrawColumn(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                      std::vector<int>& vecCoveredMjs);
    void gang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
              std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs, int nMjValue);
    void Hu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
            std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs);
    void removeLastPlayOutMj(int nMjValue);
    std::vector<SideDirMahjong*> dealOrder() const;
};
