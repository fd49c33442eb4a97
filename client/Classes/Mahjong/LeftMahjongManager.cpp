#include "Mahjong/LeftMahjongManager.h"

#include "Mahjong/LeftDirMahjong.h"
#include "Mahjong/MahjongTable.h"

namespace {

const SideMahjongManager::Seat kLeftSeat{
    200,                    // column x
    false,                  // the drawn tile ends the column
    engine::Vec2(250, 560), // discard 0
    44,                     // next line to the right
    -25,                    // downwards within a line
    1,                      // later discards draw above earlier ones
    340,                    // claimed tiles of an effect
    false,                  // a laid-down hand still draws a back
    false,                  // the end of the round reveals every entry
};

constexpr float kMeldStep = 25;

} // namespace

LeftMahjongManager* LeftMahjongManager::create()
{
    return engine::createAutoreleased<LeftMahjongManager>();
}

LeftMahjongManager::LeftMahjongManager() : SideMahjongManager(kLeftSeat) {}

SideDirMahjong* LeftMahjongManager::makeTile(MJ_STATUS eStatus, int nMjValue)
{
    return LeftDirMahjong::create(eStatus, nMjValue);
}

// Melds from the top down, oldest first; the hand starts 30 below them.
void LeftMahjongManager::refreshShowOutMj(std::vector<MahjongForm>& vecForms)
{
    MahjongTable::removeAll(m_vecShowOutMjs);
    m_vecLastForms = vecForms;
    m_fColumnTopY = kColumnTopY;
    for (const MahjongForm& form : m_vecLastForms) {
        for (int k = 0; k < 3; ++k, m_fColumnTopY -= kMeldStep)
            if (SideDirMahjong* pTile = addTile(MJ_STATUS_SHOW_OUT, form.mjValue, m_fColumnTopY))
                m_vecShowOutMjs.push_back(pTile);
        if (form.zuType == 1 || form.zuType == 2 || form.zuType == 3) {
            const MJ_STATUS eTop = form.zuType == 3 ? MJ_STATUS_COVERED : MJ_STATUS_SHOW_OUT;
            if (SideDirMahjong* pTile = addTile(eTop, form.mjValue, m_fColumnTopY + 65))
                m_vecShowOutMjs.push_back(pTile);
        }
        m_fColumnTopY -= 10;
    }
    if (!m_vecLastForms.empty()) m_fColumnTopY -= 30;
}

// Covered triplets, the hand in the given order, then the empty place of the next draw.
void LeftMahjongManager::refreshInHandMj(std::vector<int>& vecInHandMjs,
                                         std::vector<int>& vecCoveredMjs)
{
    MahjongTable::removeAll(m_vecInHandMjs);
    const float fSpacing = handSpacing();
    int k = 0;
    auto place = [this, &k, fSpacing](MJ_STATUS eStatus, int nMjValue) {
        if (SideDirMahjong* pTile = addTile(eStatus, nMjValue, m_fColumnTopY - fSpacing * k))
            m_vecInHandMjs.push_back(pTile);
        ++k;
    };
    for (int nMjValue : vecCoveredMjs)
        for (int n = 0; n < 3; ++n) place(MJ_STATUS_COVERED, nMjValue);
    for (int nMjValue : vecInHandMjs) place(handStatus(), nMjValue);
    if (vecInHandMjs.size() % 3 != 2) place(MJ_STATUS_NONE, 0);
}
