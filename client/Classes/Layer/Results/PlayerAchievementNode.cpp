/*
 * Builds one player's card for the final standings: picture, name, id and a column of totals. A
 * table pairs each total's widget with its JSON key, and a helper writes the text and reports
 * whether the widget exists. Each text is required, while the picture may be missing.
 */
#include "Layer/Results/PlayerAchievementNode.h"

#include "Layer/Base/PopupLayout.h"

#include "Http/WebSprite.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Results/ResultColours.h"
#include "Utility/TextCut.h"

#include "engine/ui/Text.h"

#include <new>

namespace {

constexpr const char* kLayoutFile = "PlayerAchievement.csb";
constexpr float kAvatarSize = 85.0f;
constexpr float kAvatarX = -89.84f;
constexpr float kAvatarY = 141.37f;

struct CardText {
    const char* pWidget;
    const char* pKey;
};

// Both names are needed, since they do not always match: "txt_angang_times" shows "anggang_times",
// and "txt_score" shows "total_score".
constexpr CardText kTotals[] = {
    {"txt_zimo_times", "zimo_times"},         {"txt_jiepao_times", "jiepao_times"},
    {"txt_dianpao_times", "dianpao_times"},   {"txt_angang_times", "anggang_times"},
    {"txt_minggang_times", "minggang_times"}, {"txt_score", "total_score"},
};

bool setText(engine::Node* pRoot, const char* pWidget, const std::string& strText)
{
    auto* pText = findLayoutWidget<engine::ui::Text>(pRoot, kLayoutFile, pWidget);
    if (pText != nullptr) pText->setString(strText);
    return pText != nullptr;
}

} // namespace

PlayerAchievementNode* PlayerAchievementNode::create(Json::Value& player)
{
    return engine::createAutoreleasedWith(&PlayerAchievementNode::initWithJson, player);
}

bool PlayerAchievementNode::initWithJson(Json::Value& player)
{
    if (!engine::Node::init()) return false;
    engine::Node* pRoot = PopupLayout::load(kLayoutFile);
    if (pRoot == nullptr) return false;
    addChild(pRoot);
    // A picture that cannot be made leaves the card without one and does not fail it. Order -1
    // draws it behind the layout's own widgets.
    if (WebSprite* pAvatar = WebSprite::create(RoomJson::stringMember(player, "avater_url"),
                                               engine::Size(kAvatarSize, kAvatarSize))) {
        pAvatar->setPosition(kAvatarX, kAvatarY);
        pRoot->addChild(pAvatar, -1);
    }
    bool bFound = setText(pRoot, "txt_player_name",
                          TextCut::name(RoomJson::stringMember(player, "nike_name"))) &&
        setText(pRoot, "txt_player_id",
                "ID: " + std::to_string(RoomJson::intMember(player, "uid")));
    // setText stands before the &&, so every total is still written after an earlier miss. bFound
    // stays false once a widget was missing, and the card then fails.
    for (const CardText& total : kTotals)
        bFound = setText(pRoot, total.pWidget,
                         std::to_string(RoomJson::intMember(player, total.pKey))) &&
            bFound;
    // The loop only sets the text; the score's colour follows its value and is set here.
    if (auto* pScore = dynamic_cast<engine::ui::Text*>(pRoot->findChild("txt_score")))
        pScore->setTextColor(scoreColour(RoomJson::intMember(player, "total_score")));
    return bFound;
}
