/*
 * Creates the local hand's tiles and places them: melds from the left, then the standing row, and
 * the discards in rows of twelve. The refresh methods throw away the old tiles and rebuild from
 * lists of values. refreshShowOutMj has to run before refreshInHandMj, because the width of the
 * melds decides where the row starts.
 */
#include "Mahjong/MidMahjongLayout.h"

#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"

#include <algorithm>

using namespace MidMahjongLayout;

float MidMahjongLayout::dropStartY() { return MahjongTable::visibleCentre().y - 63; }

// Returns null if the tile cannot be created. The tile is put on the table but in no list; that is
// left to the caller.
MidDirMahjong* MidMahjongManager::addTile(MJ_STATUS eStatus, int nMjValue, const engine::Vec2& at)
{
    MidDirMahjong* pTile = MidDirMahjong::create(eStatus, nMjValue);
    if (!pTile) return nullptr;
    pTile->setPosition(at);
    pTile->setCascadeOpacityEnabled(true);
    addChild(pTile, kStandingZOrder);
    return pTile;
}

void MidMahjongManager::sortInHandMj()
{
    std::sort(m_vecInHandMjs.begin(), m_vecInHandMjs.end(), MahjongComp);
}

void MidMahjongManager::refreshShowOutMj(std::vector<MahjongForm>& vecForms)
{
    MahjongTable::removeAll(m_vecShowOutMjs);
    float fX = kMeldStartX;
    for (const MahjongForm& form : vecForms) {
        // A meld takes three steps and a gap of 3, so the first starts at 31 and the second at 31
        // + 246 + 3 = 280.
        for (int k = 0; k < 3; ++k, fX += kStep)
            if (MidDirMahjong* pTile =
                    addTile(MJ_STATUS_SHOW_OUT, form.mjValue, engine::Vec2(fX, kRowY)))
                m_vecShowOutMjs.push_back(pTile);
        if (form.zuType == 1 || form.zuType == 2 || form.zuType == 3) {
            const MJ_STATUS eTop = form.zuType == 3 ? MJ_STATUS_COVERED : MJ_STATUS_SHOW_OUT;
            // fX already stands past the third tile, so two steps back is the middle one: 277 -
            // 164 = 113, which is 31 + 82.
            if (MidDirMahjong* pTile =
                    addTile(eTop, form.mjValue, engine::Vec2(fX - 2 * kStep, kGangTopY)))
                m_vecShowOutMjs.push_back(pTile);
        }
        fX += 3;
    }
    m_nInHandStartX = static_cast<int>(fX) + 10;
}

void MidMahjongManager::refreshInHandMj(std::vector<int>& vecCoveredMjs,
                                        std::vector<int>& vecInHandMjs)
{
    // Has to precede the removal, while the old list can still be compared with the kept pointers.
    forgetRemovedTiles(m_vecInHandMjs);
    MahjongTable::removeAll(m_vecInHandMjs);
    const MJ_STATUS eStatus =
        m_eStatus == MM_STATUS_NORMAL ? MJ_STATUS_IN_HAND : MJ_STATUS_SHOW_OUT;
    int k = 0;
    auto place = [this, &k, eStatus](int nMjValue, std::uint8_t nOpacity) {
        MidDirMahjong* pTile =
            addTile(eStatus, nMjValue, engine::Vec2(m_nInHandStartX + kStep * k++, kRowY));
        if (!pTile) return;
        pTile->setOpacity(nOpacity);
        m_vecInHandMjs.push_back(pTile);
    };
    // One covered value stands for three tiles: covered 4 with 7 and 8 in hand gives 4, 4, 4, 7,
    // 8.
    for (int nMjValue : vecCoveredMjs)
        for (int n = 0; n < 3; ++n) place(nMjValue, kCoveredOpacity);
    for (int nMjValue : vecInHandMjs) place(nMjValue, 255);
}

engine::Vec2 MidMahjongManager::playOutPlace(int nIndex)
{
    // Index 14 is column 2 of the second row: (410 + 76, 165 + 42) = (486, 207).
    return engine::Vec2(410 + 38 * (nIndex % 12), 165 + 42 * (nIndex / 12));
}

// Later tiles of a row draw in front and higher rows behind. The largest value is 11, below the
// standing tiles' 20.
int MidMahjongManager::playOutZOrder(int nIndex) { return nIndex % 12 - nIndex / 12; }

void MidMahjongManager::refreshPlayOutMj(std::vector<int>& vecPlayOutMjs)
{
    forgetRemovedTiles(m_vecPlayOutMjs);
    MahjongTable::removeAll(m_vecPlayOutMjs);
    m_nPlayOutCount = 0;
    for (int nMjValue : vecPlayOutMjs) {
        MidDirMahjong* pTile = addTile(MJ_STATUS_PLAY_OUT, nMjValue, playOutPlace(m_nPlayOutCount));
        if (pTile) {
            pTile->setLocalZOrder(playOutZOrder(m_nPlayOutCount));
            m_vecPlayOutMjs.push_back(pTile);
        }
        ++m_nPlayOutCount;
    }
}

// Gives -1 for a tile outside the row, such as the separate drawn tile or one already played.
int MidMahjongManager::indexInHand(const MidDirMahjong* pTile) const
{
    auto it = std::find(m_vecInHandMjs.begin(), m_vecInHandMjs.end(), pTile);
    return it == m_vecInHandMjs.end() ? -1 : static_cast<int>(it - m_vecInHandMjs.begin());
}
