/*
 * Runs one three-seat room through the states Waiting, Playing and Ended. Requests arrive by uid,
 * are mapped to a seat, and are either handled here or handed to the RoundDriver of the round
 * under way, which reports its result through onRoundOver. Three ready seats start a round; a
 * settled vote, the last round or close() leads to endRoom. Timers act for bots, idle players,
 * unanswered votes and failed charges. save and restore turn this state and the pending timers
 * into JSON and back.
 */
#include "game/Room.h"

#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "game/AutoPlayMark.h"
#include "game/RoomHost.h"
#include "game/RoomMessages.h"
#include "game/RoundDriver.h"
#include "rules/FieldReader.h"
#include "wire/TcpMessageCodes.h"

#include <climits>
#include <set>

namespace server {
namespace {
// A bot's uid is this base plus ten times the room number plus the seat: seat 2 of room 123456
// gets 901234562. The factor ten keeps the seat digit apart from the room number.
constexpr int kBotUidBase = 900000000;
// Counts bytes, not characters: 170 Chinese characters of three UTF-8 bytes each make 510 bytes
// and still pass.
constexpr size_t kMaxChatBytes = 512;
constexpr size_t kMaxUrlBytes = 1024;
constexpr int kChargeRetryMs = 2000;
const char* const kBotNames[] = {"机器人小红", "机器人小明", "机器人小华"};
// Indexed by the enum State, so the order must match it. The names are written into saved states,
// and restore refuses a name that is not listed here.
const char* const kStateNames[] = {"waiting", "playing", "ended"};
// The most rounds restoreConfig accepts; a room created with more could be saved but not restored.
constexpr int kMaxBoards = 64;
// The longest end built here has three messages: round result, final standings and dissolution
// result.
constexpr Json::ArrayIndex kMaxEndMessages = 8;
// The room itself has six timers (fill, vote, charge and one ready timer per seat), which leaves
// ten for the round.
constexpr Json::ArrayIndex kMaxTimers = 16;

// The requests a round answers (RoundDriver::onRequest).
bool isPlayRequest(int cmd)
{
    // The range test counts every code from REQ_AN_GANG to REQ_PASS as a move, so a code added
    // between them becomes a play request too.
    return (cmd >= TcpCmd::REQ_AN_GANG && cmd <= TcpCmd::REQ_PASS) ||
        cmd == TcpCmd::REQ_QIANG_GANG_HU || cmd == TcpCmd::REQ_PASS_AFTER_GET_MJ;
}

bool isWebUrl(const std::string& url)
{
    return url.size() <= kMaxUrlBytes &&
        (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0);
}
} // namespace

// The wait for bots runs from the creation of the room, not from the first player's entry.
Room::Room(const Config& config, RoomHost& host, Scheduler& scheduler)
    : m_config(config), m_host(host), m_scheduler(scheduler)
{
    if (m_config.bBots) armFill(m_config.nFillBotsAfterMs);
}

// Leaves the fill timer alone: if it was pending at the save, restoreTimers arms it again with the
// time that was left.
Room::Room(const Config& config, RoomHost& host, Scheduler& scheduler, Restoring)
    : m_config(config), m_host(host), m_scheduler(scheduler)
{
}

// The timer callbacks capture this, so none may stay armed in the scheduler once the room is gone.
Room::~Room()
{
    m_fillTimer.cancel(m_scheduler);
    m_voteTimer.cancel(m_scheduler);
    m_chargeTimer.cancel(m_scheduler);
    for (RoomTimer& timer : m_arrBotTimers) timer.cancel(m_scheduler);
}

bool Room::full() const
{
    for (const Seat& s : m_arrSeats)
        if (s.empty()) return false;
    return true;
}

// Gives the seat index, or -1 for a uid without a seat. Empty seats are skipped so that a uid left
// in one cannot match.
int Room::seatOf(int uid) const
{
    for (int i = 0; i < 3; ++i)
        if (!m_arrSeats[i].empty() && m_arrSeats[i].nUid == uid) return i;
    return -1;
}

bool Room::isHuman(int index) const
{
    return !m_arrSeats[index].empty() && !m_arrSeats[index].bBot;
}

// Bots count as online, so code that looks for a connected person has to ask isHuman as well, as
// anyHumanOnline does.
bool Room::online(int index) const
{
    const Seat& s = m_arrSeats[index];
    return s.bBot || m_host.isOnline(s.nUid);
}

int Room::ticketsOf(int index) const
{
    return isHuman(index) ? m_host.ticketsOf(m_arrSeats[index].nUid) : 0;
}

// Bots are left out, as there is no connection behind them. out lives only for this call, so the
// host must not keep a reference to it after sendTo returns.
void Room::broadcast(const Json::Value& msg)
{
    OutMessage out(msg); // written once for every seat
    for (int i = 0; i < 3; ++i)
        if (isHuman(i)) m_host.sendTo(m_arrSeats[i].nUid, out);
}

void Room::sendToSeat(int index, const Json::Value& msg)
{
    if (isHuman(index)) m_host.sendTo(m_arrSeats[index].nUid, OutMessage(msg));
}

// Builds the common body of the room broadcast and of the re-entry snapshot. Empty seats are left
// out of players, so a position in that array is not a seat number; readers must use seatid.
Json::Value Room::roomBroadcast(int cmd) const
{
    Json::Value m;
    m["cmd"] = cmd;
    m["roomid"] = m_config.nRoomId;
    m["game_type"] = m_config.nGameType;
    m["board_choose"] = m_config.nBoardChoose;
    m["do_dissolution"] = m_vote.running() ? 1 : 0;
    // How long a human's move may take before the server plays it (0: no limit).
    m["auto_play_after_s"] = m_config.nAutoPlayAfterMs / 1000;
    m["players"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 3; ++i) {
        if (m_arrSeats[i].empty()) continue;
        Json::Value p = RoomMessages::player(m_arrSeats[i], i, ticketsOf(i), online(i));
        p["auto_play"] = m_arrSeats[i].bAutoPlayed ? 1 : 0;
        m["players"].append(p);
    }
    return m;
}

void Room::broadcastPlayers() { broadcast(roomBroadcast(TcpCmd::SRV_ROOM_BC)); }

// Does not look for a uid that is already seated, so the caller has to rule that out first. A seat
// held by a bot is not free. The newcomer gets his own entry message before the player list goes
// to the whole room.
int Room::addHuman(const Seat& who)
{
    for (int i = 0; i < 3; ++i) {
        if (!m_arrSeats[i].empty()) continue;
        m_arrSeats[i] = who;
        // Overrides whatever status the caller's Seat carried: a newcomer always has to ready
        // himself.
        m_arrSeats[i].nStatus = SEAT_SEATED;
        SLOG_INFO("room %d: uid %d takes seat %d", m_config.nRoomId, who.nUid, i);
        m_host.sendTo(who.nUid,
                      OutMessage(RoomMessages::entered(m_config.nRoomId, who.nUid, i,
                                                       m_config.nGameType, m_config.nBoardChoose)));
        broadcastPlayers();
        remindSameIp(i);
        return i;
    }
    return -1;
}

// Tells both sides of each match. If the newcomer shares his address with both other humans, he
// gets two messages and each of them gets one.
void Room::remindSameIp(int newSeat)
{
    const Seat& fresh = m_arrSeats[newSeat];
    for (int i = 0; i < 3; ++i) {
        if (i == newSeat || !isHuman(i) || m_arrSeats[i].strIp != fresh.strIp) continue;
        auto remind = [this](int to, const Seat& other) {
            Json::Value m;
            m["cmd"] = TcpCmd::SRV_SAME_IP_REMIND;
            m["roomid"] = m_config.nRoomId;
            m["remind_name"] = other.strNickName;
            m["remind_ip"] = other.strIp;
            sendToSeat(to, m);
        };
        remind(newSeat, m_arrSeats[i]);
        remind(i, fresh);
    }
}

// Does nothing once a round has started or when humans have taken all seats. The player list goes
// out before the ready timers are armed, so clients know a bot before it readies.
void Room::fillWithBots()
{
    if (m_eState != State::Waiting) return;
    bool bAdded = false;
    for (int i = 0; i < 3; ++i) {
        if (!m_arrSeats[i].empty()) continue;
        Seat bot;
        bot.nUid = kBotUidBase + m_config.nRoomId * 10 + i;
        bot.bBot = true;
        bot.strNickName = kBotNames[i];
        bot.nSex = i == 0 ? 2 : 1;
        m_arrSeats[i] = bot;
        bAdded = true;
    }
    if (!bAdded) return;
    SLOG_INFO("room %d: empty seats filled with bots", m_config.nRoomId);
    broadcastPlayers();
    for (int i = 0; i < 3; ++i)
        if (m_arrSeats[i].bBot) scheduleBotReady(i);
}

void Room::scheduleBotReady(int index)
{
    // A human played for has the whole wait to look at the result first.
    armReady(index, m_arrSeats[index].bBot ? m_config.nBotDelayMs : m_config.nAutoPlayAfterMs);
}

// Takes the delay as a parameter because a restored room arms it with the rest of the wait instead
// of the configured one; the other arm methods work the same way.
void Room::armFill(int delayMs)
{
    m_fillTimer.arm(m_scheduler, delayMs, [this] { fillWithBots(); });
}

// Each seat has its own timer. The seat is checked again when the timer fires, not when it is
// armed, since a player may return in between.
void Room::armReady(int index, int delayMs)
{
    m_arrBotTimers[index].arm(m_scheduler, delayMs, [this, index] {
        // A human played for readies like a bot, unless he has come back meanwhile.
        if (m_arrSeats[index].bBot || m_arrSeats[index].bAutoPlayed) onReady(index);
    });
}

// Sends the state first and any open offer after it, so that the client can place the offer in a
// known table. A uid without a seat gets nothing.
void Room::sendSnapshot(int uid)
{
    int index = seatOf(uid);
    if (index < 0) return;
    Json::Value m = roomBroadcast(TcpCmd::SRV_REBIND);
    m["uid"] = uid;
    m["state"] = m_eState == State::Playing ? 2 : 1;
    m["banker_seatid"] = m_nBankerSeat;
    // Counts the rounds after the current one. In the third of 8 rounds two are finished, so 8 - 2
    // - 1 = 5; once it is over, 8 - 3 - 0 gives 5 again.
    m["rest_board"] =
        m_config.nBoardChoose - m_nRoundsPlayed - (m_eState == State::Playing ? 1 : 0);
    m["rest_mjs"] = m_eState == State::Playing ? m_pRound->restTiles() : 0;
    for (Json::Value& p : m["players"]) {
        int seatIndex = p["seatid"].asInt();
        p["agree_dissroom"] = m_vote.agreed(seatIndex) ? 1 : 0;
        if (m_eState == State::Playing) {
            m_pRound->snapshotSeat(seatIndex, p);
        } else {
            p["liang_dao_flag"] = 0;
            for (const char* key : {"hole_mjs", "form_mjs", "out_mjs", "gai_mjs"})
                p[key] = Json::Value(Json::arrayValue);
        }
    }
    m_host.sendTo(uid, OutMessage(m));
    if (m_eState == State::Playing) m_pRound->resendOffer(index);
    // Away when the round ended, he has not seen its result yet; not ready means not seen.
    if (m_eState == State::Waiting && m_arrSeats[index].nStatus == SEAT_SEATED &&
        !m_lastResult.isNull())
        m_host.sendTo(uid, OutMessage(m_lastResult));
}

// Presence is part of the player list, so a change sends the whole list again.
void Room::onOnlineChanged(int uid)
{
    if (seatOf(uid) >= 0 && m_eState != State::Ended) broadcastPlayers();
}

bool Room::anyHumanOnline() const
{
    for (int i = 0; i < 3; ++i)
        if (isHuman(i) && online(i)) return true;
    return false;
}

// Ends without messages, so nobody is told and nobody is listed as absent; the scores of finished
// rounds still reach the host through endRoom. A second call does nothing.
void Room::close(const char* why)
{
    if (m_eState == State::Ended) return;
    SLOG_INFO("room %d closed after %d rounds: %s", m_config.nRoomId, m_nRoundsPlayed, why);
    m_pRound.reset();
    endRoom({});
}

// Requests of unseated players and those for an ended room are dropped silently. Moves skip the
// clearing of the auto-play mark here, because the round does that itself.
void Room::onRequest(int uid, const Json::Value& msg)
{
    int index = seatOf(uid);
    int cmd = msg["cmd"].asInt();
    if (index < 0 || m_eState == State::Ended) return;
    // Whatever the player sends shows he is back (a move clears the mark in the round).
    if (!isPlayRequest(cmd) && AutoPlayMark::clear(*this, index) && m_eState == State::Playing)
        m_pRound->onSeatBack(index);
    switch (cmd) {
    // The mark was already cleared above, so nothing is left to do.
    case TcpCmd::REQ_CANCEL_AUTO_PLAY:
        return;
    case TcpCmd::REQ_READY:
        onReady(index);
        return;
    case TcpCmd::REQ_CHAT:
        onChat(index, msg);
        return;
    case TcpCmd::REQ_VOICE_CHAT:
        onVoice(index, msg);
        return;
    case TcpCmd::REQ_DISSOLUTION:
        onDissolutionRequest(index);
        return;
    case TcpCmd::REQ_DISSOLUTION_CONFIRM:
        // Without a confirm value the answer is read as 0, a refusal.
        onDissolutionVote(index, JsonText::intOr(msg["confirm"], 0) != 0);
        return;
    default:
        break;
    }
    // Unknown commands end up here too: refused with a log line between rounds, passed to the
    // driver during one.
    if (m_eState != State::Playing) {
        SLOG_WARN("room %d: uid %d sent play request %d outside a round; refused", m_config.nRoomId,
                  uid, cmd);
        return;
    }
    m_pRound->onRequest(index, cmd, msg);
}

// A repeated ready is ignored and not broadcast again. The last seat to ready starts the round
// from inside this call.
void Room::onReady(int index)
{
    Seat& s = m_arrSeats[index];
    if (m_eState != State::Waiting || s.nStatus == SEAT_READY) return;
    s.nStatus = SEAT_READY;
    Json::Value m =
        RoomMessages::fromSeat(TcpCmd::SRV_PLAYER_READY_BC, m_config.nRoomId, s.nUid, index);
    broadcast(m);
    startRoundIfAllReady();
}

// Before the first round is over nothing is due and the answer is true. m_bCharged keeps a paid
// room from being charged again, so this may be called before every round.
bool Room::chargeIfDue()
{
    if (m_bCharged || m_nRoundsPlayed == 0) return true;
    m_bCharged = m_host.chargeTickets(m_config.nCreatorUid, m_config.nTicketCost,
                                      "room " + std::to_string(m_config.nRoomId));
    if (!m_bCharged)
        SLOG_WARN("room %d: could not charge %d tickets to uid %d; the next round waits for it",
                  m_config.nRoomId, m_config.nTicketCost, m_config.nCreatorUid);
    return m_bCharged;
}

// Reached from onReady and from the charge retry timer. A failed charge leaves the seats ready, so
// the retry finds them as they were and no player has to ready again.
void Room::startRoundIfAllReady()
{
    for (const Seat& s : m_arrSeats)
        if (s.empty() || s.nStatus != SEAT_READY) return;
    if (!chargeIfDue()) {
        // A failed charge (a full disk, a balance spent elsewhere) is tried again: the game
        // does not go on unpaid.
        armChargeRetry(kChargeRetryMs);
        return;
    }
    m_eState = State::Playing;
    for (Seat& s : m_arrSeats) s.nStatus = SEAT_PLAYING;
    RoundDriver::Config cfg;
    cfg.nGameType = m_config.nGameType;
    cfg.nBankerSeat = m_nBankerSeat;
    cfg.nBotDelayMs = m_config.nBotDelayMs;
    cfg.eBotLevel = m_config.eBotLevel;
    cfg.nAutoPlayAfterMs = m_config.nAutoPlayAfterMs;
    // Gives each round its own seed, computed from the room's seed and the rounds played, so it is
    // the same again for the same two values. The first round adds 0 and uses nSeed itself. The
    // sum may wrap, which is well defined for unsigned numbers.
    cfg.nSeed = m_config.nSeed + static_cast<uint64_t>(m_nRoundsPlayed) * 0x9E3779B97F4A7C15ull;
    cfg.nRestBoard = m_config.nBoardChoose - m_nRoundsPlayed - 1;
    // With 8 boards and 2 rounds played this is round 3, and nRestBoard above is 5.
    cfg.nCurBoard = m_nRoundsPlayed + 1;
    cfg.nBoardChoose = m_config.nBoardChoose;
    for (int i = 0; i < 3; ++i) cfg.arrTickets[i] = ticketsOf(i);
    SLOG_INFO("room %d: round %d starts, banker seat %d", m_config.nRoomId, cfg.nCurBoard,
              m_nBankerSeat);
    // The driver is stored before start() runs, so whatever start() calls back in the room finds
    // m_pRound set. The assignment also destroys the driver of the previous round.
    m_pRound = std::make_unique<RoundDriver>(*this, m_scheduler, cfg);
    m_pRound->start();
}

// The round is counted first, because the charge, the test for the last round and the remaining
// boards all depend on the new count.
void Room::onRoundOver(const Json::Value& result)
{
    ++m_nRoundsPlayed;
    SLOG_INFO("room %d: round %d over", m_config.nRoomId, m_nRoundsPlayed);
    m_nBankerSeat = m_pRound->nextBankerSeat();
    // The result is not needed here: if the charge fails, startRoundIfAllReady tries it again
    // before the next round.
    chargeIfDue();
    // Must come before the ready timers are armed, since onReady accepts nothing outside Waiting.
    // Setting the seats back to seated makes everyone ready anew.
    m_eState = State::Waiting;
    for (Seat& s : m_arrSeats) s.nStatus = SEAT_SEATED;
    if (m_nRoundsPlayed >= m_config.nBoardChoose) {
        SLOG_INFO("room %d: last round played", m_config.nRoomId);
        // The last result goes out as part of the end messages, so that a player who is away now
        // can still be given it later.
        endRoom({result,
                 RoomMessages::finalStandings(m_config.nRoomId, m_nRoundsPlayed,
                                              m_config.nBoardChoose, m_arrSeats),
                 RoomMessages::dissolutionResult(m_config.nRoomId, 1)});
        return;
    }
    m_lastResult = result;
    broadcast(result);
    Json::Value ready;
    ready["cmd"] = TcpCmd::SRV_GAME_READY;
    ready["roomid"] = m_config.nRoomId;
    ready["rest_board"] = m_config.nBoardChoose - m_nRoundsPlayed;
    broadcast(ready);
    // The bots, and a human still played for, so that an idle seat does not stall the room.
    for (int i = 0; i < 3; ++i)
        if (m_arrSeats[i].bBot || m_arrSeats[i].bAutoPlayed) scheduleBotReady(i);
}

// The type checks come before asString, which throws on an array or object. A missing message
// passes and is relayed as an empty string.
void Room::onChat(int index, const Json::Value& msg)
{
    const Json::Value& type = msg["type"];
    const Json::Value& tag = msg["tag"];
    const Json::Value& text = msg["message"];
    if (!type.isInt() || !tag.isInt() || (!text.isNull() && !text.isString()) ||
        text.asString().size() > kMaxChatBytes) {
        SLOG_WARN("room %d: malformed chat from seat %d ignored", m_config.nRoomId, index);
        return;
    }
    Json::Value m = RoomMessages::fromSeat(TcpCmd::SRV_NORMAL_CHAT, m_config.nRoomId,
                                           m_arrSeats[index].nUid, index);
    m["type"] = type.asInt();
    m["tag"] = tag.asInt();
    m["message"] = text.asString();
    broadcast(m);
}

// Relays only the link and the length; the sound itself is neither fetched nor checked here.
void Room::onVoice(int index, const Json::Value& msg)
{
    const Json::Value& url = msg["sound_url"];
    const Json::Value& length = msg["time_sec"];
    if (!url.isString() || !isWebUrl(url.asString()) || !length.isInt()) {
        SLOG_WARN("room %d: malformed voice message from seat %d ignored", m_config.nRoomId, index);
        return;
    }
    Json::Value m = RoomMessages::fromSeat(TcpCmd::SRV_VOICE_CHAT, m_config.nRoomId,
                                           m_arrSeats[index].nUid, index);
    m["sound_url"] = url.asString();
    m["time_sec"] = length.asInt();
    broadcast(m);
}

// Allowed between rounds as well as during one. While a vote runs, a further request is ignored.
// Only humans get a vote, so bots cannot hold it up.
void Room::onDissolutionRequest(int index)
{
    if (m_vote.running()) return;
    std::array<bool, 3> voters{};
    for (int i = 0; i < 3; ++i) voters[i] = isHuman(i);
    SLOG_INFO("room %d: seat %d asks to dissolve the room", m_config.nRoomId, index);
    DissolutionVote::Outcome outcome = m_vote.start(index, voters);
    // The vote can be settled by the request alone; then no question is sent and no timeout is
    // armed.
    if (outcome != DissolutionVote::Outcome::Pending) {
        settleVote(outcome);
        return;
    }
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_DISSOLUTION_REQ;
    m["roomid"] = m_config.nRoomId;
    m["init_uid"] = m_arrSeats[index].nUid;
    m["init_nike_name"] = m_arrSeats[index].strNickName;
    for (int i = 0; i < 3; ++i)
        if (i != index) sendToSeat(i, m);
    armVoteTimeout(m_config.nVoteTimeoutMs);
}

// Bounds the wait for players who do not answer; expire() closes the vote and its outcome takes
// the same path as a cast one.
void Room::armVoteTimeout(int delayMs)
{
    m_voteTimer.arm(m_scheduler, delayMs, [this] {
        SLOG_INFO("room %d: dissolution vote timed out; silence counts as agreement",
                  m_config.nRoomId);
        settleVote(m_vote.expire());
    });
}

void Room::armChargeRetry(int delayMs)
{
    m_chargeTimer.arm(m_scheduler, delayMs, [this] { startRoundIfAllReady(); });
}

// An answer counts only while the vote still expects one from this seat. It is broadcast before it
// is counted, so the room sees the last answer before the result.
void Room::onDissolutionVote(int index, bool agree)
{
    if (!m_vote.mustVote(index)) return;
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_DISSOLUTION_CONFIRM;
    m["roomid"] = m_config.nRoomId;
    m["uid"] = m_arrSeats[index].nUid;
    m["nike_name"] = m_arrSeats[index].strNickName;
    m["confirm"] = agree ? 1 : 0;
    broadcast(m);
    settleVote(m_vote.vote(index, agree));
}

// Start, answer and timeout all lead here. Pending leaves the timer running, Failed lets the round
// go on untouched, and any other outcome drops the round and ends the room.
void Room::settleVote(DissolutionVote::Outcome outcome)
{
    if (outcome == DissolutionVote::Outcome::Pending) return;
    m_voteTimer.cancel(m_scheduler);
    if (outcome == DissolutionVote::Outcome::Failed) {
        SLOG_INFO("room %d: dissolution refused", m_config.nRoomId);
        broadcast(RoomMessages::dissolutionResult(m_config.nRoomId, 0));
        return;
    }
    SLOG_INFO("room %d: dissolved after %d rounds", m_config.nRoomId, m_nRoundsPlayed);
    m_pRound.reset();
    std::vector<Json::Value> vecEnd;
    // A room dissolved during its first round has no standings to show and ends with the
    // dissolution result alone.
    if (m_nRoundsPlayed > 0)
        vecEnd.push_back(RoomMessages::finalStandings(m_config.nRoomId, m_nRoundsPlayed,
                                                      m_config.nBoardChoose, m_arrSeats));
    vecEnd.push_back(RoomMessages::dissolutionResult(m_config.nRoomId, 1));
    endRoom(std::move(vecEnd));
}

// The one way into Ended. The host is told last, when ended(), endMessages() and absentAtEnd()
// already give their final answers.
void Room::endRoom(std::vector<Json::Value> vecEnd)
{
    for (const Json::Value& msg : vecEnd) broadcast(msg);
    // With no end messages, as after close(), nobody has missed anything.
    if (!vecEnd.empty())
        for (int i = 0; i < 3; ++i)
            if (isHuman(i) && !online(i)) m_vecAbsentAtEnd.push_back(m_arrSeats[i].nUid);
    // Totals are reported for humans only, and only if at least one round was finished.
    for (int i = 0; i < 3 && m_nRoundsPlayed > 0; ++i)
        if (isHuman(i)) m_host.onSeatTotal(m_arrSeats[i].nUid, m_arrSeats[i].nScore);
    // Moves the list away, so it has to follow the broadcast and the empty() test above.
    m_vecEndMessages = std::move(vecEnd);
    m_eState = State::Ended;
    m_host.onRoomEnded(m_config.nRoomId);
}

// ---- saved state (RoomState) ----

Json::Value Room::saveConfig(const Config& c)
{
    // Each key written here is read back in restoreConfig; a field added to one must be added to
    // the other or it is lost at a restart.
    Json::Value v;
    v["room_id"] = c.nRoomId;
    v["game_type"] = c.nGameType;
    v["board_choose"] = c.nBoardChoose;
    v["creator_uid"] = c.nCreatorUid;
    v["ticket_cost"] = c.nTicketCost;
    v["bots"] = c.bBots;
    v["fill_bots_after_ms"] = c.nFillBotsAfterMs;
    v["bot_delay_ms"] = c.nBotDelayMs;
    v["bot_level"] = rules::botLevelName(c.eBotLevel);
    v["auto_play_after_ms"] = c.nAutoPlayAfterMs;
    v["vote_timeout_ms"] = c.nVoteTimeoutMs;
    // Written as text so that all 64 bits survive JSON readers that hold numbers as doubles.
    v["seed"] = rules::bigNumberText(c.nSeed);
    return v;
}

// Values out of range are refused, not clamped: board_choose 65 makes the whole config fail. out
// may be partly filled by then, so it must not be used after false.
bool Room::restoreConfig(const Json::Value& state, Config& out)
{
    rules::FieldReader r(state);
    r.integer("room_id", 0, INT_MAX, out.nRoomId);
    r.integer("game_type", 1, 3, out.nGameType);
    r.integer("board_choose", 1, kMaxBoards, out.nBoardChoose);
    r.integer("creator_uid", 0, INT_MAX, out.nCreatorUid);
    r.integer("ticket_cost", 0, INT_MAX, out.nTicketCost);
    r.flag("bots", out.bBots);
    r.integer("fill_bots_after_ms", 0, RoomTimer::MAX_DELAY_MS, out.nFillBotsAfterMs);
    r.integer("bot_delay_ms", 0, RoomTimer::MAX_DELAY_MS, out.nBotDelayMs);
    r.integer("auto_play_after_ms", 0, RoomTimer::MAX_DELAY_MS, out.nAutoPlayAfterMs);
    r.integer("vote_timeout_ms", 0, RoomTimer::MAX_DELAY_MS, out.nVoteTimeoutMs);
    r.bigNumber("seed", out.nSeed);
    r.botLevel("bot_level", out.eBotLevel);
    return r.ok();
}

// Timers are stored with a name and, for ready timers, the seat; restoreTimer has to know each
// name used here.
Json::Value Room::save() const
{
    Json::Value v;
    v["config"] = saveConfig(m_config);
    v["seats"] = Json::Value(Json::arrayValue);
    for (const Seat& s : m_arrSeats) v["seats"].append(s.save());
    v["state"] = kStateNames[static_cast<int>(m_eState)];
    v["rounds_played"] = m_nRoundsPlayed;
    v["banker"] = m_nBankerSeat;
    v["charged"] = m_bCharged;
    v["vote"] = m_vote.save();
    // Shown only between rounds (to a player back from away): a round under way leaves it out.
    v["last_result"] = m_eState == State::Playing ? Json::Value() : m_lastResult;
    v["end_messages"] = Json::Value(Json::arrayValue);
    for (const Json::Value& m : m_vecEndMessages) v["end_messages"].append(m);
    v["absent_at_end"] = Json::Value(Json::arrayValue);
    for (int uid : m_vecAbsentAtEnd) v["absent_at_end"].append(uid);
    SavedTimers timers;
    m_fillTimer.save(m_scheduler, "fill_bots", -1, timers);
    m_voteTimer.save(m_scheduler, "vote_timeout", -1, timers);
    m_chargeTimer.save(m_scheduler, "charge_retry", -1, timers);
    for (int i = 0; i < 3; ++i) m_arrBotTimers[i].save(m_scheduler, "ready", i, timers);
    // A finished round's driver may linger until the next round; it is no longer state.
    if (m_eState == State::Playing) {
        v["round"] = m_pRound->save();
        m_pRound->saveTimers(timers);
    }
    v["timers"] = timers.json();
    return v;
}

// The order matters: the config already bounds rounds_played, the seats are in place before the
// driver is restored on them, and the timers come last because a move timer needs the driver.
// After false the room may be half filled and must be dropped.
bool Room::restore(const Json::Value& state)
{
    rules::FieldReader r(state);
    std::string strState;
    r.text("state", 16, strState);
    r.integer("rounds_played", 0, m_config.nBoardChoose, m_nRoundsPlayed);
    r.integer("banker", 0, 2, m_nBankerSeat);
    r.flag("charged", m_bCharged);
    auto name = std::find(std::begin(kStateNames), std::end(kStateNames), strState);
    if (!r.ok() || name == std::end(kStateNames) || !restoreSeats(r.field("seats")) ||
        !m_vote.restore(r.field("vote")) || !restoreEnd(state))
        return false;
    // The position of the name is the enum value: "playing" is found at 1, which is
    // State::Playing.
    m_eState = static_cast<State>(name - std::begin(kStateNames));
    if (m_eState == State::Playing) {
        m_pRound = RoundDriver::restore(*this, m_scheduler, r.field("round"));
        if (!m_pRound) return false;
    }
    return fitsState() && restoreTimers(r.field("timers"));
}

// Wants exactly three entries. Empty seats may repeat, but a uid may occur once only, since seatOf
// would never find its second seat.
bool Room::restoreSeats(const Json::Value& list)
{
    if (!list.isArray() || list.size() != 3) return false;
    std::set<int> uids;
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        std::optional<Seat> seat = Seat::restore(list[i]);
        if (!seat || (!seat->empty() && !uids.insert(seat->nUid).second)) return false;
        m_arrSeats[i] = std::move(*seat);
    }
    return true;
}

