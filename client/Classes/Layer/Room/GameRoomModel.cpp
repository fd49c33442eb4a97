/*
 * Keeps the client's picture of one table in step with the server's seat and player lists, and
 * passes each change on to the view and the hand managers. setRoomAndSeatID has to run first,
 * because the stored seat number turns server seats into screen directions and the stored room
 * number is what messages are checked against. onHandlePlayers then reads the table settings,
 * replaces the records of the listed seats through takePlayer and redraws them with updatePlayers.
 * A reconnection snapshot takes the same path, but also rebuilds hands seat by seat and ends in
 * restoreRound. The find functions lead the play handlers from a seat number or uid back to a
 * direction.
 */
#include "Layer/Room/GameRoomModel.h"

#include "Layer/Base/GameRoomJson.h"
#include "Layer/Room/GameRoomHandLists.h"
#include "Layer/Room/GameRoomTexts.h"
#include "Layer/Room/GameRoomView.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Player node places on the table background.
const engine::Vec2 kInRoundPlaces[PLAYER_DIR_COUNT] = {{80, 450}, {80, 200}, {1200, 450}};
// Indexed by PLAYER_DIR like the table above, so the entries of both must stay in the order of
// that enum.
const engine::Vec2 kWaitingPlaces[PLAYER_DIR_COUNT] = {{300, 360}, {595.46f, 176.12f}, {980, 360}};

// Builds a new record from one list entry. The keys must match the message letter for letter,
// "nike_name", "avater_url" and "creadit" included, or the field is no longer found.
std::unique_ptr<PlayerInfo> readPlayer(const Json::Value& player)
{
    auto pRecord = std::make_unique<PlayerInfo>();
    pRecord->uid = RoomJson::intMember(player, "uid");
    pRecord->nickName = RoomJson::stringMember(player, "nike_name");
    pRecord->sex = RoomJson::intMember(player, "sex");
    pRecord->avatarUrl = RoomJson::stringMember(player, "avater_url");
    pRecord->roomTicket = RoomJson::intMember(player, "room_ticket");
    pRecord->integral = RoomJson::intMember(player, "integral");
    pRecord->credit = RoomJson::intMember(player, "creadit");
    pRecord->loginIp = RoomJson::stringMember(player, "login_ip");
    pRecord->score = RoomJson::intMember(player, "score");
    pRecord->seatId = RoomJson::intMember(player, "seatid");
    pRecord->status = RoomJson::intMember(player, "status");
    pRecord->online = RoomJson::intMember(player, "online");
    return pRecord;
}

// Only the three seats of the table have a place on it.
bool isKnownSeatValue(const Json::Value& seat)
{
    // The type test comes first so that asInt is reached only for an integer. Seats 0, 1 and 2
    // pass; -1, 3, text and a null value are refused.
    return seat.isInt() && seat.asInt() >= 0 && seat.asInt() < PLAYER_DIR_COUNT;
}

// The seat has to play a tile; in restoreRound only this status lets the local hand discard.
constexpr int kStatusToDiscard = 3;
// The seat has an offer to answer: its clock runs, but it may not discard yet.
constexpr int kStatusToAnswer = 5;

// Accepts null, so an empty seat simply counts as not acting and callers can pass player()
// straight in.
bool isActing(const PlayerInfo* pRecord)
{
    return pRecord != nullptr &&
        (pRecord->status == kStatusToDiscard || pRecord->status == kStatusToAnswer);
}

std::string decimal(int nValue) { return std::to_string(nValue); }

// Null for a game type outside the three variants; onHandlePlayers then leaves the label as it
// stands.
const char* ruleLabel(int nGameType)
{
    switch (nGameType) {
    case GameRoomModel::RULE_BASIC:
        return RoomTexts::kRuleBasic;
    case GameRoomModel::RULE_FOUR_TIMES:
        return RoomTexts::kRuleFourTimes;
    case GameRoomModel::RULE_ALL_CHANNEL:
        return RoomTexts::kRuleAllChannel;
    default:
        return nullptr;
    }
}

// Only the two special flag values are carried over; any other number becomes the normal status,
// so the cast cannot produce a value the enum does not name.
MahjongManagerStatus statusOf(int nLiangFlag)
{
    return nLiangFlag == MM_STATUS_LIANG_DAO || nLiangFlag == MM_STATUS_OVER
        ? static_cast<MahjongManagerStatus>(nLiangFlag)
        : MM_STATUS_NORMAL;
}

} // namespace

