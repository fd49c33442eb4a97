/*
 * Loads the table's layout, finds its widgets by name, adds the nodes made in code and carries out
 * the room's view calls on them. create() gives null if a widget or node is missing, which is why
 * the later calls use their pointers unchecked. createTableNodes must succeed before the calls on
 * the indicator, the board or the hu tips, and before setReplay, which hides the board. From
 * setReplay on, a flag keeps the live player's buttons, offers and votes off the screen.
 */
#include "Layer/Room/GameRoomWidgets.h"

#include "Config/GameConfig.h"
#include "GameNode/Clock.h"
#include "GameNode/HuTips.h"
#include "GameNode/OperateBoard.h"
#include "GameNode/Signal.h"
#include "Http/WebSprite.h"
#include "Layer/Base/VisibleRect.h"
#include "Mahjong/MahjongIndicate.h"
#include "Mahjong/MidDirMahjong.h"
#include "Platform/IPlatformAdapter.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr const char* kLayoutFile = "GamePlayLayer.csb";
// Indexed by PLAYER_DIR, like the place tables below. Each name is built into the seat's widget
// names: "playerleft" leads to "node_playerleft" and "txt_playerleft_coin".
constexpr const char* kSideNames[PLAYER_DIR_COUNT] = {"playerleft", "playermyself", "playerright"};
constexpr float kAvatarSize = 85.0f;
// Drawn above the background's other children.
constexpr int kSideSeatZOrder = 100;
constexpr int kLastDiscardZOrder = 1000;
constexpr float kLastDiscardSeconds = 3.0f;
// These and the hu tips' places are in the background's own coordinates, so they stretch with the
// table.
const engine::Vec2 kLastDiscardPlaces[PLAYER_DIR_COUNT] = {{300, 470}, {640, 260}, {980, 470}};
const engine::Vec2 kHuTipsPlaces[PLAYER_DIR_COUNT] = {{340, 600}, {200, 185}, {940, 600}};
const engine::Vec2 kSignalPlace(68.67f, 678.24f);
// The floating score change beside a seat.
constexpr float kScoreFontSize = 40.0f;
constexpr float kScoreOffsetX = 100.0f;
constexpr float kScoreRise = 120.0f;
constexpr float kScoreSeconds = 3.0f;

// A child of the wrong type counts as missing. A null parent is allowed: its children are then
// logged as missing too, and the search goes on.
template <typename T>
T* childOf(engine::Node* pParent, const std::string& strName)
{
    T* pChild = pParent != nullptr ? dynamic_cast<T*>(pParent->getChildByName(strName)) : nullptr;
    if (pChild == nullptr) TLOG_ERROR("%s: no widget %s", kLayoutFile, strName.c_str());
    return pChild;
}

std::string decimal(int nValue) { return std::to_string(nValue); }

} // namespace

std::unique_ptr<GameRoomWidgets> GameRoomWidgets::create(engine::Node* pRoom)
{
    std::unique_ptr<GameRoomWidgets> pWidgets(new GameRoomWidgets(pRoom));
    pWidgets->m_pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (pWidgets->m_pRoot == nullptr) return nullptr;
    pRoom->addChild(pWidgets->m_pRoot);
    // The order matters: createInCode uses the widgets that findWidgets has found without checking
    // them again.
    if (!pWidgets->findWidgets() || !pWidgets->createInCode()) return nullptr;
    return pWidgets;
}

GameRoomWidgets::~GameRoomWidgets()
{
    if (m_pIndicator != nullptr) m_pIndicator->release();
}

