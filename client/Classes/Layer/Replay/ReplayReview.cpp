/*
 * Passes each replayed message to the discard review and shows its verdicts on the table. A judged
 * discard gets a small text pill on the newest tile of the local player's discards, and the round
 * end brings a toast with the totals. The room must have shown the message first, since the mark
 * is hung on a tile that is already there.
 */
#include "Layer/Replay/ReplayReview.h"

#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Replay/ReviewTexts.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/render/Label.h"
#include "engine/scene/LayerColor.h"

#include <cstdio>

namespace {

constexpr const char* kMarkName = "review_mark";
constexpr float kMarkSize = 16;
const engine::Color4B kBestColour(110, 230, 120, 255);
const engine::Color4B kGivenUpColour(255, 180, 60, 255);
const engine::Color4B kSlowerColour(255, 90, 80, 255);
const engine::Color4B kPillColour(20, 28, 24, 210);
constexpr float kPillPadding = 4;

} // namespace

ReplayReview::ReplayReview(GameBaseLayer& room, MidMahjongManager& mine, int nLocalUid)
    : m_room(room), m_mine(mine), m_review(nLocalUid)
{
}

void ReplayReview::onPlayed(const Json::Value& msg)
{
    if (const std::optional<DiscardMark> mark = m_review.take(msg)) markLastDiscard(*mark);
    // No summary without a seated local player or a judged discard, which avoids a "0 of 0" toast.
    if (RoomJson::intMember(msg, "cmd") != TcpCmd::SRV_GAME_END || !m_review.seated() ||
        m_review.reviewed() == 0)
        return;
    // Enough room: two ten-digit counts with the GBK text and the closing zero take 34 bytes.
    char szSummary[64];
    std::snprintf(szSummary, sizeof(szSummary), ReviewTexts::kReviewSummary, m_review.reviewed(),
                  m_review.best());
    m_room.toast(StringUtility::GB2312ToUtf8(szSummary).c_str(), GameBaseLayer::TOAST_INFO);
}

void ReplayReview::markLastDiscard(const DiscardMark& mark)
{
    const std::vector<MidDirMahjong*>& vecOut = m_mine.getPlayOutMjs();
    // The newest tile must be the one that was judged; otherwise the mark would land on a
    // different discard.
    if (vecOut.empty() || vecOut.back()->getMjValue() != mark.nDiscard) return;
    // The default text, "-4" for four tiles given up; a best or slower verdict replaces it, and
    // best goes first.
    std::string strText = "-" + std::to_string(mark.nGivenUp);
    engine::Color4B colour = kGivenUpColour;
    if (mark.bBest) {
        strText = StringUtility::GB2312ToUtf8(ReviewTexts::kBestMark);
        colour = kBestColour;
    } else if (mark.bSlower) {
        strText = StringUtility::GB2312ToUtf8(ReviewTexts::kSlowerMark);
        colour = kSlowerColour;
    }
    engine::Label* pText = engine::Label::createWithSystemFont(strText, "Arial", kMarkSize);
    // The tile may still be flying with its standing face; the mark goes over the top edge of
    // its discard face as it will lie, on a dark pill that reads on any tile.
    MidDirMahjong* pLanded = MidDirMahjong::create(MJ_STATUS_PLAY_OUT, mark.nDiscard);
    // pLanded is only measured and never joins the scene.
    if (pText == nullptr || pLanded == nullptr) return;
    const engine::Size landed = pLanded->getContentSize();
    const engine::Size text = pText->getContentSize();
    engine::LayerColor* pMark =
        engine::LayerColor::create(kPillColour, text.width + 2 * kPillPadding, text.height);
    if (pMark == nullptr) return;
    pText->setTextColor(colour);
    pText->setAnchorPoint(engine::Vec2(0, 0));
    pText->setPosition(kPillPadding, 0);
    pMark->addChild(pText);
    pMark->setName(kMarkName);
    // Centred across, with its middle on the tile's top edge: a pill 24 wide and 16 high on a 40
    // by 60 tile goes to (8, 52).
    pMark->setPosition((landed.width - pMark->getContentSize().width) / 2,
                       landed.height - text.height / 2);
    vecOut.back()->addChild(pMark, 1);
}
