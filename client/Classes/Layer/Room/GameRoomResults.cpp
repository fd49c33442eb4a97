/*
 * Handles the end of a round, the end of the game and the vote on dissolving the room. A round's
 * result dialog is built first and then either opened or held back while the win is shown on the
 * table; the tap catcher node doubles as the flag for that state. A tap, the timer and a newer
 * round's result all leave it through skipWinOnTable, which opens the held dialog and then any
 * final standings that came meanwhile. Votes and dismiss requests go out through the room, and
 * their dialogs close as soon as a button is released.
 */
#include "Layer/Room/GameRoomResults.h"

#include "ButtonSound.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Results/GameEndLayer.h"
#include "Layer/Results/GameFinishLayer.h"
#include "Layer/Results/ResultTexts.h"
#include "Layer/Room/GameRecordList.h"
#include "Layer/Room/GameRoomLayer.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"
#include "wire/TcpMessageCodes.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"

#include <json/writer.h>

#include <climits>
#include <cstdio>

namespace {

// Toasts and dialog texts filled with a player's name hold at most this many bytes.
constexpr std::size_t kFilledTextBytes = 256;
// Above the table and any other dialog; toasts (INT_MAX) still show over it.
constexpr int kResultDialogZOrder = INT_MAX - 1;

// Both texts must take the name as their first argument and the uid as their second. The converted
// format is a temporary that lives until snprintf returns, and longer results are cut to fit the
// buffer.
std::string fillPlayer(const char* pFormat, const std::string& strName, int nUid)
{
    char szText[kFilledTextBytes];
    std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(pFormat).c_str(),
                  TextCut::name(strName).c_str(), nUid);
    return szText;
}

// Names the win's timer in the room's scheduler, so that skipWinOnTable can cancel it.
constexpr const char* kWinShowKey = "GameRoomResults.winOnTable";

bool isEnded(GameRoomResults::TouchEventType eType)
{
    return eType == GameRoomResults::TouchEventType::ENDED;
}

} // namespace

// The catcher is a child of the room and its listener calls into this object, so it must not
// outlive it there.
GameRoomResults::~GameRoomResults()
{
    if (m_pTapCatcher != nullptr) m_pTapCatcher->removeFromParent();
}

// The same result can arrive again, so a round is known by its cur_board while its dialog is open
// or held back. A repeat only refreshes the scores; opening, storing and recording happen once.
void GameRoomResults::onServerGameEnd(Json::Value& msg)
{
    GameRoomModel& model = m_room.getModel();
    m_room.getWidgets().getTilesLeftBox()->setVisible(false);
    m_room.getWidgets().getRoundsLeftBox()->setVisible(false);
    const int nRound = RoomJson::intMember(msg, "cur_board");
    // A held dialog exists but is not open yet, so the win on the table has to count as open too.
    const bool bOpen = m_pResultDialog != nullptr && (m_pResultDialog->isOpen() || isShowingWin());
    if (bOpen && m_nResultRound == nRound) {
        updateScores(msg);
        return; // shown, stored and recorded the first time
    }
    // Ends a win still on show from an earlier round: its dialog opens, and its catcher and timer
    // go, before m_pResultDialog is replaced.
    skipWinOnTable();
    m_pResultDialog = GameEndLayer::create(msg, model.m_bReplay);
    m_nResultRound = nRound;
    if (!showWinOnTable(msg)) openResultDialog();
    updateScores(msg);
    // Watching a replay must not store or record the round a second time.
    if (model.m_bReplay) return;
    storeRound(msg);
    // The result is itself a step of the record, so it is written before endRecord.
    model.m_recorder->recordOneStep(Json::StyledWriter().write(msg));
    model.m_recorder->endRecord();
}

