/*
 * Draws a side opponent's tile as one image whose frame follows from the status and, when face up,
 * from the code. init, changeStatus and setMjValue store their values first and then call
 * changeTexture, which gets the frame from frameName and shows it, or removes the image. The frame
 * names come from the subclass through m_names.
 */
#include "Mahjong/SideDirMahjong.h"

#include "Mahjong/MahjongImage.h"
#include "Utility/LogUtility.h"

#include <cstdio>

namespace {

constexpr const char* kCoveredFrame = "left_right_covered.png";

} // namespace

bool SideDirMahjong::init(MJ_STATUS eStatus, int nMjValue)
{
    if (!Mahjong::init(eStatus, nMjValue)) return false;
    m_eStatus = eStatus;
    m_nMjValue = nMjValue;
    changeTexture();
    return true;
}

void SideDirMahjong::changeStatus(MJ_STATUS eStatus)
{
    m_eStatus = eStatus;
    changeTexture();
}

void SideDirMahjong::setMjValue(int nMjValue)
{
    m_nMjValue = nMjValue;
    changeTexture();
}

void SideDirMahjong::changeTexture()
{
    if (m_eStatus == MJ_STATUS_NONE) {
        // Only the image goes; the code is kept, so a later changeStatus can draw the tile again.
        MahjongImage::remove(m_pImage);
        return;
    }
    char szFrame[MahjongImage::kFrameNameSize];
    if (frameName(szFrame, sizeof(szFrame))) MahjongImage::show(this, m_pImage, szFrame, false);
}

// Backs and covered tiles never look at the code; a face-up tile with an unknown code keeps
// whatever it showed before.
bool SideDirMahjong::frameName(char* pBuf, std::size_t nSize) const
{
    switch (m_eStatus) {
    case MJ_STATUS_IN_HAND:
        std::snprintf(pBuf, nSize, "%s", m_names.m_pInHandFrame);
        return true;
    case MJ_STATUS_SHOW_OUT:
    case MJ_STATUS_PLAY_OUT:
        if (!isValidMjValue(m_nMjValue)) {
            TLOG_ERROR("##################  %s get a invalid mj : %d", m_names.m_pClassName,
                       m_nMjValue);
            return false;
        }
        // The format must take exactly one int: a valid code 5 turns right_playout_%d.png into
        // right_playout_5.png.
        std::snprintf(pBuf, nSize, m_names.m_pFaceUpFormat, m_nMjValue);
        return true;
    case MJ_STATUS_COVERED:
        std::snprintf(pBuf, nSize, "%s", kCoveredFrame);
        return true;
    case MJ_STATUS_NONE:
        break;
    }
    return false;
}
