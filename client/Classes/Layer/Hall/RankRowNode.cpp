/*
 * Fills one leaderboard row from a JSON object and tints it when it belongs to the logged-in
 * player, which the caller decides through bOwn. Fields of the wrong type show as 0 or an empty
 * name.
 */
#include "Layer/Hall/RankRowNode.h"

#include <string>

#include "Layer/Base/PopupLayout.h"
#include "Utility/TextCut.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "RankRowNode.csb";
// The own row stands out from the plain rows' parchment.
const engine::Color3B kOwnRowColor(246, 214, 150);

int intOf(const Json::Value& value) { return value.isInt() ? value.asInt() : 0; }

// A label missing from the layout is skipped, so the rest of the row still appears.
void setText(engine::Node* pRoot, const char* name, const std::string& strText)
{
    if (auto* pText = PopupLayout::find<engine::ui::Text>(pRoot, name, kLayoutFile))
        pText->setString(strText);
}

} // namespace

RankRowNode* RankRowNode::create(const Json::Value& row, bool bOwn)
{
    return engine::createAutoreleasedWith(&RankRowNode::initWithRow, row, bOwn);
}

bool RankRowNode::initWithRow(const Json::Value& row, bool bOwn)
{
    // Rows that are not objects are refused here, because the lookups by name below would be
    // errors on an array or a number.
    if (!engine::Node::init() || !row.isObject()) return false;
    engine::Node* pRoot = PopupLayout::load(kLayoutFile);
    if (pRoot == nullptr) return false;
    addChild(pRoot);
    m_bOwn = bOwn;
    setText(pRoot, "txt_place", std::to_string(intOf(row["place"])));
    setText(pRoot, "txt_name",
            TextCut::name(row["nike_name"].isString() ? row["nike_name"].asString() : ""));
    setText(pRoot, "txt_points", std::to_string(intOf(row["points"])));
    setText(pRoot, "txt_games", std::to_string(intOf(row["games"])));
    // The tint is optional too: isOwn() stays true even if the layout has no background image.
    if (bOwn)
        if (auto* pBg = PopupLayout::find<engine::ui::ImageView>(pRoot, "img_row_bg", kLayoutFile))
            pBg->setColor(kOwnRowColor);
    return true;
}