// Finds the winner's side in two steps: hu_seatid picks the entry in players, and that entry's uid
// gives the direction. With hu_seatid 2 and an entry of seatid 2 and uid 501, the direction is the
// one the model finds for 501. False tells the caller to open the dialog itself.
bool GameRoomResults::showWinOnTable(const Json::Value& msg)
{
    // A result that names no winner's seat (or an older server's) opens at once.
    const Json::Value& seat = msg["hu_seatid"];
    // Looking up a missing key in a const value gives a null value, which is no int, so this
    // covers an absent seat as well.
    if (!seat.isInt()) return false;
    const int nSeat = seat.asInt();
    PLAYER_DIR eWinner = DIR_MYSELF;
    bool bWinner = false;
    for (const Json::Value& player : RoomJson::arrayMember(msg, "players"))
        if (RoomJson::intMember(player, "seatid") == nSeat)
            bWinner =
                m_room.getModel().findUidDirection(RoomJson::intMember(player, "uid"), eWinner);
    // An end_type of 4 goes straight to the dialog, even when a winner's seat was found.
    if (!bWinner || RoomJson::intMember(msg, "end_type") == 4) return false;
    // Marked before the setting is read: with the setting off the tile is still marked, and only
    // the wait is left out.
    m_room.getWidgets().showWinningTile(eWinner, RoomJson::intMember(msg, "hu_mj"));
    if (!engine::UserDefault::getInstance()->getBoolForKey(SHOW_WIN_KEY, true)) return false;
    // Any tap on the table while the win shows opens the result at once.
    m_pTapCatcher = engine::Node::create();
    // Without a catcher nothing would count as a win on show, so the result opens at once.
    if (m_pTapCatcher == nullptr) return false;
    m_room.addChild(m_pTapCatcher, kResultDialogZOrder);
    engine::EventListenerTouchOneByOne* pListener = engine::EventListenerTouchOneByOne::create();
    // Together with the true returned below, this keeps the tap from also pressing a button under
    // the catcher.
    pListener->setSwallowTouches(true);
    pListener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        skipWinOnTable();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        pListener, m_pTapCatcher);
    // Whichever comes first, tap or timer, clears the catcher, so the other finds nothing left to
    // do.
    m_room.scheduleOnce([this](float) { skipWinOnTable(); }, WIN_SECONDS, kWinShowKey);
    return true;
}

// Does nothing unless a win is on show, so callers need not ask first and the dialog opens only
// once per win.
void GameRoomResults::skipWinOnTable()
{
    if (m_pTapCatcher == nullptr) return;
    m_room.unschedule(kWinShowKey);
    // Removed after this touch: the catcher's listener may be the one running.
    engine::RefPtr<engine::Node> pCatcher = m_pTapCatcher;
    // Cleared before the dialogs open, so isShowingWin is already false for whatever they set off.
    m_pTapCatcher = nullptr;
    pCatcher->removeFromParent();
    openResultDialog();
}

// The round's result goes up before the final standings. Either may be missing: the dialog when it
// could not be made, the standings when none came during the win.
void GameRoomResults::openResultDialog()
{
    if (m_pResultDialog != nullptr) {
        m_pResultDialog->setLocalZOrder(kResultDialogZOrder);
        m_pResultDialog->showDialog(&m_room);
    }
    if (m_pPendingStandings != nullptr) m_pPendingStandings->showDialog(&m_room);
    m_pPendingStandings = nullptr;
}

// Seat and uid must both match, so a score is not given to somebody else who now sits in that
// seat. The model is changed first and the label is then set from it.
void GameRoomResults::updateScores(const Json::Value& msg)
{
    GameRoomModel& model = m_room.getModel();
    for (const Json::Value& result : RoomJson::arrayMember(msg, "players")) {
        for (PLAYER_DIR eDir : {DIR_MYSELF, DIR_LEFT, DIR_RIGHT}) {
            PlayerInfo* pPlayer = model.player(eDir);
            if (pPlayer == nullptr || pPlayer->seatId != RoomJson::intMember(result, "seatid") ||
                pPlayer->uid != RoomJson::intMember(result, "uid"))
                continue;
            pPlayer->score = RoomJson::intMember(result, "score");
            m_room.getWidgets().setSeatCoin(eDir, pPlayer->score);
        }
    }
}

// The room and the local player's uid form the key under which onServerGameAllEnd reads the rounds
// back for its chart.
void GameRoomResults::storeRound(const Json::Value& msg)
{
    GameRoomModel& model = m_room.getModel();
    GameRecordList::storeRound(model.m_nRoomID, model.loginPlayer().uid, msg);
}

void GameRoomResults::onServerGameAllEnd(Json::Value& msg)
{
    GameFinishLayer* pDialog = GameFinishLayer::create(msg);
    if (pDialog == nullptr) return;
    pDialog->showScoreChart(GameRecordList::storedRounds(RoomJson::intMember(msg, "roomid"),
                                                         m_room.getModel().loginPlayer().uid));
    pDialog->setLocalZOrder(kResultDialogZOrder);
    // Standings that come during the win wait for openResultDialog; shown now, they would come
    // before the round's own result.
    if (isShowingWin())
        m_pPendingStandings = pDialog;
    else
        pDialog->showDialog(&m_room);
}

// Dismissing the room

void GameRoomResults::onDimissRoomBtnClick(engine::Ref*, TouchEventType eType)
{
    // A button reports its press as well as its release; acting on the release alone asks once per
    // click.
    if (!isEnded(eType) || m_room.getModel().m_bReplay) return;
    playButtonClickSound();
    m_room.showConfirmDialog(
        StringUtility::GB2312ToUtf8(ResultTexts::kDismissConfirm).c_str(),
        [this](engine::Ref* pSender, TouchEventType eT) {
            onConfirmDimissRoomCb(pSender, eT, true);
        },
        [this](engine::Ref* pSender, TouchEventType eT) {
            onConfirmDimissRoomCb(pSender, eT, false);
        });
}

