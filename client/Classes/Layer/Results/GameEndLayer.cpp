/*
 * Builds the dialog shown after a round from the server's message, and handles its two buttons.
 * Creation loads the layout, fills the header, wires the buttons and then adds one row per entry
 * of "players"; a failure in any of these steps fails the whole dialog. The room id read for the
 * header is kept, because the continue button later sends it back with the ready request.
 */
#include "Layer/Results/GameEndLayer.h"

#include "ButtonSound.h"
#include "GameApp.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Results/GameEndMjDetails.h"
#include "Layer/Results/ResultTexts.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GameEndLayer.csb";
constexpr int kDimAlpha = 100;
constexpr float kFirstRowY = 425.0f;
// Rows go downwards from kFirstRowY: 425, 300, 175 and 50 for four players.
constexpr float kRowStep = 125.0f;
constexpr float kCloseScale = 0.3f;
constexpr float kCloseSeconds = 0.1f;

// The result is GBK text, so the caller converts it before showing it. An unknown end type gives
// an empty text and not an error.
const char* endTypeText(int nEndType)
{
    switch (nEndType) {
    case 1:
        return ResultTexts::kEndSelfDrawn;
    case 2:
        return ResultTexts::kEndOnDiscard;
    case 3:
        return ResultTexts::kEndRobbedGang;
    case 4:
        return ResultTexts::kEndDrawnRound;
    default:
        return "";
    }
}

std::string roundCounter(int nDone, int nRounds)
{
    return std::to_string(nDone) + " / " + std::to_string(nRounds);
}

} // namespace

GameEndLayer* GameEndLayer::create(Json::Value& msg, bool replay)
{
    return createDialog<GameEndLayer>(msg, replay);
}

// m_rootNode has to be set before setHeader and attachButtons run, as both look up their widgets
// under it. The replay flag is only stored here and takes effect when continue is pressed.
bool GameEndLayer::initWithJson(Json::Value& msg, bool replay)
{
    if (!engine::Layer::init()) return false;
    m_bReplay = replay;
    m_rootNode = StockDialogFrame::attachModal(this, kLayoutFile, kDimAlpha);
    if (m_rootNode == nullptr || !setHeader(msg) || !attachButtons(msg)) return false;
    const Json::Value& players = RoomJson::arrayMember(msg, "players");
    for (Json::ArrayIndex i = 0; i < players.size(); ++i) {
        // A copy, because the row's create takes a reference it could change and the list is
        // const.
        Json::Value player = players[i];
        GameEndMjDetails* pRow = GameEndMjDetails::create(player);
        if (pRow == nullptr) return false;
        pRow->setPosition(0.0f, kFirstRowY - kRowStep * float(i));
        m_rootNode->addChild(pRow);
    }
    playButtonClickSound();
    return true;
}

// Finds all four texts before writing to one of them, so a layout that lacks a widget fails
// without a half-filled header. With "cur_board" 3 and "board_choose" 8 the counter reads "3 / 8".
bool GameEndLayer::setHeader(Json::Value& msg)
{
    using engine::ui::Text;
    Text* pRoom = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_room_id");
    Text* pRounds = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_play_time");
    Text* pDate = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_date");
    Text* pEnd = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_end_type");
    if (!pRoom || !pRounds || !pDate || !pEnd) return false;
    m_nRoomId = RoomJson::intMember(msg, "roomid");
    pRoom->setString(std::to_string(m_nRoomId));
    pRounds->setString(roundCounter(RoomJson::intMember(msg, "cur_board"),
                                    RoomJson::intMember(msg, "board_choose")));
    pDate->setString(RoomJson::stringMember(msg, "time_str"));
    pEnd->setString(StringUtility::GB2312ToUtf8(endTypeText(RoomJson::intMember(msg, "end_type"))));
    return true;
}

// Continue is offered only while the two round numbers differ: at 3 of 8 both buttons show, at 8
// of 8 only close is left and moves to the centre. The listeners capture this, so they must not
// outlive the dialog.
bool GameEndLayer::attachButtons(Json::Value& msg)
{
    using engine::ui::Button;
    Button* pContinue = findLayoutWidget<Button>(m_rootNode, kLayoutFile, "btn_continue_game");
    Button* pClose = findLayoutWidget<Button>(m_rootNode, kLayoutFile, "btn_close");
    if (!pContinue || !pClose) return false;
    pContinue->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onContinueGame(pSender, eType); });
    // The last round: the final standings follow.
    pContinue->setVisible(RoomJson::intMember(msg, "board_choose") !=
                          RoomJson::intMember(msg, "cur_board"));
    // Alone, the close button takes the middle.
    if (!pContinue->isVisible()) pClose->setPositionX(m_rootNode->getContentSize().width / 2.0f);
    pClose->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onCloseBtnClick(pSender, eType); });
    return true;
}

void GameEndLayer::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void GameEndLayer::onContinueGame(engine::Ref*, TouchEventType eType)
{
    // A press reports several touch phases; only the release inside the button counts.
    if (eType != TouchEventType::ENDED) return;
    GameApp* pApp = GameApp::getInstance();
    // The ready request needs the logged-in player's uid. In a replay, or without a login, nothing
    // is sent, but the dialog still closes.
    if (!m_bReplay && pApp != nullptr && pApp->getLoginPlayer() != nullptr)
        RoomRequests::send(
            RoomRequests::makeInRoom(TcpCmd::REQ_READY, pApp->getLoginPlayer()->uid, m_nRoomId));
    // Stays the last statement: leaving the parent can free the dialog.
    removeFromParent();
}

void GameEndLayer::onCloseBtnClick(engine::Ref*, TouchEventType eType)
{
    if (eType != TouchEventType::ENDED) return;
    playButtonClickSound();
    // Pressed twice, the dialog still shrinks and leaves once.
    if (getNumberOfRunningActions() > 0) return;
    // The shrink must come first in the sequence, since RemoveSelf takes the dialog off its
    // parent. While the sequence runs, the check above sees a running action and ignores further
    // presses.
    runAction(engine::Sequence::create(engine::ScaleTo::create(kCloseSeconds, kCloseScale),
                                       engine::RemoveSelf::create()));
}