// Goes on after a missing widget, so one run logs them all. Only a missing background ends the
// search, since everything else is looked up below it.
bool GameRoomWidgets::findWidgets()
{
    m_pBackground = childOf<engine::Sprite>(m_pRoot, "spr_room_bg");
    if (m_pBackground == nullptr) return false;
    engine::Node* pBg = m_pBackground;
    m_pReadyButton = childOf<engine::ui::Button>(pBg, "btn_continue_to_game");
    m_pInviteButton = childOf<engine::ui::Button>(pBg, "btn_invite_to_game");
    m_pDismissButton = childOf<engine::ui::Button>(pBg, "btn_dimiss_room");
    m_pSettingButton = childOf<engine::ui::Button>(pBg, "btn_gameroom_setting");
    m_pChatButton = childOf<engine::ui::Button>(pBg, "btn_chat");
    m_pMicButton = childOf<engine::ui::Button>(pBg, "btn_mic");
    m_pTilesLeftBox = childOf<engine::Node>(pBg, "spr_mj_num_letf_bg");
    m_pTilesLeftText = childOf<engine::ui::Text>(m_pTilesLeftBox, "txt_mj_left_num");
    m_pRoundsLeftBox = childOf<engine::Node>(pBg, "spr_play_times_left_bg");
    m_pRoundsLeftText = childOf<engine::ui::Text>(m_pRoundsLeftBox, "txt_playtimes_left_num");
    m_pRoomIdText = childOf<engine::ui::Text>(pBg, "txt_room_id");
    m_pRuleText = childOf<engine::ui::Text>(pBg, "txt_play_rule");
    m_pTimeText = childOf<engine::ui::Text>(pBg, "txt_time");
    m_pLastDiscardPanel = childOf<engine::Node>(pBg, "spr_last_playout_mj_bg");
    // The two boxes need no test of their own: without its box a text cannot be found either.
    bool bFound = m_pReadyButton && m_pInviteButton && m_pDismissButton && m_pSettingButton &&
        m_pChatButton && m_pMicButton && m_pTilesLeftText && m_pRoundsLeftText && m_pRoomIdText &&
        m_pRuleText && m_pTimeText && m_pLastDiscardPanel;
    // The call stands left of the &&, so every seat is searched even after an earlier failure.
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        bFound = findSeat(static_cast<PLAYER_DIR>(i), kSideNames[i]) && bFound;
    return bFound;
}

// The ready mark is a child of the background, not of the seat's node, so hiding or moving the
// seat leaves it alone. The node itself is not tested in the result, because without it none of
// its children would be found.
bool GameRoomWidgets::findSeat(PLAYER_DIR eDir, const char* pSide)
{
    const std::string strSide = pSide;
    SeatView& seat = m_seats[eDir];
    seat.pNode = childOf<engine::Node>(m_pBackground, "node_" + strSide);
    seat.pCoin = childOf<engine::ui::Text>(seat.pNode, "txt_" + strSide + "_coin");
    seat.pName = childOf<engine::ui::Text>(seat.pNode, "txt_" + strSide + "_name");
    seat.pPortrait = childOf<engine::ui::Button>(seat.pNode, "btn_" + strSide + "_bg");
    seat.pChatPanel = childOf<engine::Node>(seat.pNode, "panel_chat");
    seat.pBankerFlag = childOf<engine::Node>(seat.pNode, "spr_banker_flag");
    seat.pTingFlag = childOf<engine::Node>(seat.pNode, "spr_ting_flag");
    seat.pReadyMark = childOf<engine::Node>(m_pBackground, "btn_" + strSide + "_ready");
    if (seat.pNode != nullptr && eDir != DIR_MYSELF) seat.pNode->setLocalZOrder(kSideSeatZOrder);
    return seat.pCoin && seat.pName && seat.pPortrait && seat.pChatPanel && seat.pBankerFlag &&
        seat.pTingFlag && seat.pReadyMark;
}

// Fills the gaps the layout leaves: avatars, the last discard's tile, the clock and the signal. It
// stops at the first node that cannot be made.
bool GameRoomWidgets::createInCode()
{
    for (SeatView& seat : m_seats) {
        seat.pAvatar = WebSprite::create("", engine::Size(kAvatarSize, kAvatarSize));
        if (seat.pAvatar == nullptr) return false;
        // Centred in the portrait frame, behind it.
        seat.pAvatar->setPosition(-kAvatarSize / 2.0f, -kAvatarSize / 2.0f);
        seat.pNode->addChild(seat.pAvatar, -1);
    }
    m_pLastDiscardPanel->setLocalZOrder(kLastDiscardZOrder);
    // The first value is not seen: the panel is hidden below until showLastDiscard sets a real
    // one.
    m_pLastDiscardTile = MidDirMahjong::create(MJ_STATUS_SHOW_OUT, 31);
    m_pClock = Clock::create();
    m_pSignal = Signal::create();
    if (m_pLastDiscardTile == nullptr || m_pClock == nullptr || m_pSignal == nullptr) return false;
    // The tile's picture stands on its origin: centre it by its own size.
    const engine::Size& panel = m_pLastDiscardPanel->getContentSize();
    // The margin left over is halved: a panel 100 wide with a tile 60 wide puts the tile at x =
    // 20.
    const engine::Size& tile = m_pLastDiscardTile->getContentSize();
    m_pLastDiscardTile->setPosition((panel.width - tile.width) / 2.0f,
                                    (panel.height - tile.height) / 2.0f);
    m_pLastDiscardPanel->addChild(m_pLastDiscardTile);
    m_pLastDiscardPanel->setVisible(false);
    m_pClock->setPosition(VisibleRect::center());
    m_pBackground->addChild(m_pClock);
    m_pSignal->setPosition(kSignalPlace);
    // Added to the root rather than the background, so fitBackground does not stretch it.
    m_pRoot->addChild(m_pSignal);
    // Stays hidden until showDismissButton asks for it.
    m_pDismissButton->setVisible(false);
    fitBackground();
    return true;
}

