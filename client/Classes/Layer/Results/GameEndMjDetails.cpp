/*
 * Builds one player's row of the round result out of that player's JSON. The layout's texts are
 * filled first, with the hand's description put together from flags in the message, and then the
 * final hand is laid out tile by tile from left to right. The texts are required and fail the row
 * when missing, while the winner panel and single tiles may be absent.
 */
#include "Layer/Results/GameEndMjDetails.h"

#include "Layer/Base/PopupLayout.h"

#include "Layer/Base/GameRoomJson.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Results/ResultColours.h"
#include "Layer/Results/ResultTexts.h"
#include "Mahjong/MidDirMahjong.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"

#include "engine/ui/Text.h"

#include <new>

namespace {

constexpr const char* kLayoutFile = "GameEndMjDetails.csb";
constexpr float kTileY = 20.0f;
constexpr float kFirstTileX = 120.0f;
// Distance from one tile's position to the next; kGroupGap is added on top of it after each group.
constexpr float kTileStep = 38.0f;
constexpr float kGroupGap = 3.0f;

// "cur_pao_flag" values of the players who won the round.
constexpr int kPaoTookDiscard = 2;
constexpr int kPaoSelfDrawn = 3;

// Ties a flag of the "WinMjType" object to the label shown when that flag is not zero.
struct HandLabel {
    const char* pKey;
    const char* pLabel;
};

// In the order the description lists them.
constexpr HandLabel kHandLabels[] = {
    {"peng_peng_hu", ResultTexts::kLabelPengPengHu},
    {"tessaly", ResultTexts::kLabelTessaly},
    {"gang_shang_pao", ResultTexts::kLabelGangShangPao},
    {"qiang_gang_hu", ResultTexts::kLabelQiangGangHu},
    {"gang_kai", ResultTexts::kLabelGangKai},
    {"ming_si_gui", ResultTexts::kLabelMingSiGui},
    {"hai_di_lao_yue", ResultTexts::kLabelHaiDiLaoYue},
    {"hai_di_pao", ResultTexts::kLabelHaiDiPao},
    {"qing_yi_se", ResultTexts::kLabelQingYiSe},
    {"qi_dui", ResultTexts::kLabelQiDui},
    {"xiao_san_yuan", ResultTexts::kLabelXiaoSanYuan},
    {"ang_si_gui", ResultTexts::kLabelAngSiGui},
    {"shou_zhua_yi", ResultTexts::kLabelShouZhuaYi},
    {"hao_hua_qi_dui", ResultTexts::kLabelHaoHuaQiDui},
    {"da_san_yuan", ResultTexts::kLabelDaSanYuan},
};

// Gives the label for "cur_pao_flag", in GBK like the other labels. A value outside 1 to 4 adds
// nothing to the description.
const char* paoLabel(int nPao)
{
    switch (nPao) {
    case 1:
        return ResultTexts::kLabelDiscarded;
    case kPaoTookDiscard:
        return ResultTexts::kLabelTookDiscard;
    case kPaoSelfDrawn:
        return ResultTexts::kLabelSelfDrawn;
    case 4:
        return ResultTexts::kLabelPaidAll;
    default:
        return "";
    }
}

} // namespace

GameEndMjDetails* GameEndMjDetails::create(Json::Value& player)
{
    return engine::createAutoreleasedWith(&GameEndMjDetails::initWithJson, player);
}

// The tiles are added to this node and not to the layout's root, so their coordinates count from
// the row itself.
bool GameEndMjDetails::initWithJson(Json::Value& player)
{
    if (!engine::Node::init()) return false;
    engine::Node* pRoot = PopupLayout::load(kLayoutFile);
    if (pRoot == nullptr) return false;
    addChild(pRoot);
    if (!setTexts(pRoot, player)) return false;
    parseMjsInfo(player);
    return true;
}

