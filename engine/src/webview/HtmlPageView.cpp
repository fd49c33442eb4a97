/*
 * Lays out a parsed page as a column of labels and tappable lines. addBlock() turns each block
 * into one or more rows, each paired with the gap below it, and buildHtmlPageView() first adds up
 * their heights and then places them from the top down. The two passes are needed because y grows
 * upwards, so the top is not known until the total height is.
 */
#include "HtmlPageView.h"

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr float MARGIN = 24.0f;
constexpr float BLOCK_GAP = 12.0f;
const char* const FONT = "Arial";
const Color4B TEXT_COLOR(40, 40, 40, 255);
const Color4B LINK_COLOR(30, 90, 200, 255);

float fontSizeFor(const HtmlBlock& block)
{
    // Indexed by level - 1, with the level clamped first so that one outside 1 to 6 cannot read
    // past the table.
    static const float s_fHeadingSizes[] = {40.0f, 34.0f, 30.0f, 28.0f, 26.0f, 26.0f};
    if (block.eKind == HtmlBlock::Kind::Heading)
        return s_fHeadingSizes[std::clamp(block.nLevel, 1, 6) - 1];
    return 24.0f;
}

Label* makeLabel(const std::string& strText, float fSize, float fWidth, const Color4B& color)
{
    Label* pLabel = Label::createWithSystemFont(strText, FONT, fSize, Size(fWidth, 0.0f));
    if (pLabel) {
        pLabel->setTextColor(color);
        // The anchor is the top left corner, so a row's position is where its top edge goes.
        pLabel->setAnchorPoint(Vec2(0.0f, 1.0f));
    }
    return pLabel;
}

// A label that follows its link when tapped.
Node* makeLinkLine(const std::string& strText, const std::string& strHref, float fWidth,
                   const LinkHandler& onLink)
{
    Label* pLabel = makeLabel(strText, 24.0f, fWidth, LINK_COLOR);
    ui::Widget* pButton = ui::Widget::create();
    // Null tells buildHtmlPageView() to leave the row out.
    if (!pLabel || !pButton) return nullptr;
    pButton->setAnchorPoint(Vec2(0.0f, 1.0f));
    pButton->setContentSize(pLabel->getContentSize());
    // The label hangs from its top edge, so placing it at the full height makes it fill the button
    // exactly.
    pLabel->setPosition(0.0f, pLabel->getContentSize().height);
    pButton->addChild(pLabel);
    pButton->setTouchEnabled(true);
    pButton->setSwallowTouches(false);
    // The handler and target are captured by value because the click comes long after this call
    // has returned.
    pButton->addClickEventListener([onLink, strHref](Ref*) { onLink(strHref); });
    return pButton;
}

// True when a single link covers the whole text; such a block becomes one tappable line instead of
// a text with the link repeated under it.
bool isOnlyALink(const HtmlBlock& block)
{
    return block.vecLinks.size() == 1 && block.vecLinks[0].nStart == 0 &&
        block.vecLinks[0].nLength == block.strText.size();
}

void addBlock(std::vector<std::pair<Node*, float>>& vecRows, const HtmlBlock& block, float fWidth,
              const LinkHandler& onLink)
{
    std::string strText =
        block.eKind == HtmlBlock::Kind::ListItem ? "\xE2\x80\xA2 " + block.strText : block.strText;
    if (isOnlyALink(block)) {
        vecRows.emplace_back(makeLinkLine(strText, block.vecLinks[0].strHref, fWidth, onLink),
                             BLOCK_GAP);
        return;
    }
    vecRows.emplace_back(makeLabel(strText, fontSizeFor(block), fWidth, TEXT_COLOR), BLOCK_GAP);
    for (const HtmlLink& link : block.vecLinks) {
        // Offsets refer to block.strText, not to strText, which for a list item is shifted by the
        // four bytes of the bullet and its space.
        std::string strLinkText = "\xE2\x80\xBA " + block.strText.substr(link.nStart, link.nLength);
        vecRows.emplace_back(makeLinkLine(strLinkText, link.strHref, fWidth, onLink),
                             BLOCK_GAP / 2);
    }
}

} // namespace

float buildHtmlPageView(Node* pContainer, const HtmlPage& page, float fWidth, float fMinHeight,
                        const LinkHandler& onLink)
{
    // Keeps the column at least one unit wide when the view is narrower than its two margins.
    float fColumn = std::max(1.0f, fWidth - 2 * MARGIN);
    std::vector<std::pair<Node*, float>> vecRows;
    for (const HtmlBlock& block : page.getBlocks()) addBlock(vecRows, block, fColumn, onLink);
    float fNeeded = MARGIN;
    for (const auto& [pRow, fGap] : vecRows)
        fNeeded += (pRow ? pRow->getContentSize().height : 0.0f) + fGap;
    // Two rows 30 high need 24 + 42 + 42 + 24 = 132. With a minimum of 600 the height is 600, the
    // rows start at 576 and 534, and the spare room stays at the bottom.
    float fHeight = std::max(fNeeded + MARGIN, fMinHeight);
    float fTop = fHeight - MARGIN;
    for (const auto& [pRow, fGap] : vecRows) {
        if (!pRow) continue;
        pRow->setPosition(MARGIN, fTop);
        pContainer->addChild(pRow);
        fTop -= pRow->getContentSize().height + fGap;
    }
    return fHeight;
}

} // namespace engine
