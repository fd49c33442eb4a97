/*
 * Turns the server's play messages into model changes, calls on the seats' hand managers, and view
 * and sound effects. A typical handler checks the room, resolves the seat or uid to a screen
 * direction and acts on that direction's manager; claims and wins share this start in beginClaim.
 * The model links one message to the next: a draw leaves its tile for a later onServerMingGang,
 * and a discard leaves its tile and manager for the claim that may follow. Messages must therefore
 * be handled in the order they arrive. A draw or discard by another seat, or an offer made to one,
 * also withdraws the local hand's leave to discard.
 */
#include "Layer/Room/GameRoomPlayFlow.h"

#include "Layer/Base/GameRoomJson.h"
#include "Layer/Room/GameRoomHandLists.h"
#include "Layer/Room/GameRoomLocalHand.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomSounds.h"
#include "Layer/Room/GameRoomView.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"

#include <json/writer.h>

#include <cstdio>

namespace {

// Pads to at least two digits and cuts nothing off: 5 gives "05", 42 gives "42" and 100 gives
// "100".
std::string twoDigits(int nValue)
{
    char szText[16];
    std::snprintf(szText, sizeof(szText), "%02d", nValue);
    return szText;
}

} // namespace

GameRoomPlayFlow::GameRoomPlayFlow(GameRoomModel& model) : m_model(model), m_view(model.view()) {}

MahjongManager* GameRoomPlayFlow::manager(PLAYER_DIR eDir) const { return m_model.manager(eDir); }

PlayerInfo* GameRoomPlayFlow::player(PLAYER_DIR eDir) const { return m_model.player(eDir); }

// Compares addresses only and never follows the pointer. Null is refused, which covers a claim
// arriving before any discard has been seen, when m_lastOutManager is still unset.
bool GameRoomPlayFlow::isSeatManager(const MahjongManager* pManager) const
{
    if (pManager == nullptr) return false;
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        if (manager(static_cast<PLAYER_DIR>(i)) == pManager) return true;
    return false;
}

// Deal

void GameRoomPlayFlow::onServerGameStart(Json::Value& msg)
{
    // Nothing is touched before this test, so a deal for another room leaves both the table and
    // the recorder as they were.
    if (RoomJson::intMember(msg, "roomid") != m_model.m_nRoomID) {
        TLOG_ERROR("serverGameStart room id, uid or seat id is error!");
        return;
    }
    const int nRestBoard = RoomJson::intMember(msg, "rest_board");
    // A replay must not write a record of itself, so the recorder is left alone. Otherwise the id
    // is set before the first step is written: 8 rounds chosen with 7 left gives number 1.
    if (!m_model.m_bReplay) {
        m_model.m_recorder->setRecorderId(m_model.m_nRoomID, m_model.m_nBoardChoose - nRestBoard);
        TLOG_DEBUG("####### debug");
        // While the flag is still set, no player list is written for this round. Clearing it here
        // lets the next deal write one.
        if (m_model.m_bNoRoomBroadcast) {
            m_model.m_bNoRoomBroadcast = false;
        } else {
            // The round's record begins with its players; the deal itself follows it.
            const std::string strPlayers = Json::StyledWriter().write(m_model.m_initRecordJson);
            TLOG_DEBUG("########   m_initRecordJson : %s", strPlayers.c_str());
            m_model.m_recorder->recordOneStep(strPlayers);
        }
    }
    m_view.showReadyButton(false);
    m_view.showTilesLeft(std::to_string(RoomJson::intMember(msg, "rest_mjs")));
    m_view.showRoundsLeft(std::to_string(nRestBoard));
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        m_view.showReadyMark(static_cast<PLAYER_DIR>(i), false);
    m_view.showDismissButton(false);
    showBanker(RoomJson::intMember(msg, "banker_seatid"));
    m_model.setPlayerPositionWhenGameStart();
    // Hands are matched to seats through the player records, so a player list must have been taken
    // in before the deal; a seat without a record gets no tiles.
    for (const Json::Value& seat : RoomJson::arrayMember(msg, "players")) dealSeat(seat);
}

void GameRoomPlayFlow::showBanker(int nBankerSeat)
{
    for (PLAYER_DIR eDir : {DIR_MYSELF, DIR_LEFT, DIR_RIGHT}) {
        // If no record has the banker's seat, the loop runs out and the flags stay as they were.
        if (player(eDir) == nullptr || player(eDir)->seatId != nBankerSeat) continue;
        // Goes through all directions rather than just the banker's, so that the flag from the
        // previous round is taken down.
        for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
            m_view.showBankerFlag(static_cast<PLAYER_DIR>(i), i == eDir);
        return;
    }
}