// Looks up all six texts before writing, so a missing one fails the row untouched. The
// multiplier's two widgets are shown or hidden together.
bool GameEndMjDetails::setTexts(engine::Node* pRoot, Json::Value& player)
{
    using engine::ui::Text;
    Text* pName = findLayoutWidget<Text>(pRoot, kLayoutFile, "txt_player_name");
    Text* pDesc = findLayoutWidget<Text>(pRoot, kLayoutFile, "txt_win_disc");
    Text* pFan = findLayoutWidget<Text>(pRoot, kLayoutFile, "txt_fan");
    Text* pFanNum = findLayoutWidget<Text>(pRoot, kLayoutFile, "txt_fan_num");
    Text* pGang = findLayoutWidget<Text>(pRoot, kLayoutFile, "txt_gang_num");
    Text* pScore = findLayoutWidget<Text>(pRoot, kLayoutFile, "txt_score");
    if (!pName || !pDesc || !pFan || !pFanNum || !pGang || !pScore) return false;
    pName->setString(TextCut::name(RoomJson::stringMember(player, "nike_name")));
    // Starts empty because getWinDesc appends; the GBK pieces are joined first and converted to
    // UTF-8 once.
    std::string strDesc;
    getWinDesc(player, strDesc);
    pDesc->setString(StringUtility::GB2312ToUtf8(strDesc.c_str()));
    const int nRate = RoomJson::intMember(player, "cur_type_rate");
    // A rate below 1 hides the multiplier; a rate of 4 shows "X4".
    pFan->setVisible(nRate >= 1);
    pFanNum->setVisible(nRate >= 1);
    pFanNum->setString("X" + std::to_string(nRate));
    pGang->setString(std::to_string(RoomJson::intMember(player, "cur_gang_score")));
    const int nScore = RoomJson::intMember(player, "cur_end_total_rate");
    pScore->setString(std::to_string(nScore));
    pScore->setTextColor(scoreColour(nScore));
    const int nPao = RoomJson::intMember(player, "cur_pao_flag");
    // Optional, unlike the texts: a layout without this panel still gives a valid row. Flags 2 and
    // 3 show it, 1 and 4 hide it.
    if (engine::Node* pWinner = pRoot->findChild("pnl_winner"))
        pWinner->setVisible(nPao == kPaoTookDiscard || nPao == kPaoSelfDrawn);
    return true;
}

// The order is fixed: the "cur_liang_dao_flag" label, the label for how the player took part in
// the end, then the hand types in table order. Several hand types can be set at once, and each
// adds its label.
void GameEndMjDetails::getWinDesc(Json::Value& player, std::string& out)
{
    if (RoomJson::intMember(player, "cur_liang_dao_flag") != 0) out += ResultTexts::kLabelLiangDao;
    out += paoLabel(RoomJson::intMember(player, "cur_pao_flag"));
    const Json::Value& types = RoomJson::member(player, "WinMjType");
    for (const HandLabel& label : kHandLabels)
        if (RoomJson::intMember(types, label.pKey) != 0) out += label.pLabel;
}

// fX is the running position shared by all three groups, so they must be laid out in this order.
// With one covered triplet and no melds, the triplet lies at 120, 158 and 196, and the standing
// hand starts at 240: 234 after three steps, plus two gaps of 3.
void GameEndMjDetails::parseMjsInfo(Json::Value& player)
{
    float fX = kFirstTileX;
    auto addTile = [this, &fX](int nCode) {
        if (MidDirMahjong* pTile = MidDirMahjong::create(MJ_STATUS_PLAY_OUT, nCode)) {
            pTile->setPosition(fX, kTileY);
            addChild(pTile);
        }
        // Moves on even when the tile could not be made, which leaves a hole and keeps the others
        // in place.
        fX += kTileStep;
    };
    for (int nCode : RoomJson::intsMember(player, "gai_mjs")) {
        // "gai_mjs" holds one code per triplet, so each is drawn three times; "zu_mjs" below lists
        // every tile of a meld.
        for (int i = 0; i < 3; ++i) addTile(nCode);
        fX += kGroupGap;
    }
    for (const Json::Value& meld : RoomJson::arrayMember(player, "form_mjs")) {
        for (int nCode : RoomJson::intsMember(meld, "zu_mjs")) addTile(nCode);
        fX += kGroupGap;
    }
    // A further gap sets the standing hand apart, also when there are no groups before it.
    fX += kGroupGap;
    for (int nCode : RoomJson::intsMember(player, "hole_mjs")) addTile(nCode);
}