// localHand() and manager() use the pointers in seats without a null test, so they must be filled
// in before the first message is handled.
GameRoomModel::GameRoomModel(GameRoomView& view, PlayerInfo& loginPlayer, GameRoomSeats seats)
    : m_view(view), m_loginPlayer(loginPlayer), m_seats(std::move(seats))
{
}

void GameRoomModel::setRoomAndSeatID(int nRoomId, int nSeatId)
{
    // The seat must be known before the first player list: takePlayer works out directions
    // relative to it, and isLocalRecord compares against it.
    TLOG_MESSAGE("roomid = %d, seatid = %d", nRoomId, nSeatId);
    m_nRoomID = nRoomId;
    m_nSeatID = nSeatId;
    char szText[64];
    // kRoomNumber is a format that takes the room number. The buffer bounds the result, so a
    // longer text is cut to 63 bytes.
    std::snprintf(szText, sizeof(szText),
                  StringUtility::GB2312ToUtf8(RoomTexts::kRoomNumber).c_str(), nRoomId);
    m_view.setRoomNumber(szText);
    localHand().setRoomID(nRoomId);
}

bool GameRoomModel::checkRoomID(const char* pCaller, const Json::Value& msg) const
{
    // Stricter than isForThisRoom: a message whose room reads as 0 passes only while m_nRoomID is
    // itself still 0.
    const int nRoomId = RoomJson::intMember(msg, "roomid");
    if (nRoomId == m_nRoomID) return true;
    TLOG_ERROR("in function %s,  room id is error!, m_nRoomID = %d, value[roomid] = %d", pCaller,
               m_nRoomID, nRoomId);
    return false;
}

bool GameRoomModel::isForThisRoom(int nCmd, const Json::Value& msg) const
{
    const int nRoomId = RoomJson::intMember(msg, "roomid");
    if (nRoomId == 0 || nRoomId == m_nRoomID) return true;
    // m_nRoomID stays 0 until setRoomAndSeatID runs. Until then a player list naming room 1234
    // passes, while a command outside these four naming the same room is dropped.
    if (m_nRoomID == 0 &&
        (nCmd == TcpCmd::SRV_CHECK_IN || nCmd == TcpCmd::SRV_ENTER_ROOM_UC ||
         nCmd == TcpCmd::SRV_ROOM_BC || nCmd == TcpCmd::SRV_REBIND))
        return true;
    TLOG_ERROR("message %d names room %d, this table is room %d; it is ignored", nCmd, nRoomId,
               m_nRoomID);
    return false;
}

void GameRoomModel::onHandlePlayers(const Json::Value& msg)
{
    // The command decides how much is taken from the message: only a snapshot (SRV_REBIND)
    // restores hands, flags and the round.
    const int nCmd = RoomJson::intMember(msg, "cmd");
    if (RoomJson::intMember(msg, "roomid") != m_nRoomID) {
        TLOG_ERROR("onHandlePlayers room id is error!");
        return;
    }
    // These settings are stored before the players are read, since restoreRound later subtracts
    // the remaining rounds from m_nBoardChoose.
    m_nGameType = RoomJson::intMember(msg, "game_type");
    m_nBoardChoose = RoomJson::intMember(msg, "board_choose");
    if (const char* pRule = ruleLabel(m_nGameType))
        m_view.setRuleLabel(StringUtility::GB2312ToUtf8(pRule));
    const bool bDissolving = RoomJson::intMember(msg, "do_dissolution") != 0;
    const Json::Value& banker = RoomJson::member(msg, "banker_seatid");
    // -1 stands for no banker. takePlayer admits no negative seat, so the comparison there fails
    // for each entry and no flag is shown.
    const int nBankerSeat = banker.isNull() ? -1 : RoomJson::intOf(banker);

    const Json::Value& players = RoomJson::arrayMember(msg, "players");
    for (const Json::Value& player : players) takePlayer(player, nCmd, bDissolving, nBankerSeat);

    // Three entries fill the table, leaving nobody to invite.
    if (players.size() > 2) {
        m_view.showInviteButton(false);
    } else {
        m_view.showDismissButton(true);
        m_view.showInviteButton(m_view.isWeChatInstalled());
    }
    // Without an entry for the local seat, the login data fills it. It is a copy, so later changes
    // to one do not reach the other.
    if (m_players[DIR_MYSELF] == nullptr)
        m_players[DIR_MYSELF] = std::make_unique<PlayerInfo>(m_loginPlayer);
    updatePlayers();
    // Has to follow updatePlayers, which shows the ready button when the local status is 0; during
    // a round restoreRound hides it again.
    if (nCmd == TcpCmd::SRV_REBIND) restoreRound(msg);
}

