#include "Mahjong/RightMahjongManager.h"

#include "Mahjong/MahjongTable.h"
#include "Mahjong/RightDirMahjong.h"

namespace {

const SideMahjongManager::Seat kRightSeat{
    1050,                    // column x
    true,                    // the drawn tile heads the column
    engine::Vec2(1000, 250), // discard 0
    -44,                     // next line to the left
    25,                      // upwards within a line
    -1,                      // later discards draw below earlier ones
    694,                     // claimed tiles of an effect
    true,                    // a draw into a laid-down hand shows its face
    true,                    // the end of the round reveals no empty slot
};

constexpr float kMeldStep = 25;

} // namespace

RightMahjongManager* RightMahjongManager::create()
{
    return engine::createAutoreleased<RightMahjongManager>();
}

RightMahjongManager::RightMahjongManager() : SideMahjongManager(kRightSeat) {}

SideDirMahjong* RightMahjongManager::makeTile(MJ_STATUS eStatus, int nMjValue)
{
    return RightDirMahjong::create(eStatus, nMjValue);
}

// The empty place of the next draw on top, then the hand and the covered triplets, both from
// their last code up; the melds follow below.
void RightMahjongManager::refreshInHandMj(std::vector<int>& vecInHandMjs,
                                          std::vector<int>& vecCoveredMjs)
{
    MahjongTable::removeAll(m_vecInHandMjs);
    const float fSpacing = handSpacing();
    const float fFirstY = kColumnTopY - fSpacing;
    int k = 0;
    if (vecInHandMjs.size() % 3 != 2) {
        if (SideDirMahjong* pSlot = addTile(MJ_STATUS_NONE, 0, kColumnTopY))
            m_vecInHandMjs.push_back(pSlot);
        k = 1;
    }
    auto place = [this, &k, fSpacing, fFirstY](MJ_STATUS eStatus, int nMjValue) {
        if (SideDirMahjong* pTile = addTile(eStatus, nMjValue, fFirstY - fSpacing * k))
            m_vecInHandMjs.push_back(pTile);
        ++k;
    };
    for (auto it = vecInHandMjs.rbegin(); it != vecInHandMjs.rend(); ++it) place(handStatus(), *it);
    for (auto it = vecCoveredMjs.rbegin(); it != vecCoveredMjs.rend(); ++it)
        for (int n = 0; n < 3; ++n) place(MJ_STATUS_COVERED, *it);
    m_fColumnTopY =
        fFirstY - fSpacing * static_cast<float>(3 * vecCoveredMjs.size() + vecInHandMjs.size());
}

// Below the hand, the newest meld first.
void RightMahjongManager::refreshShowOutMj(std::vector<MahjongForm>& vecForms)
{
    MahjongTable::removeAll(m_vecShowOutMjs);
    m_vecLastForms = vecForms;
    if (!m_vecLastForms.empty()) m_fColumnTopY -= 30;
    for (auto it = m_vecLastForms.rbegin(); it != m_vecLastForms.rend(); ++it) {
        m_fColumnTopY -= 10;
        for (int k = 0; k < 3; ++k, m_fColumnTopY -= kMeldStep)
            if (SideDirMahjong* pTile = addTile(MJ_STATUS_SHOW_OUT, it->mjValue, m_fColumnTopY))
                m_vecShowOutMjs.push_back(pTile);
        if (it->zuType == 1 || it->zuType == 2 || it->zuType == 3) {
            const MJ_STATUS eTop = it->zuType == 3 ? MJ_STATUS_COVERED : MJ_STATUS_SHOW_OUT;
            if (SideDirMahjong* pTile = addTile(eTop, it->mjValue, m_fColumnTopY + 65))
                m_vecShowOutMjs.push_back(pTile);
        }
    }
}