// Gives one entry's tiles to the manager of the seat it names. An entry whose seat has no record
// is passed over.
void GameRoomPlayFlow::dealSeat(const Json::Value& seat)
{
    const int nSeat = RoomJson::intMember(seat, "seatid");
    const int nTickets = RoomJson::intMember(seat, "room_ticket");
    for (PLAYER_DIR eDir : {DIR_MYSELF, DIR_LEFT, DIR_RIGHT}) {
        PlayerInfo* pRecord = player(eDir);
        if (pRecord == nullptr || pRecord->seatId != nSeat) continue;
        std::vector<int> vecHand = RoomJson::intsMember(seat, "hole_mjs");
        manager(eDir)->onGetInHandMj(vecHand);
        pRecord->roomTicket = nTickets;
        // The login player is a separate object from the seat's record, so the new ticket count
        // has to be written to both.
        if (eDir == DIR_MYSELF) m_model.loginPlayer().roomTicket = nTickets;
    }
}

// Draws and discards

void GameRoomPlayFlow::onServerGetOneMj(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    m_view.hideBoard();
    RoomSounds::play(RoomSounds::kGetCard);
    m_view.showTilesLeft(twoDigits(RoomJson::intMember(msg, "rest_mjs")));
    // Kept for onServerMingGang, which names no tile of its own. It is stored before the seat is
    // looked up, so it holds even if the uid is unknown.
    m_model.m_nCurMj = RoomJson::intMember(msg, "mj");
    PLAYER_DIR eDir = DIR_MYSELF;
    // This message is matched by uid, not by seat number. An unknown uid ends the handler quietly,
    // after the counter and current tile have already been updated.
    if (!m_model.findUidDirection(RoomJson::intMember(msg, "uid"), eDir)) return;
    // The local turn is closed before the other seat's tile and clock appear, so no local discard
    // can slip in between.
    endLocalTurnUnless(eDir);
    manager(eDir)->onGetOneMj(m_model.m_nCurMj);
    m_view.clockTick(eDir);
}

void GameRoomPlayFlow::onServerOutOneMj(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    // Both tests come before any change to the screen, so an ignored discard leaves the board, the
    // clock and the indicator alone.
    if (!m_model.checkRoomID(__func__, msg) || !m_model.findSeatDirection(__func__, msg, eDir))
        return;
    m_view.hideBoard();
    RoomSounds::play(RoomSounds::kCardOut);
    // The indicator is taken off the previous discard first, because the manager below receives it
    // to mark the new one.
    m_view.detachIndicator();
    m_view.clockCancel();
    SeatLists lists;
    RoomHandLists::parseMjsInfo(msg, lists.vecForms, lists.vecHole, lists.vecOut, lists.vecGai);
    // Tile and manager are remembered together: peng, fang gang and fang pao hu use them to name
    // the claimed tile and to tell the seat that lost it.
    m_model.m_nLastOutMj = RoomJson::intMember(msg, "out_mj");
    m_model.m_lastOutManager = manager(eDir);
    endLocalTurnUnless(eDir);
    manager(eDir)->onPlayOutOneMj(lists.vecForms, lists.vecHole, lists.vecOut, lists.vecGai,
                                  m_model.m_nLastOutMj, m_view.getIndicator());
    RoomSounds::playOutOneMjEffect(player(eDir), m_model.m_nLastOutMj);
    m_view.hideBoard();
    m_view.showLastDiscard(eDir, m_model.m_nLastOutMj);
}

// Another seat's move ends the local turn: a tile played now would be out of turn.
void GameRoomPlayFlow::endLocalTurnUnless(PLAYER_DIR eMover)
{
    if (eMover != DIR_MYSELF) m_model.localHand().stopPlayOut();
}

// Offers

void GameRoomPlayFlow::offerToLocalSeat(int nCmd, const char* pLog, Json::Value& msg)
{
    // An offer to another seat means the table is waiting for that seat, so the local hand may not
    // discard meanwhile. Only the local seat's own offer reaches the board.
    if (RoomJson::intMember(msg, "seatid") != m_model.m_nSeatID) {
        TLOG_MESSAGE("%s", pLog);
        m_model.localHand().stopPlayOut();
        return;
    }
    m_view.offerToBoard(nCmd, msg);
}