void GameRoomModel::takePlayer(const Json::Value& player, int nCmd, bool bDissolving,
                               int nBankerSeat)
{
    // Checked on the raw value before anything is stored, because the direction derived from the
    // seat becomes an index into m_players.
    if (!isKnownSeatValue(RoomJson::member(player, "seatid"))) {
        TLOG_ERROR("player list names an unknown seat; the entry is ignored");
        return;
    }
    std::unique_ptr<PlayerInfo> pRecord = readPlayer(player);
    const PLAYER_DIR eDir = seatToDirection(pRecord->seatId, m_nSeatID);
    // Worked out now, as is nStatus below, because moving the record into m_players leaves pRecord
    // empty.
    const bool bLocal = isLocalRecord(*pRecord);
    // The uid test keeps another player's entry at the local seat from overwriting the login data.
    if (eDir == DIR_MYSELF && pRecord->uid == m_loginPlayer.uid) m_loginPlayer = *pRecord;
    const int nStatus = pRecord->status;
    // Destroys the seat's earlier record, so a PlayerInfo pointer obtained before this must not be
    // used afterwards. A seat the list does not name keeps its record.
    m_players[eDir] = std::move(pRecord);

    if (nCmd == TcpCmd::SRV_REBIND) {
        if (nBankerSeat == m_players[eDir]->seatId) m_view.showBankerFlag(eDir, true);
        restoreSeat(eDir, player);
    }
    // The question is put again only to a local player whose agreement is not yet recorded, since
    // the reconnected screen has lost the earlier dialog.
    if (bLocal && bDissolving && nCmd == TcpCmd::SRV_REBIND &&
        RoomJson::intMember(player, "agree_dissroom") == 0)
        m_view.showDissolutionVote(
            StringUtility::GB2312ToUtf8(RoomTexts::kDissolutionVoteAfterReconnect));
    if (nStatus > 1) m_view.showDismissButton(false);
}

// Rebuilds one seat from a snapshot: status first, then all the tiles at once, then the drawn tile
// if there is one.
void GameRoomModel::restoreSeat(PLAYER_DIR eDir, const Json::Value& player)
{
    const int nLiang = RoomJson::intMember(player, "liang_dao_flag");
    std::vector<MahjongForm> vecForms;
    std::vector<int> vecHole, vecOut, vecGai;
    // Stays -1 when the seat holds no freshly drawn tile.
    int nDrawn = -1;
    RoomHandLists::parsePlayerMjs(player, vecForms, vecHole, vecOut, vecGai, nDrawn);
    std::sort(vecHole.begin(), vecHole.end());
    MahjongManager* pManager = manager(eDir);
    pManager->onSetMMStatus(statusOf(nLiang));
    pManager->onRefreshMj(vecForms, vecHole, vecOut, vecGai);
    m_view.showTingFlag(eDir, nLiang == 1);
    // The drawn tile goes in through the same call as a live draw, after the rest of the hand is
    // laid out. m_nCurMj must hold it too, because onServerMingGang passes that value on.
    if (nDrawn != -1) {
        m_nCurMj = nDrawn;
        pManager->onGetOneMj(nDrawn);
    }
}

void GameRoomModel::restoreRound(const Json::Value& msg)
{
    // A table still waiting for its round keeps the waiting places, as the live broadcasts
    // left it.
    const bool bInRound = RoomJson::intMember(msg, "state") > 1;
    if (bInRound)
        setPlayerPositionWhenGameStart();
    else
        setPlayerPositionWhenGameReady();
    if (bInRound) {
        // The recorder number comes from rounds chosen minus rounds left, as in onServerGameStart:
        // 8 chosen and 5 left gives 3. The same numbers therefore lead back to the same record
        // after a reconnection.
        const int nRestBoard = RoomJson::intMember(msg, "rest_board");
        m_view.showTilesLeft(decimal(RoomJson::intMember(msg, "rest_mjs")));
        m_view.showRoundsLeft(decimal(nRestBoard));
        if (!m_bReplay) m_recorder->setRecorderId(m_nRoomID, m_nBoardChoose - nRestBoard);
        // Readiness belongs to the wait between rounds, whatever the seat's record says.
        m_view.showReadyButton(false);
    }
    if (isActing(player(DIR_MYSELF))) m_view.clockTick(DIR_MYSELF);
    // Only a seat that must discard may play a tile; one answering an offer waits for the
    // draw that follows its answer.
    if (player(DIR_MYSELF) != nullptr && player(DIR_MYSELF)->status == kStatusToDiscard)
        localHand().setCanPlayOut();
    else if (bInRound)
        localHand().stopPlayOut();
    // When several seats claim the turn, the last one named wins.
    if (isActing(player(DIR_LEFT))) m_view.clockTick(DIR_LEFT);
    if (isActing(player(DIR_RIGHT))) m_view.clockTick(DIR_RIGHT);
}

