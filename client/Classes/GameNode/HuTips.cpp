/*
 * Rebuilds the strip from scratch for each list of tile codes, placing the tiles at a fixed step
 * and then fitting the strip's width to the list.
 */
#include "GameNode/HuTips.h"

#include "Mahjong/MidDirMahjong.h"
#include "Utility/LogUtility.h"

#include "engine/layout/LayoutReader.h"
#include "engine/ui/ImageView.h"

namespace {

constexpr const char* kLayoutFile = "HuTipsNode.csb";

} // namespace

HuTips* HuTips::create() { return engine::createAutoreleased<HuTips>(); }

bool HuTips::init()
{
    if (!engine::Node::init()) return false;
    m_pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (m_pRoot == nullptr) return false;
    m_pStrip = dynamic_cast<engine::ui::ImageView*>(m_pRoot->getChildByName("iv_bg"));
    if (m_pStrip == nullptr) {
        TLOG_ERROR("%s has no image \"iv_bg\"", kLayoutFile);
        return false;
    }
    addChild(m_pRoot);
    setVisible(false);
    return true;
}

void HuTips::setTipsMj(std::vector<int>& codes)
{
    // The previous list's tiles go first, or the new ones would be drawn over them.
    m_pStrip->removeAllChildren();
    if (codes.empty()) {
        setVisible(false);
        return;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        MidDirMahjong* pTile = MidDirMahjong::create(MJ_STATUS_PLAY_OUT, codes[i]);
        // A tile that cannot be made leaves its place empty: later tiles keep their index, and the
        // width still counts it.
        if (pTile == nullptr) continue;
        pTile->setPosition(float(FIRST_TILE_X + TILE_STEP * int(i)), float(TILE_Y));
        m_pStrip->addChild(pTile);
    }
    // Three codes put tiles at x 72, 116 and 160 and make the strip 72 + 44 * 3 = 204 wide; its
    // height is kept.
    const float fWidth = float(FIRST_TILE_X + TILE_STEP * int(codes.size()));
    m_pStrip->setContentSize(engine::Size(fWidth, m_pStrip->getContentSize().height));
}