void GameRoomPlayFlow::onServerOperateCheckAfterGetMj(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    offerToLocalSeat(TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ,
                     "ServerOperateCheckAfterGetMj seat id is error!", msg);
}

void GameRoomPlayFlow::onServerOperateCheckOthersPutoutMj(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    offerToLocalSeat(TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ,
                     "ServerOperateCheckOthersPutoutMj seat id is error!", msg);
}

void GameRoomPlayFlow::onServerOperateCheckAfterPeng(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    // This offer goes straight to the board and the clock is started for the local seat; seatid is
    // not consulted here, unlike in offerToLocalSeat.
    m_view.clockTick(DIR_MYSELF);
    m_view.offerToBoard(TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG, msg);
}

void GameRoomPlayFlow::onServerOperateCheckQiangGangHu(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    // Handled like the offer after a peng: local clock first, then the board.
    m_view.clockTick(DIR_MYSELF);
    m_view.offerToBoard(TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU, msg);
}

// Claims and wins

bool GameRoomPlayFlow::beginClaim(const char* pCaller, Json::Value& msg, bool bCheckRoom,
                                  PLAYER_DIR& eDir, SeatLists& lists)
{
    if (bCheckRoom && !m_model.checkRoomID(pCaller, msg)) return false;
    // The seat is resolved before the board is hidden, so a refused message changes nothing on
    // screen. On false the lists stay empty and eDir keeps the caller's value.
    if (!m_model.findSeatDirection(pCaller, msg, eDir)) return false;
    m_view.hideBoard();
    RoomHandLists::parseMjsInfo(msg, lists.vecForms, lists.vecHole, lists.vecOut, lists.vecGai);
    m_view.hideLastDiscard();
    return true;
}

// The winner is left out because its manager has already been given the win by the calling
// handler, and onGameOver would follow on top of that.
void GameRoomPlayFlow::finishWin(PLAYER_DIR eWinner)
{
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        if (i != eWinner) manager(static_cast<PLAYER_DIR>(i))->onGameOver();
    // The sound is chosen from the local player's side: any other seat's win plays the losing
    // sound, whoever discarded the tile.
    RoomSounds::play(eWinner == DIR_MYSELF ? RoomSounds::kWin : RoomSounds::kLose);
}

void GameRoomPlayFlow::onServerAnGang(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    // The tile is read from the message because a concealed gang need not use the tile just drawn,
    // so m_nCurMj could name the wrong one.
    const int nCode = RoomJson::intMember(msg, "anggang_mj");
    RoomSounds::anGangMjEffect(player(eDir));
    manager(eDir)->onAnGang(l.vecForms, l.vecHole, l.vecOut, l.vecGai, nCode);
    onPlayerScoreChange(RoomJson::member(msg, "players_score"));
}

void GameRoomPlayFlow::onServerMingGang(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    onPlayerScoreChange(RoomJson::member(msg, "players_score"));
    RoomSounds::gangMjEffect(player(eDir));
    // The tile is the last one drawn, kept by onServerGetOneMj or by a restored hand. No discarder
    // is told, as no discard was claimed.
    manager(eDir)->onMingGang(l.vecForms, l.vecHole, l.vecOut, l.vecGai, m_model.m_nCurMj);
}

void GameRoomPlayFlow::onServerZiMoHu(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    RoomSounds::zimoMjEffect(player(eDir));
    manager(eDir)->onZiMoHu(l.vecForms, l.vecHole, l.vecOut, l.vecGai);
    // Comes after the winner's own call, so its hand is laid out before the other seats are ended.
    finishWin(eDir);
}

void GameRoomPlayFlow::onServerLiangDao(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    // The same mark that restoreSeat puts back after a reconnection.
    m_view.showTingFlag(eDir, true);
    RoomSounds::liangMjEffect(player(eDir));
    manager(eDir)->onLiangDao(l.vecForms, l.vecHole, l.vecOut, l.vecGai);
}

void GameRoomPlayFlow::onServerPeng(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    RoomSounds::pengMjEffect(player(eDir));
    manager(eDir)->onPeng(l.vecForms, l.vecHole, l.vecOut, l.vecGai, m_model.m_nLastOutMj);
    // The claimer has to discard next without drawing, so no draw message will start its clock; it
    // is started here.
    m_view.clockTick(eDir);
    // The discarding seat is told last, once the claimer has the tile. The test skips the call
    // when no discard is on record.
    if (isSeatManager(m_model.m_lastOutManager))
        m_model.m_lastOutManager->onBePenged(m_model.m_nLastOutMj);
}