// Either answer closes the dialog, but only a yes sends the request.
void GameRoomResults::onConfirmDimissRoomCb(engine::Ref* pSender, TouchEventType eType,
                                            bool bConfirmed)
{
    if (!isEnded(eType) || m_room.getModel().m_bReplay) return;
    playButtonClickSound();
    if (bConfirmed) m_room.sendInRoom(TcpCmd::REQ_DISSOLUTION);
    closeDialogOf(pSender);
}

// The vote

void GameRoomResults::onDissolutionRoomReq(Json::Value& msg)
{
    GameRoomModel& model = m_room.getModel();
    if (!model.checkRoomID(__func__, msg)) return;
    const int nAsker = RoomJson::intMember(msg, "init_uid");
    // The player who asked for the dissolution is not asked to vote on it.
    if (nAsker == model.loginPlayer().uid) return;
    std::string strText = fillPlayer(ResultTexts::kDismissVote,
                                     RoomJson::stringMember(msg, "init_nike_name"), nAsker);
    // Labels break a line at "\r" and at "\n" alike: one blank line, not three.
    for (std::size_t nAt = strText.find("\r\n"); nAt != std::string::npos;
         nAt = strText.find("\r\n", nAt))
        strText.erase(nAt, 1);
    // By now a "\r\n\r\n" in the text has become "\n\n".
    showDissolutionVote(strText);
}

// While one vote is open, a further text is dropped and the dialog stays as it is. The reference
// held here keeps a closed dialog alive, so isOpen can still be asked after closeDialogOf has
// removed it.
void GameRoomResults::showDissolutionVote(const std::string& strText)
{
    if (m_pVoteDialog != nullptr && m_pVoteDialog->isOpen()) return;
    playButtonClickSound();
    m_pVoteDialog = m_room.showConfirmDialog(
        strText.c_str(),
        [this](engine::Ref* pSender, TouchEventType eType) {
            onConfirmDimissRoomClick(pSender, eType);
        },
        [this](engine::Ref* pSender, TouchEventType eType) {
            onRefuseDimissRoomClick(pSender, eType);
        });
}

void GameRoomResults::onConfirmDimissRoomClick(engine::Ref* pSender, TouchEventType eType)
{
    vote(pSender, eType, 1);
}

void GameRoomResults::onRefuseDimissRoomClick(engine::Ref* pSender, TouchEventType eType)
{
    vote(pSender, eType, 0);
}

// Sends 1 to agree and 0 to refuse. The dialog closes without waiting for the server, whose
// outcome arrives as a separate message.
void GameRoomResults::vote(engine::Ref* pSender, TouchEventType eType, int nConfirm)
{
    if (!isEnded(eType)) return;
    playButtonClickSound();
    m_room.sendInRoom(TcpCmd::REQ_DISSOLUTION_CONFIRM, "confirm", nConfirm);
    closeDialogOf(pSender);
}

void GameRoomResults::onServerDissolutionRoomConfirm(Json::Value& msg)
{
    const char* pFormat = RoomJson::intMember(msg, "confirm") != 0 ? ResultTexts::kVoteAgreed
                                                                   : ResultTexts::kVoteRefused;
    m_room.toast(fillPlayer(pFormat, RoomJson::stringMember(msg, "nike_name"),
                            RoomJson::intMember(msg, "uid"))
                     .c_str(),
                 GameBaseLayer::TOAST_INFO);
}

void GameRoomResults::onServerDissolutionRoomResult(Json::Value& msg)
{
    if (!m_room.getModel().checkRoomID(__func__, msg)) return;
    // A result of 0 means the room goes on, so the player is told and stays; any other value leads
    // out of the room.
    if (RoomJson::intMember(msg, "result") == 0) {
        m_room.toast(StringUtility::GB2312ToUtf8(ResultTexts::kDismissFailed).c_str(),
                     GameBaseLayer::TOAST_INFO);
        return;
    }
    // The held result dialog is not open yet, so leaving now would not wait for it; the flag puts
    // the leaving off instead.
    if (isShowingWin())
        m_room.getModel().m_bBackToHallPending = true; // after the dialogs the win opens
    else
        m_room.leaveAfterDialogs();
}

// Climbs from the button to the nearest dialog above it. A null sender, or one that is no node,
// ends the loop at once.
void GameRoomResults::closeDialogOf(engine::Ref* pSender)
{
    for (engine::Node* pNode = dynamic_cast<engine::Node*>(pSender); pNode != nullptr;
         pNode = pNode->getParent()) {
        if (dynamic_cast<GameBaseDialogLayer*>(pNode) == nullptr) continue;
        pNode->removeFromParent();
        // Stops here because the removal may have destroyed the node that the loop would ask for
        // its parent.
        return;
    }
}