// Both values must match, so a different player listed at the local seat number is not taken for
// the local one.
bool GameRoomModel::isLocalRecord(const PlayerInfo& record) const
{
    return record.seatId == m_nSeatID && record.uid == m_loginPlayer.uid;
}

void GameRoomModel::updatePlayers()
{
    const PlayerInfo* pLocal = player(DIR_MYSELF);
    showSeatRecord(DIR_MYSELF);
    if (pLocal != nullptr) {
        // Status 1 is ready and 0 is not yet ready. Any other status clears the mark but leaves
        // the button as it was.
        if (pLocal->status == 1) {
            m_view.showReadyMark(DIR_MYSELF, true);
            m_view.showReadyButton(false);
        } else if (pLocal->status == 0) {
            m_view.showReadyButton(true);
            m_view.showReadyMark(DIR_MYSELF, false);
        } else {
            m_view.showReadyMark(DIR_MYSELF, false);
        }
    }
    // The other seats have only a mark; the button belongs to the local player.
    for (PLAYER_DIR eDir : {DIR_RIGHT, DIR_LEFT}) {
        showSeatRecord(eDir);
        if (const PlayerInfo* pRecord = player(eDir))
            m_view.showReadyMark(eDir, pRecord->status == 1);
    }
}

void GameRoomModel::showSeatRecord(PLAYER_DIR eDir)
{
    const PlayerInfo* pRecord = player(eDir);
    m_view.showSeat(eDir, pRecord != nullptr);
    if (pRecord == nullptr) return;
    m_view.setSeatName(eDir, pRecord->nickName);
    m_view.setSeatCoin(eDir, pRecord->score);
    // With no address the picture already shown stays.
    if (!pRecord->avatarUrl.empty()) m_view.refreshAvatar(eDir, pRecord->avatarUrl);
}

void GameRoomModel::setPlayerPositionWhenGameStart()
{
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        m_view.placeSeat(static_cast<PLAYER_DIR>(i), kInRoundPlaces[i]);
}

void GameRoomModel::setPlayerPositionWhenGameReady()
{
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        m_view.placeSeat(static_cast<PLAYER_DIR>(i), kWaitingPlaces[i]);
}

bool GameRoomModel::findSeatDirection(const char* pCaller, const Json::Value& msg,
                                      PLAYER_DIR& eDir) const
{
    // The raw value is kept beside the number so that isInt can refuse a missing or non-integer
    // seat, whatever number intOf makes of it.
    const Json::Value& seat = RoomJson::member(msg, "seatid");
    const int nSeat = RoomJson::intOf(seat);
    for (PLAYER_DIR eSide : {DIR_LEFT, DIR_RIGHT}) {
        if (player(eSide) != nullptr && player(eSide)->seatId == nSeat && seat.isInt()) {
            eDir = eSide;
            return true;
        }
    }
    // The local seat also matches by m_nSeatID alone, so it is found even before its record
    // exists.
    const PlayerInfo* pLocal = player(DIR_MYSELF);
    if (seat.isInt() && (nSeat == m_nSeatID || (pLocal != nullptr && pLocal->seatId == nSeat))) {
        eDir = DIR_MYSELF;
        return true;
    }
    TLOG_ERROR("in function %s, seat id %d is not at this table; the message is ignored", pCaller,
               nSeat);
    return false;
}

// Logs nothing on failure and leaves eDir untouched, so the caller must test the result.
bool GameRoomModel::findUidDirection(int nUid, PLAYER_DIR& eDir) const
{
    for (PLAYER_DIR eSide : {DIR_LEFT, DIR_RIGHT, DIR_MYSELF}) {
        if (player(eSide) != nullptr && player(eSide)->uid == nUid) {
            eDir = eSide;
            return true;
        }
    }
    return false;
}

// The returned record still belongs to m_players and lasts until a later player list replaces it.
// eDir is set only on success.
PlayerInfo* GameRoomModel::findRecord(int nSeatId, int nUid, PLAYER_DIR& eDir) const
{
    for (PLAYER_DIR eSide : {DIR_MYSELF, DIR_LEFT, DIR_RIGHT}) {
        PlayerInfo* pRecord = player(eSide);
        if (pRecord != nullptr && pRecord->seatId == nSeatId && pRecord->uid == nUid) {
            eDir = eSide;
            return pRecord;
        }
    }
    return nullptr;
}
