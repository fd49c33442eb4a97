/*
 * Lays the hint out as one row on a coloured bar and puts a separate mark over the raised tile.
 * show() empties the content node and refills it from left to right: addLabel and addTiles take
 * the x where the next item starts and return the x after it, so the bar's width follows from the
 * last value. The bar, the content node and the mark are made once in init() and reused. Texts
 * arrive as GB2312 and become UTF-8 just before a label is made.
 */
#include "Layer/Room/DiscardHintStrip.h"

#include "Layer/Room/HintTexts.h"
#include "Mahjong/MidDirMahjong.h"
#include "Utility/StringUtility.h"

#include "engine/render/Label.h"
#include "engine/scene/LayerColor.h"

#include <cstdio>

namespace {

constexpr float kHeight = 64;
constexpr float kPadding = 12;
constexpr float kGap = 10;
constexpr float kTitleSize = 24;
constexpr float kCountSize = 20;
constexpr float kMarkSize = 20;
const engine::Color4B kStripColour(20, 28, 24, 200);
const engine::Color4B kTitleColour(255, 232, 160, 255);
const engine::Color4B kCountColour(235, 235, 235, 255);
const engine::Color4B kNoneLeftColour(150, 150, 150, 255);
const engine::Color4B kWarningColour(255, 70, 60, 255);
const engine::Color4B kMarkColour(255, 170, 40, 255);

// The format has to take exactly one int. The result is cut at 31 bytes plus the closing zero, so
// a longer text loses its end.
std::string format(const char* pGbkFormat, int nValue)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), pGbkFormat, nValue);
    return szText;
}

} // namespace

DiscardHintStrip* DiscardHintStrip::create()
{
    return engine::createAutoreleased<DiscardHintStrip>();
}

bool DiscardHintStrip::init()
{
    if (!engine::Node::init()) return false;
    // The bar starts with no width; show() widens it to fit the row.
    m_pBackground = engine::LayerColor::create(kStripColour, 0, kHeight);
    m_pContent = engine::Node::create();
    m_pMark = engine::Label::createWithSystemFont(
        StringUtility::GB2312ToUtf8(HintTexts::kBetterDiscard), "Arial", kMarkSize);
    if (m_pBackground == nullptr || m_pContent == nullptr || m_pMark == nullptr) return false;
    m_pBackground->setPosition(kLeftX, kBottomY);
    m_pBackground->addChild(m_pContent);
    m_pMark->setTextColor(kMarkColour);
    m_pMark->setAnchorPoint(engine::Vec2(0.5f, 0));
    addChild(m_pBackground);
    addChild(m_pMark);
    hide();
    return true;
}

void DiscardHintStrip::show(const DiscardAdvice& advice, const engine::Vec2& raisedTop)
{
    m_pContent->removeAllChildren();
    float fX = kPadding;
    if (advice.bDealsIn) fX = addLabel(HintTexts::kDealsIn, fX, kWarningColour, kTitleSize);
    const std::string strTitle = advice.nShanten == 0
        ? std::string(HintTexts::kReady)
        : format(HintTexts::kShantenFormat, advice.nShanten);
    fX = addLabel(strTitle, fX, kTitleColour, kTitleSize);
    fX = addTiles(advice, fX);
    // Each placed label leaves kGap behind it, which is taken back before the right padding goes
    // on. A single title 60 wide ends at 12 + 60 + 10 = 82, and the bar becomes 82 - 10 + 12 = 84
    // wide.
    m_pBackground->changeWidth(fX - kGap + kPadding);
    m_pBackground->setVisible(true);
    m_pMark->setPosition(raisedTop);
    m_pMark->setVisible(advice.bBetterElsewhere);
    setVisible(true);
}

void DiscardHintStrip::hide()
{
    setVisible(false);
    // The mark needs its own flag cleared because texts() asks the mark, not the strip, whether it
    // is visible. The row itself stays in the content node until the next show().
    m_pMark->setVisible(false);
}

float DiscardHintStrip::addLabel(const std::string& strGbk, float fX, const engine::Color4B& colour,
                                 float fSize)
{
    engine::Label* pLabel = engine::Label::createWithSystemFont(
        StringUtility::GB2312ToUtf8(strGbk.c_str()), "Arial", fSize);
    // A label that cannot be made takes up no room: the next item starts at the same x.
    if (pLabel == nullptr) return fX;
    pLabel->setTextColor(colour);
    pLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    pLabel->setPosition(fX, kHeight / 2);
    m_pContent->addChild(pLabel);
    return fX + pLabel->getContentSize().width + kGap;
}

float DiscardHintStrip::addTiles(const DiscardAdvice& advice, float fX)
{
    for (const UsefulTile& tile : advice.vecTiles) {
        MidDirMahjong* pTile = MidDirMahjong::create(MJ_STATUS_PLAY_OUT, tile.nCode);
        if (pTile == nullptr) continue;
        pTile->setPosition(fX, (kHeight - pTile->getContentSize().height) / 2);
        m_pContent->addChild(pTile);
        fX += pTile->getContentSize().width + 2;
        // The count follows its tile after a gap of 2 and turns grey at 0, when no copy is left
        // unseen.
        fX = addLabel(format(HintTexts::kUnseenFormat, tile.nUnseen), fX,
                      tile.nUnseen == 0 ? kNoneLeftColour : kCountColour, kCountSize);
    }
    return fX;
}

std::vector<std::string> DiscardHintStrip::texts() const
{
    std::vector<std::string> vecTexts;
    for (const engine::Node* pChild : m_pContent->getChildren())
        if (const auto* pLabel = dynamic_cast<const engine::Label*>(pChild))
            vecTexts.push_back(pLabel->getString());
        else if (auto* pTile = dynamic_cast<const MidDirMahjong*>(pChild))
            vecTexts.push_back(std::to_string(pTile->getMahjongValue()));
    if (m_pMark->isVisible()) vecTexts.push_back(m_pMark->getString());
    return vecTexts;
}