void GameRoomWidgets::fitBackground()
{
    // The table is drawn for the configured design size and stretched to the window.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const GameConfig* pConfig = GameConfig::getInstance();
    m_pBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pBackground->setPosition(window.width / 2.0f, window.height / 2.0f);
    // Width and height are scaled separately, so the table fills the window but may be distorted:
    // a design of 1280 by 720 in a window of 1600 by 720 is scaled by 1.25 across and 1 down.
    m_pBackground->setScale(window.width / float(pConfig->getWidth()),
                            window.height / float(pConfig->getHeight()));
}

// Separate from create() because the board needs the object that receives the player's choices.
// After false, the nodes may be only partly made and must not be used.
bool GameRoomWidgets::createTableNodes(IOpearte* pOperate)
{
    m_pIndicator = MahjongIndicate::create();
    m_pBoard = OperateBoard::create();
    if (m_pIndicator == nullptr || m_pBoard == nullptr) return false;
    // The indicator has no parent yet, and detachIndicator takes it off its parent again later;
    // without this reference it would be destroyed in between.
    m_pIndicator->retain();
    m_pBoard->setIOperate(pOperate);
    // The board hangs on the room and keeps its own size, while the hu tips below are stretched
    // with the background.
    m_pRoom->addChild(m_pBoard);
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i) {
        HuTips* pTips = HuTips::create();
        if (pTips == nullptr) return false;
        pTips->setPosition(kHuTipsPlaces[i]);
        m_pBackground->addChild(pTips);
        m_seats[i].pHuTips = pTips;
    }
    return true;
}

void GameRoomWidgets::setTimeText(const std::string& strText) { m_pTimeText->setString(strText); }

void GameRoomWidgets::showSeat(PLAYER_DIR eDir, bool bShow)
{
    m_seats[eDir].pNode->setVisible(bShow);
}

void GameRoomWidgets::placeSeat(PLAYER_DIR eDir, const engine::Vec2& position)
{
    m_seats[eDir].pNode->setPosition(position);
}

void GameRoomWidgets::setSeatName(PLAYER_DIR eDir, const std::string& strName)
{
    m_seats[eDir].pName->setString(strName);
}

void GameRoomWidgets::setSeatCoin(PLAYER_DIR eDir, int nScore)
{
    m_seats[eDir].pCoin->setString(decimal(nScore));
}

void GameRoomWidgets::refreshAvatar(PLAYER_DIR eDir, const std::string& strUrl)
{
    m_seats[eDir].pAvatar->refresh(strUrl);
}

void GameRoomWidgets::showReadyMark(PLAYER_DIR eDir, bool bShow)
{
    m_seats[eDir].pReadyMark->setVisible(bShow);
}

void GameRoomWidgets::showBankerFlag(PLAYER_DIR eDir, bool bShow)
{
    m_seats[eDir].pBankerFlag->setVisible(bShow);
}

void GameRoomWidgets::showTingFlag(PLAYER_DIR eDir, bool bShow)
{
    m_seats[eDir].pTingFlag->setVisible(bShow);
}

// Made visible before the codes are set, so whatever setTipsMj does to the visibility stands.
void GameRoomWidgets::showHuTips(PLAYER_DIR eDir, std::vector<int>& vecCodes)
{
    m_seats[eDir].pHuTips->setVisible(true);
    m_seats[eDir].pHuTips->setTipsMj(vecCodes);
}

void GameRoomWidgets::hideHuTips(PLAYER_DIR eDir) { m_seats[eDir].pHuTips->setVisible(false); }

// The sign is written by the format, so a loss is passed on without its minus: 5 gives a yellow "+
// 5" and -8 a red "-  8". Zero counts as a loss and gives a red "-  0".
void GameRoomWidgets::showScoreChange(const PLAYER_DIR* pDir, int nAddScore)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), nAddScore > 0 ? "+  %d" : "-  %d",
                  nAddScore > 0 ? nAddScore : -nAddScore);
    engine::Label* pLabel = engine::Label::createWithSystemFont(szText, "Arial", kScoreFontSize);
    if (pLabel == nullptr) return;
    pLabel->setTextColor(nAddScore > 0 ? engine::Color4B(255, 255, 0, 255)
                                       : engine::Color4B(255, 0, 0, 255));
    if (pDir != nullptr) {
        // The right seat's text is moved to the left and the others' to the right, towards the
        // middle of the table.
        const float fShift = *pDir == DIR_RIGHT ? -kScoreOffsetX : kScoreOffsetX;
        pLabel->setPosition(m_seats[*pDir].pNode->getPosition() + engine::Vec2(fShift, 0));
    }
    m_pRoom->addChild(pLabel);
    // Fades and rises at the same time, then removes itself, so no pointer to the label is kept.
    pLabel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(kScoreSeconds),
                              engine::MoveBy::create(kScoreSeconds, engine::Vec2(0, kScoreRise))),
        engine::RemoveSelf::create()));
}

