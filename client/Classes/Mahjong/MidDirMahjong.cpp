/*
 * Keeps a bottom-seat tile's picture in step with its state and code: init and both setters store
 * the new value and then call changeTexture, which asks frameName for the frame and resizes the
 * node.
 */
#include "Mahjong/MidDirMahjong.h"

#include "Mahjong/MahjongImage.h"

#include "engine/render/Sprite.h"

#include <cstdio>

MidDirMahjong* MidDirMahjong::create(MJ_STATUS eStatus, int nMjValue)
{
    return engine::createAutoreleased<MidDirMahjong>(eStatus, nMjValue);
}

bool MidDirMahjong::init(MJ_STATUS eStatus, int nMjValue)
{
    if (!Mahjong::init(eStatus, nMjValue)) return false;
    m_eStatus = eStatus;
    m_nMjValue = nMjValue;
    changeTexture();
    return true;
}

void MidDirMahjong::changeStatus(MJ_STATUS eStatus)
{
    m_eStatus = eStatus;
    changeTexture();
}

void MidDirMahjong::setMjValue(int nMjValue)
{
    m_nMjValue = nMjValue;
    changeTexture();
}

// The local seat never shows a tile it does not know, not even face down: an unknown code
// leaves the tile exactly as it is.
void MidDirMahjong::changeTexture()
{
    if (!isValidMjValue(m_nMjValue)) return;
    if (m_eStatus == MJ_STATUS_NONE) {
        MahjongImage::remove(m_pImage);
    } else {
        char szFrame[MahjongImage::kFrameNameSize];
        if (frameName(szFrame, sizeof(szFrame))) MahjongImage::show(this, m_pImage, szFrame, true);
    }
    // Without an image the size falls to zero, leaving the tile no area to hit.
    setContentSize(m_pImage ? m_pImage->getContentSize() : engine::Size());
}

// The code is part of the name, so code 5 in the hand gives "mid_in_hand_5.png"; a covered tile
// has one shared back for all codes.
bool MidDirMahjong::frameName(char* pBuf, std::size_t nSize) const
{
    switch (m_eStatus) {
    case MJ_STATUS_IN_HAND:
        std::snprintf(pBuf, nSize, "mid_in_hand_%d.png", m_nMjValue);
        return true;
    case MJ_STATUS_SHOW_OUT:
        std::snprintf(pBuf, nSize, "mid_show_out_%d.png", m_nMjValue);
        return true;
    case MJ_STATUS_PLAY_OUT:
        std::snprintf(pBuf, nSize, "mid_playout_%d.png", m_nMjValue);
        return true;
    case MJ_STATUS_COVERED:
        std::snprintf(pBuf, nSize, "%s", "mid_covered.png");
        return true;
    case MJ_STATUS_NONE:
        break;
    }
    return false;
}

// Equal codes compare false both ways, as std::sort requires; neither pointer may be null.
bool MahjongComp(const MidDirMahjong* pA, const MidDirMahjong* pB)
{
    return pA->getMahjongValue() < pB->getMahjongValue();
}
