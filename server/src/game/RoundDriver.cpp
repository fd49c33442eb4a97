/*
 * Runs one round between the rules engine and the room. Client requests arrive through onRequest
 * and timed moves through moveFor; both become actions that apply gives to m_round. The resulting
 * events go to publish, which sends them to the clients and then either finishes the round or
 * sends offers and arms a timer for the seats awaited next. Those timers lead back to moveFor,
 * which keeps the round going when nobody acts. A new driver needs start to deal; a restored one
 * already holds a running round.
 */
#include "game/RoundDriver.h"

#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "game/AutoPlayMark.h"
#include "game/RoundContext.h"
#include "game/RoundMessages.h"
#include "rules/Bot.h"
#include "rules/FieldReader.h"
#include "wire/TcpMessageCodes.h"

#include <algorithm>

namespace server {
namespace {

using rules::ActionKind;
using rules::EventKind;

// After a claim, a declaration or a gang's score, the next bot move waits at least this long,
// so that a person at the table can read the effect and the score.
constexpr int kClaimSeenMs = 1000;

// Looks at the whole batch, so a claim followed by a draw in the same batch still slows the next
// bot move.
bool showsClaim(const std::vector<rules::Event>& events)
{
    return std::any_of(events.begin(), events.end(), [](const rules::Event& e) {
        return e.eKind == EventKind::Peng || e.eKind == EventKind::FangGang ||
            e.eKind == EventKind::MingGang || e.eKind == EventKind::AnGang ||
            e.eKind == EventKind::LiangDao;
    });
}

rules::RoundConfig roundConfig(const RoundDriver::Config& c)
{
    rules::RoundConfig rc;
    rc.nGameType = c.nGameType;
    rc.nBanker = c.nBankerSeat;
    rc.nSeed = c.nSeed;
    return rc;
}

// Checks only the shape: a missing list means no covered tiles, and more than four or a value that
// is not an int fails. On failure out may already hold some tiles, so the caller must drop the
// action.
bool tileList(const Json::Value& list, std::vector<rules::Tile>& out)
{
    if (list.isNull()) return true;
    if (!list.isArray() || list.size() > 4) return false;
    for (const Json::Value& t : list) {
        if (!t.isInt()) return false;
        out.push_back(t.asInt());
    }
    return true;
}

} // namespace

RoundDriver::RoundDriver(RoundContext& room, Scheduler& scheduler, const Config& config)
    : m_room(room), m_scheduler(scheduler), m_config(config), m_round(roundConfig(config))
{
}

RoundDriver::~RoundDriver()
{
    // The armed tasks capture this driver, so none may be left to run after it is gone.
    for (RoomTimer& timer : m_arrTimers) timer.cancel(m_scheduler);
}

void RoundDriver::start() { publish(m_round.start()); }

// Only translates the request; whether the move is legal is decided by m_round.apply. False means
// an unknown command or a malformed list of covered tiles.
bool RoundDriver::toAction(int seat, int cmd, const Json::Value& msg, rules::Action& out) const
{
    out.nSeat = seat;
    // An unusable tile value becomes kNoTile and the request still goes on to the rules.
    auto tile = [&msg](const char* key) { return JsonText::intOr(msg[key], rules::kNoTile); };
    switch (cmd) {
    case TcpCmd::REQ_OUT_MJ:
        out.eKind = ActionKind::Discard;
        out.nTile = tile("out_mj");
        return true;
    case TcpCmd::REQ_ZI_MO_HU:
        out.eKind = ActionKind::ZiMoHu;
        return true;
    case TcpCmd::REQ_AN_GANG:
        out.eKind = ActionKind::AnGang;
        out.nTile = tile("anggang_mj");
        return true;
    case TcpCmd::REQ_MING_GANG:
        out.eKind = ActionKind::MingGang;
        out.nTile = tile("ming_gang_mj");
        return true;
    case TcpCmd::REQ_LIANG_DAO:
        out.eKind = ActionKind::LiangDao;
        out.nTile = tile("out_mj");
        return tileList(msg["gai_mjs"], out.vecCover);
    case TcpCmd::REQ_PENG:
        out.eKind = ActionKind::Peng;
        return true;
    case TcpCmd::REQ_FANG_GANG:
        out.eKind = ActionKind::FangGang;
        return true;
    case TcpCmd::REQ_FANG_PAO_HU:
        out.eKind = ActionKind::Hu;
        return true;
    case TcpCmd::REQ_QIANG_GANG_HU:
        // One command carries both answers: opt 1 robs the gang, and another number is a pass.
        out.eKind =
            JsonText::intOr(msg["opt"], 0) == 1 ? ActionKind::QiangGangHu : ActionKind::Pass;
        return true;
    case TcpCmd::REQ_PASS:
    case TcpCmd::REQ_PASS_AFTER_GET_MJ:
        out.eKind = ActionKind::Pass;
        return true;
    default:
        return false;
    }
}

void RoundDriver::onRequest(int seat, int cmd, const Json::Value& msg)
{
    rules::Action action;
    // Returns before the timer is touched, so an unusable request does not stop the seat's pending
    // automatic move.
    if (!toAction(seat, cmd, msg, action)) {
        SLOG_WARN("room %d: seat %d sent unusable request %d; ignored", m_room.roomId(), seat, cmd);
        return;
    }
    // Must come before apply, which may arm this same timer for the seat's next move; cancelling
    // afterwards would lose that move.
    m_arrTimers[seat].cancel(m_scheduler);
    AutoPlayMark::clear(m_room, seat);
    // A refused pass is only stale; any other refused move leaves the client out of step.
    if (!apply(action) && action.eKind != ActionKind::Pass) m_room.resync(seat);
}

// A refused action publishes nothing. The false result lets onRequest resync the client and
// moveFor try its fallback.
bool RoundDriver::apply(const rules::Action& action)
{
    rules::ActionResult result = m_round.apply(action);
    if (!result.bOk) {
        SLOG_WARN("room %d: seat %d %s (tile %d) refused: %s", m_room.roomId(), action.nSeat,
                  rules::actionName(action.eKind), action.nTile, result.strReason.c_str());
        return false;
    }
    publish(result.vecEvents);
    return true;
}

// The order matters: clients get the events before the hints and offers that build on them. By now
// m_round has applied the whole batch, so code that describes a single event must allow for the
// later ones.
void RoundDriver::publish(const std::vector<rules::Event>& events)
{
    for (size_t i = 0; i < events.size(); ++i) publishEvent(events, i);
    if (m_round.isOver()) {
        // A finished round gets no offers and no new timers.
        finishRound();
        return;
    }
    publishHints(events);
    updateStatuses();
    for (int seat : m_round.awaitedSeats()) sendOffer(seat);
    scheduleMoves(showsClaim(events));
}

// Example: a gang and then a draw of tile 9 by the same seat arrive in one batch. The hand now
// holds the 9, so for the gang's message it is taken out again, and the draw's own message brings
// it. Melds and covered tiles are not rolled back; they are sent as they stand after the batch.
Json::Value RoundDriver::handAt(int seat, const std::vector<rules::Event>& events,
                                size_t index) const
{
    // The state after event index: undo what the seat drew and discarded later in this batch.
    const rules::SeatState& now = m_round.seat(seat);
    std::vector<rules::Tile> hole = now.vecHand;
    std::vector<rules::Tile> discards = now.vecDiscards;
    // Goes from the newest event down to index + 1, undoing in reverse order. With three events
    // and index 0 it visits 2, then 1.
    for (size_t k = events.size(); k-- > index + 1;) {
        const rules::Event& e = events[k];
        if (e.nSeat != seat) continue;
        if (e.eKind == EventKind::Draw) {
            auto it = std::find(hole.begin(), hole.end(), e.nTile);
            if (it != hole.end()) hole.erase(it);
        } else if (e.eKind == EventKind::Discard) {
            // A discard made later was still in the hand at this point, so it goes back there and
            // leaves the discards.
            hole.push_back(e.nTile);
            if (!discards.empty()) discards.pop_back();
        }
    }
    if (index + 1 < events.size()) std::sort(hole.begin(), hole.end());
    return RoundMessages::hand(hole, now.vecMelds, discards, now.vecCovered);
}

// Builds the part shared by the messages about a seat's move; the caller adds the tile under the
// key its command uses.
Json::Value RoundDriver::seatMessage(int cmd, const std::vector<rules::Event>& events,
                                     size_t index) const
{
    const rules::Event& e = events[index];
    Json::Value m;
    m["cmd"] = cmd;
    m["roomid"] = m_room.roomId();
    m["seatid"] = e.nSeat;
    m["uid"] = m_room.seat(e.nSeat).nUid;
    m["mjs_info"] = handAt(e.nSeat, events, index);
    return m;
}

void RoundDriver::publishEvent(const std::vector<rules::Event>& events, size_t index)
{
    const rules::Event& e = events[index];
    switch (e.eKind) {
    case EventKind::Deal:
        publishDeal();
        return;
    case EventKind::Draw:
        publishDraw(e.nSeat, e.nTile, true);
        return;
    case EventKind::Discard: {
        Json::Value m = seatMessage(TcpCmd::SRV_OUT_ONE_MJ, events, index);
        m["out_mj"] = e.nTile;
        m_room.broadcast(m);
        return;
    }
    case EventKind::Peng: {
        Json::Value m = seatMessage(TcpCmd::SRV_PENG, events, index);
        m["peng_mj"] = e.nTile;
        m_room.broadcast(m);
        return;
    }
    case EventKind::FangGang:
        publishGang(TcpCmd::SRV_FANG_GANG, "gang_mj", events, index);
        return;
    case EventKind::MingGang:
        publishGang(TcpCmd::SRV_MING_GANG, "ming_gang_mj", events, index);
        return;
    case EventKind::AnGang:
        publishGang(TcpCmd::SRV_AN_GANG, "anggang_mj", events, index);
        return;
    case EventKind::LiangDao: {
        Json::Value m = seatMessage(TcpCmd::SRV_LIANG_DAO, events, index);
        m["out_mj"] = e.nTile;
        m_room.broadcast(m);
        return;
    }
    // Goes to the passing seat alone; the others are not told.
    case EventKind::Pass: {
        Json::Value m;
        m["cmd"] = TcpCmd::SRV_PASS;
        m["roomid"] = m_room.roomId();
        m["seatid"] = e.nSeat;
        m["uid"] = m_room.seat(e.nSeat).nUid;
        m_room.sendToSeat(e.nSeat, m);
        return;
    }
    case EventKind::ZiMoHu:
    case EventKind::FangPaoHu:
    case EventKind::QiangGangHu: {
        int cmd = e.eKind == EventKind::ZiMoHu ? TcpCmd::SRV_ZI_MO_HU
            : e.eKind == EventKind::FangPaoHu  ? TcpCmd::SRV_FANG_PAO_HU
                                               : TcpCmd::SRV_QIANG_GANG_HU;
        Json::Value m = seatMessage(cmd, events, index);
        m["hu_mj"] = e.nTile;
        m_room.broadcast(m);
        return;
    }
    // Neither has a message of its own here: a seat that may rob the gang is told by sendOffer,
    // and the end of the round by finishRound.
    case EventKind::GangRobbable:
    case EventKind::RoundOver:
        return;
    }
}

void RoundDriver::publishDeal()
{
    // Already the count after the complete deal, including the banker's extra tile, which is why
    // the draw sent below must not lower it again.
    m_nRest = m_round.rest();
    int banker = m_round.banker();
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_GAME_START;
    m["roomid"] = m_room.roomId();
    m["rest_board"] = m_config.nRestBoard;
    m["rest_mjs"] = m_nRest;
    m["banker_seatid"] = banker;
    m["players"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 3; ++i) {
        const rules::SeatState& seat = m_round.seat(i);
        std::vector<rules::Tile> hole = seat.vecHand;
        // The banker's fourteenth tile arrives as a draw, which lets the client discard.
        if (i == banker && !hole.empty()) hole.pop_back();
        Json::Value p;
        p["seatid"] = i;
        p["uid"] = m_room.seat(i).nUid;
        p["room_ticket"] = m_config.arrTickets[i];
        p["hole_mjs"] = Json::Value(Json::arrayValue);
        for (rules::Tile t : hole) p["hole_mjs"].append(t);
        m["players"].append(p);
    }
    m_room.broadcast(m);
    // Sent after the start message. It relies on nDrawn being the tile taken off the end of the
    // banker's hand above; otherwise the client would show a wrong hand.
    publishDraw(banker, m_round.seat(banker).nDrawn, false);
}

void RoundDriver::publishDraw(int seat, rules::Tile tile, bool bFromWall)
{
    // Counted event by event, because m_round.rest() is already at the end of the batch. With 30
    // tiles left and two draws in one batch, the messages say 29 and 28, while the round says 28
    // for both.
    if (bFromWall) --m_nRest;
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_GET_ONE_MJ;
    m["roomid"] = m_room.roomId();
    m["seatid"] = seat;
    m["uid"] = m_room.seat(seat).nUid;
    m["mj"] = tile;
    m["rest_mjs"] = m_nRest;
    m_room.broadcast(m);
}

void RoundDriver::publishGang(int cmd, const char* key, const std::vector<rules::Event>& events,
                              size_t index)
{
    const rules::Event& e = events[index];
    // Gang scores are booked as soon as the gang happens, and before the seats are copied below: a
    // seat at 10 that gains 4 is copied with 14.
    for (int i = 0; i < 3; ++i) m_room.seat(i).nScore += e.arrScore[i];
    Json::Value m = seatMessage(cmd, events, index);
    m[key] = e.nTile;
    std::array<Seat, 3> seats{m_room.seat(0), m_room.seat(1), m_room.seat(2)};
    m["players_score"] = RoundMessages::playersScore(seats, e.arrScore);
    m_room.broadcast(m);
}

void RoundDriver::publishHints(const std::vector<rules::Event>& events)
{
    // One flag per seat, so several discards in a batch give a single hint, worked out from the
    // state after the batch.
    std::array<bool, 3> discarded{};
    for (const rules::Event& e : events)
        if (e.eKind == EventKind::Discard) discarded[e.nSeat] = true;
    for (int i = 0; i < 3; ++i) {
        if (!discarded[i]) continue;
        Json::Value m = RoundMessages::huTips(m_room.roomId(), m_room.seat(i), i, m_round.waits(i));
        // Once a seat has declared, the whole table is shown what it waits for; until then only
        // the seat itself.
        if (m_round.seat(i).bLiangDao)
            m_room.broadcast(m);
        else
            m_room.sendToSeat(i, m);
    }
}

void RoundDriver::finishRound()
{
    const rules::RoundResult& result = m_round.result();
    for (int i = 0; i < 3; ++i) {
        Seat& seat = m_room.seat(i);
        const rules::SeatResult& r = result.arrSeats[i];
        // Only the win score is added, since publishGang has already booked the gang scores;
        // adding those here would count them twice.
        seat.nScore += r.nWinScore;
        seat.nAnGang += r.nAnGangs;
        seat.nMingGang += r.nMingGangs;
    }
    // A negative winner means that nobody won, and then no win or payer counter moves.
    if (result.nWinner >= 0) {
        Seat& winner = m_room.seat(result.nWinner);
        if (result.eEnd == rules::EndType::SelfDrawn)
            ++winner.nZiMo;
        else
            ++winner.nJiePao;
        if (result.nPayer >= 0) ++m_room.seat(result.nPayer).nDianPao;
    }
    // Copied after the updates above, so the result message is built from the new totals.
    std::array<Seat, 3> seats{m_room.seat(0), m_room.seat(1), m_room.seat(2)};
    m_room.onRoundOver(RoundMessages::roundEnd(m_room.roomId(), m_config.nBoardChoose,
                                               m_config.nCurBoard, result, seats));
}

void RoundDriver::sendOffer(int seat)
{
    const rules::Offer& offer = m_round.offer(seat);
    // A seat can be awaited without having a special choice; it then gets no offer message.
    if (!offer.any()) return;
    int roomId = m_room.roomId();
    switch (offer.eKind) {
    case rules::OfferKind::AfterDraw:
        m_room.sendToSeat(seat, RoundMessages::offerAfterDraw(roomId, seat, offer));
        return;
    case rules::OfferKind::AfterPeng:
        m_room.sendToSeat(seat, RoundMessages::offerAfterPeng(roomId, seat, offer));
        return;
    case rules::OfferKind::OnDiscard:
        m_room.sendToSeat(seat, RoundMessages::offerOnDiscard(roomId, seat, offer));
        return;
    case rules::OfferKind::RobGang:
        m_room.sendToSeat(seat, RoundMessages::offerRobGang(roomId, seat, offer));
        return;
    case rules::OfferKind::None:
        return;
    }
}

// Does nothing for a seat the round is not waiting for, so a client never gets an offer it can no
// longer answer.
void RoundDriver::resendOffer(int seat)
{
    std::vector<int> awaited = m_round.awaitedSeats();
    if (std::find(awaited.begin(), awaited.end(), seat) != awaited.end()) sendOffer(seat);
}

void RoundDriver::updateStatuses()
{
    // All seats are reset first, so that a seat no longer awaited loses its old status.
    for (int i = 0; i < 3; ++i) m_room.seat(i).nStatus = SEAT_PLAYING;
    for (int seat : m_round.awaitedSeats())
        m_room.seat(seat).nStatus =
            m_round.phase() == rules::Phase::Turn ? SEAT_TO_DISCARD : SEAT_TO_ANSWER;
}

// Returns -1 for no timer: with nAutoPlayAfterMs at 0 a person may think without limit. After a
// claim, a bot delay of 300 becomes 1000 and one of 1500 stays, but 0 stays 0, so bots set to move
// without delay are not slowed.
int RoundDriver::moveDelayMs(int seat, bool bAfterClaim) const
{
    const Seat& s = m_room.seat(seat);
    if (!s.bBot && !s.bAutoPlayed)
        return m_config.nAutoPlayAfterMs > 0 ? m_config.nAutoPlayAfterMs : -1;
    if (bAfterClaim && m_config.nBotDelayMs > 0)
        return std::max(m_config.nBotDelayMs, kClaimSeenMs);
    return m_config.nBotDelayMs;
}

// A seat that is still awaited after another seat's accepted action has its timer replaced and
// gets the full delay again.
void RoundDriver::scheduleMoves(bool bAfterClaim)
{
    for (int seat : m_round.awaitedSeats()) scheduleMove(seat, bAfterClaim);
}

void RoundDriver::scheduleMove(int seat, bool bAfterClaim)
{
    // Needed even when no new timer follows, so that a delay of -1 also removes an earlier timer.
    m_arrTimers[seat].cancel(m_scheduler);
    const int delay = moveDelayMs(seat, bAfterClaim);
    if (delay >= 0) armMove(seat, delay);
}

void RoundDriver::armMove(int seat, int delayMs)
{
    m_arrTimers[seat].arm(m_scheduler, delayMs, [this, seat] { moveFor(seat); });
}

void RoundDriver::onSeatBack(int seat)
{
    std::vector<int> awaited = m_round.awaitedSeats();
    // The delay is worked out again from the seat's present flags, so one that was played
    // automatically can change from the bot delay to a person's time.
    if (std::find(awaited.begin(), awaited.end(), seat) != awaited.end()) scheduleMove(seat, false);
}

void RoundDriver::moveFor(int seat)
{
    std::vector<int> awaited = m_round.awaitedSeats();
    // publish re-arms only the awaited seats, so a seat that is no longer awaited can still have
    // an old timer; its move is dropped here.
    if (std::find(awaited.begin(), awaited.end(), seat) == awaited.end()) return;
    // Comes before apply, because the events are published from there and the seat's next delay is
    // chosen there.
    AutoPlayMark::set(m_room, seat);
    std::optional<rules::Action> action = rules::Bot::decide(m_round, seat, m_config.eBotLevel);
    if (action && apply(*action)) return;
    // The rules' bot should never fail; keep the round moving with the plainest legal move.
    SLOG_ERROR("room %d: no legal bot move for seat %d", m_room.roomId(), seat);
    rules::Action fallback;
    fallback.nSeat = seat;
    const std::vector<rules::Tile>& hand = m_round.seat(seat).vecHand;
    // In a turn the last tile of the hand is discarded. Otherwise the fallback keeps the kind a
    // new Action starts with.
    if (m_round.phase() == rules::Phase::Turn && !hand.empty()) {
        fallback.eKind = ActionKind::Discard;
        fallback.nTile = hand.back();
    }
    apply(fallback);
}

void RoundDriver::snapshotSeat(int seat, Json::Value& player) const
{
    RoundMessages::addSnapshot(m_round.seat(seat), player);
}

Json::Value RoundDriver::saveConfig(const Config& config)
{
    Json::Value v;
    v["game_type"] = config.nGameType;
    v["banker"] = config.nBankerSeat;
    v["bot_delay_ms"] = config.nBotDelayMs;
    v["bot_level"] = rules::botLevelName(config.eBotLevel);
    v["auto_play_after_ms"] = config.nAutoPlayAfterMs;
    // Stored as text, since many JSON readers hold numbers as doubles and lose digits above 2^53.
    v["seed"] = rules::bigNumberText(config.nSeed);
    v["cur_board"] = config.nCurBoard;
    v["rest_board"] = config.nRestBoard;
    v["board_choose"] = config.nBoardChoose;
    v["tickets"] = Json::Value(Json::arrayValue);
    for (int n : config.arrTickets) v["tickets"].append(n);
    return v;
}

// The single reads are not checked; r.ok() at the end answers for all of them, so out is usable
// only when this returns true.
bool RoundDriver::restoreConfig(const Json::Value& state, Config& out)
{
    constexpr int kMaxBoards = 64;
    rules::FieldReader r(state);
    r.integer("game_type", 1, 3, out.nGameType);
    r.integer("banker", 0, 2, out.nBankerSeat);
    r.integer("bot_delay_ms", 0, RoomTimer::MAX_DELAY_MS, out.nBotDelayMs);
    r.integer("auto_play_after_ms", 0, RoomTimer::MAX_DELAY_MS, out.nAutoPlayAfterMs);
    r.bigNumber("seed", out.nSeed);
    // Must be read before the next two, whose limits depend on it: with 8 boards, cur_board may be
    // 1 to 8 and rest_board 0 to 7.
    r.integer("board_choose", 1, kMaxBoards, out.nBoardChoose);
    r.integer("cur_board", 1, out.nBoardChoose, out.nCurBoard);
    r.integer("rest_board", 0, out.nBoardChoose - 1, out.nRestBoard);
    r.integers("tickets", 0, INT32_MAX, out.arrTickets);
    r.botLevel("bot_level", out.eBotLevel);
    return r.ok();
}

// The timers are not part of this state; saveTimers lists them separately.
Json::Value RoundDriver::save() const
{
    Json::Value v;
    v["config"] = saveConfig(m_config);
    v["table"] = m_round.save();
    v["rest"] = m_nRest;
    return v;
}

void RoundDriver::saveTimers(SavedTimers& out) const
{
    // The seat index is saved with the name, which is the same for all three timers.
    for (int i = 0; i < 3; ++i) m_arrTimers[i].save(m_scheduler, "move", i, out);
}

std::unique_ptr<RoundDriver> RoundDriver::restore(RoundContext& room, Scheduler& scheduler,
                                                  const Json::Value& state)
{
    rules::FieldReader r(state);
    Config config;
    if (!r.ok() || !restoreConfig(r.field("config"), config)) return nullptr;
    std::optional<rules::Round> round = rules::Round::restore(r.field("table"));
    if (!round) return nullptr;
    auto driver = std::make_unique<RoundDriver>(room, scheduler, config);
    // The constructor made a fresh round from the config, and the saved one replaces it. start
    // must not be called afterwards, as the round is already under way. Nothing is sent and no
    // timer is armed here.
    driver->m_round = std::move(*round);
    // Restored from its own field because the driver keeps this count itself. On failure the
    // half-built driver is destroyed on return.
    if (!r.integer("rest", 0, rules::kWallSize, driver->m_nRest)) return nullptr;
    return driver;
}

} // namespace server