void GameRoomPlayFlow::onServerFangGang(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    onPlayerScoreChange(RoomJson::member(msg, "players_score"));
    RoomSounds::gangMjEffect(player(eDir));
    // Uses the remembered discard, as a peng does. The clock is not started here; the next draw
    // message starts it for the seat it names.
    manager(eDir)->onFangGang(l.vecForms, l.vecHole, l.vecOut, l.vecGai, m_model.m_nLastOutMj);
    if (isSeatManager(m_model.m_lastOutManager))
        m_model.m_lastOutManager->onBeFangGanged(m_model.m_nLastOutMj);
}

void GameRoomPlayFlow::onServerFangPaoHu(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    if (!beginClaim(__func__, msg, true, eDir, l)) return;
    RoomSounds::huMjEffect(player(eDir));
    manager(eDir)->onFangPaoHu(l.vecForms, l.vecHole, l.vecOut, l.vecGai);
    finishWin(eDir);
    // The discarder has already had onGameOver from finishWin when this call reaches it, so its
    // manager must accept the two in that order.
    if (isSeatManager(m_model.m_lastOutManager))
        m_model.m_lastOutManager->onBeFangPaoHued(m_model.m_nLastOutMj);
}

void GameRoomPlayFlow::onServerQiangGangHu(Json::Value& msg)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    SeatLists l;
    // Passing false skips the comparison of roomid, so the seat alone decides whether the message
    // is taken. The remembered discard plays no part, since the winning tile comes from another
    // seat's gang.
    if (!beginClaim(__func__, msg, false, eDir, l)) return;
    RoomSounds::zimoMjEffect(player(eDir));
    manager(eDir)->onQiangGangHu(l.vecForms, l.vecHole, l.vecOut, l.vecGai);
    finishWin(eDir);
}

void GameRoomPlayFlow::onServerPass(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    // Only the clock and board are cleared; whose turn comes next is left to the following draw or
    // offer, which starts the clock again.
    m_view.clockCancel();
    m_view.hideBoard();
}

// Hints and scores

void GameRoomPlayFlow::onServerHuTips(Json::Value& msg)
{
    std::vector<int> vecCodes = RoomJson::intsMember(msg, "ting_mj");
    const int nUid = RoomJson::intMember(msg, "uid");
    // The player's own hints are shown whatever the state of the hand, and the search stops here.
    if (player(DIR_MYSELF) != nullptr && player(DIR_MYSELF)->uid == nUid) {
        m_view.showHuTips(DIR_MYSELF, vecCodes);
        return;
    }
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_RIGHT}) {
        // Once the uid has matched, the loop ends whether or not the hints were shown.
        if (player(eDir) == nullptr || player(eDir)->uid != nUid) continue;
        // An opponent's hints are public only once the seat has laid its hand down.
        if (manager(eDir)->onGetMMStatus() == MM_STATUS_LIANG_DAO)
            m_view.showHuTips(eDir, vecCodes);
        return;
    }
}

void GameRoomPlayFlow::onPlayerScoreChange(const Json::Value& playersScore)
{
    // An absent or malformed list counts as no change, so the gang handlers can pass the member on
    // without testing it.
    if (!playersScore.isArray()) return;
    for (const Json::Value& entry : playersScore) {
        const int nAdd = RoomJson::intMember(entry, "add_score");
        // Entries without a change are skipped entirely, so their stored score is not refreshed
        // either.
        if (nAdd == 0) continue;
        PLAYER_DIR eDir = DIR_MYSELF;
        PlayerInfo* pRecord = m_model.findRecord(RoomJson::intMember(entry, "seatid"),
                                                 RoomJson::intMember(entry, "uid"), eDir);
        if (pRecord != nullptr) {
            // The server's total is taken as it is, not added up here: at 100 with add_score 20
            // and score 120, 120 is stored and 20 only floats. A missed message thus leaves no
            // lasting error.
            pRecord->score = RoomJson::intMember(entry, "score");
            m_view.setSeatCoin(eDir, pRecord->score);
        }
        // A change that matches no record is still passed to the view, with null in place of a
        // direction.
        m_view.showScoreChange(pRecord != nullptr ? &eDir : nullptr, nAdd);
    }
}