// The last result may be null, as it is before the first round ends and in a save made during a
// round. Absent uids must be positive.
bool Room::restoreEnd(const Json::Value& state)
{
    rules::FieldReader r(state);
    const Json::Value* ends = nullptr;
    const Json::Value* absent = nullptr;
    const Json::Value& last = r.field("last_result");
    if (!r.array("end_messages", kMaxEndMessages, ends) || !r.array("absent_at_end", 3, absent) ||
        !(last.isNull() || last.isObject()))
        return false;
    for (const Json::Value& m : *ends) {
        if (!m.isObject()) return false;
        m_vecEndMessages.push_back(m);
    }
    for (const Json::Value& uid : *absent) {
        if (!uid.isInt() || uid.asInt() <= 0) return false;
        m_vecAbsentAtEnd.push_back(uid.asInt());
    }
    m_lastResult = last;
    return true;
}

// A round under way needs three taken seats and a board left for it: with 8 boards, 7 rounds
// played fits and 8 does not.
bool Room::fitsState() const
{
    if (m_eState != State::Playing) return true;
    return full() && m_nRoundsPlayed < m_config.nBoardChoose;
}

bool Room::restoreTimers(const Json::Value& list)
{
    if (!list.isArray() || list.size() > kMaxTimers) return false;
    // In the saved order: the order they fall due in, ties as they were armed.
    for (const Json::Value& entry : list)
        if (!restoreTimer(entry)) return false;
    return true;
}

// Arms one saved timer with the time it had left. An unknown name, or a seat where none belongs,
// fails the whole restore.
bool Room::restoreTimer(const Json::Value& entry)
{
    rules::FieldReader r(entry);
    std::string strName;
    int delayMs = 0;
    int seat = -1;
    r.text("timer", 16, strName);
    r.integer("in_ms", 0, RoomTimer::MAX_DELAY_MS, delayMs);
    // Tells a missing seat from seat 0: room timers must come without one, ready and move timers
    // with one.
    const bool bSeat = !r.field("seat").isNull();
    if (bSeat) r.integer("seat", 0, 2, seat);
    if (!r.ok()) return false;
    if (strName == "fill_bots" && !bSeat)
        armFill(delayMs);
    else if (strName == "vote_timeout" && !bSeat)
        armVoteTimeout(delayMs);
    else if (strName == "charge_retry" && !bSeat)
        armChargeRetry(delayMs);
    else if (strName == "ready" && bSeat)
        armReady(seat, delayMs);
    else if (strName == "move" && bSeat && m_pRound)
        m_pRound->restoreMove(seat, delayMs);
    else
        return false;
    return true;
}

} // namespace server