void GameRoomWidgets::setRuleLabel(const std::string& strText) { m_pRuleText->setString(strText); }

void GameRoomWidgets::setRoomNumber(const std::string& strText)
{
    m_pRoomIdText->setString(strText);
}

// Needs the board, so createTableNodes has to come first. Hiding alone would not last, as the
// room's steps go on asking for these buttons during a replay; the flag makes those requests hide
// them. The settings button stays usable.
void GameRoomWidgets::setReplay()
{
    m_bReplay = true;
    for (engine::Node* pControl :
         std::initializer_list<engine::Node*>{m_pReadyButton, m_pInviteButton, m_pDismissButton,
                                              m_pChatButton, m_pMicButton, m_pBoard})
        pControl->setVisible(false);
}

void GameRoomWidgets::showReadyButton(bool bShow)
{
    m_pReadyButton->setVisible(bShow && !m_bReplay);
}

void GameRoomWidgets::showDismissButton(bool bShow)
{
    m_pDismissButton->setVisible(bShow && !m_bReplay);
}

void GameRoomWidgets::showInviteButton(bool bShow)
{
    m_pInviteButton->setVisible(bShow && !m_bReplay);
}

bool GameRoomWidgets::isWeChatInstalled()
{
    IPlatformAdapter* pAdapter = GetPlatformAdapter();
    // Having no adapter counts as not installed.
    return pAdapter != nullptr && pAdapter->IsWXInstall();
}

void GameRoomWidgets::showTilesLeft(const std::string& strNumber)
{
    // The box is shown again each time because the end of a round hides it, as it does the rounds
    // box.
    m_pTilesLeftBox->setVisible(true);
    m_pTilesLeftText->setString(strNumber);
}

void GameRoomWidgets::showRoundsLeft(const std::string& strNumber)
{
    m_pRoundsLeftBox->setVisible(true);
    m_pRoundsLeftText->setString(strNumber);
}

// The handler may be unset, and calling an empty std::function would throw, so it is tested first.
void GameRoomWidgets::showDissolutionVote(const std::string& strText)
{
    // A recorded vote was the live player's to answer.
    if (m_voteHandler && !m_bReplay) m_voteHandler(strText);
}

void GameRoomWidgets::clockTick(PLAYER_DIR eDir) { m_pClock->Tick(eDir); }

void GameRoomWidgets::clockCancel() { m_pClock->CancelTick(); }

// Each offer has its own method on the board, which reads the message itself. Any other code is
// logged and leaves the board as it was.
void GameRoomWidgets::offerToBoard(int nCmd, Json::Value& msg)
{
    if (m_bReplay) return; // a recorded offer was the live player's to answer
    switch (nCmd) {
    case TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ:
        m_pBoard->onServerOperateCheckAfterGetMj(msg);
        break;
    case TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ:
        m_pBoard->onServerOperateCheckOthersPutoutMj(msg);
        break;
    case TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG:
        m_pBoard->onServerOperateCheckAfterPeng(msg);
        break;
    case TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU:
        m_pBoard->onServerOperateCheckQiangGangHu(msg);
        break;
    default:
        TLOG_ERROR("code %d is no offer", nCmd);
    }
}

void GameRoomWidgets::hideBoard() { m_pBoard->setVisible(false); }

// False leaves the indicator's actions in place, so it can be put on another tile and carry on.
void GameRoomWidgets::detachIndicator() { m_pIndicator->removeFromParentAndCleanup(false); }

void GameRoomWidgets::showLastDiscard(PLAYER_DIR eDir, int nCode)
{
    // One panel serves all three seats and is moved to whoever discarded last. With discards at 0
    // s and 2 s, the hides fire at 3 s and 5 s.
    m_pLastDiscardPanel->setPosition(kLastDiscardPlaces[eDir]);
    m_pLastDiscardPanel->setVisible(true);
    m_pLastDiscardTile->setMjValue(nCode);
    // Each discard hides the panel 3 s after itself; an earlier hide still fires.
    m_pLastDiscardPanel->runAction(engine::Sequence::create(
        engine::DelayTime::create(kLastDiscardSeconds), engine::Hide::create()));
}

void GameRoomWidgets::hideLastDiscard() { m_pLastDiscardPanel->setVisible(false); }
