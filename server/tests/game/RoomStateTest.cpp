// A room saved after every event (each request handled, each timer fired), written as text,
// read back and restored into a fresh room, host and scheduler goes on exactly as the room that
// was never interrupted: the same messages to every player after each restore, the same round
// results, charges and totals, and the same re-entry snapshot for a player coming back at any
// event. A malformed or hostile state gives no room and leaves nothing armed. Time is a stepped
// clock; players are scripted from the messages they get.
#include "SteppedScheduler.h"

#include "core/JsonText.h"
#include "game/Room.h"
#include "game/RoomHost.h"
#include "game/RoomState.h"
#include "wire/TcpMessageCodes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using server::Room;
using server::RoomState;

// Bounds a game that never ends. The loop in `stateWhen` then stops and `play` reports that the
// room has not ended, instead of the test hanging.
constexpr int kMaxEvents = 200000;

// Everything the world outside the room saw of it; shared by the hosts a restored room gets.
struct Outcome {
    // Uid and message in the order sent, over all players. It may only grow, because
    // `Table::deliver` remembers its place in it by index.
    std::vector<std::pair<int, Json::Value>> vecSent;
    std::vector<std::pair<int, int>> vecTotals;
    std::vector<Json::Value> vecResults; // each round's result as the room kept it
    std::vector<Json::Value> vecEnd;
    int nCharged = 0;
    // Kept here and not in the host, so the count goes on when a restored room gets a new host.
    // With 2, the first two charges are refused and the third goes through.
    int nChargeFailuresLeft = 0; // the ledger refuses this many charges first
    // Building the room and seating each human count as events too, besides requests and timers.
    int nEvents = 0;
    std::map<int, int> mapRequests; // requests sent, by command
    std::set<std::string> setSaved; // the timers and phases the saved states held
};

class RecordingHost : public server::RoomHost {
public:
    // Keeps a pointer to the outcome, which must outlive the host or be replaced through
    // `recordInto` first.
    explicit RecordingHost(Outcome& out) : m_pOut(&out) {}
    // Where the messages go from now on.
    void recordInto(Outcome& out) { m_pOut = &out; }
    void sendTo(int uid, const server::OutMessage& msg) override
    {
        m_pOut->vecSent.emplace_back(uid, msg.json());
    }
    bool isOnline(int) const override { return true; }
    int ticketsOf(int) override { return 20; }
    bool chargeTickets(int, int n, const std::string&) override
    {
        // A refused charge uses up one failure and leaves `nCharged` alone, so the total holds
        // only what was really taken.
        if (m_pOut->nChargeFailuresLeft > 0) {
            --m_pOut->nChargeFailuresLeft;
            return false;
        }
        m_pOut->nCharged += n;
        return true;
    }
    void onRoomEnded(int) override {}
    void onSeatTotal(int uid, int points) override { m_pOut->vecTotals.emplace_back(uid, points); }

private:
    Outcome* m_pOut;
};

// How a scripted human plays. Decisions are counted: the n-th is left to the server (its time
// runs out) when n is a multiple of nSilentEvery, and so on.
struct Habits {
    // Zero turns a counted habit off. With 3, decisions 3, 6, 9 and so on get no answer.
    int nSilentEvery = 0;
    int nChatEvery = 0;
    // Compared for equality with a count that only rises, so he asks at most once. Zero never
    // matches, as the first decision is number 1.
    int nAskDissolutionAt = 0;
    // Covers the peng and gang offers. A win or a liang dao is taken whether this is set or not.
    bool bClaims = false;
    // The refusal waits for his next decision. It is not sent on reading the vote request.
    bool bRefusesDissolution = false;
};

struct Request {
    int nUid;
    Json::Value msg;
};

// A human at the table: reads the messages of one event at a time and queues its answers. It
// lives outside the room, so it goes on unchanged when the room is restored elsewhere.
class TablePlayer {
public:
    TablePlayer(int uid, const Habits& habits) : m_nUid(uid), m_habits(habits) {}

    // Notes the whole batch first and then makes at most one decision from it. The answers are
    // only queued in `out`, so the room is never called from here and its state can be saved
    // before it sees them.
    void read(const std::vector<Json::Value>& batch, std::deque<Request>& out)
    {
        Json::Value offer;
        int drawn = 0;
        for (const Json::Value& msg : batch) note(msg, offer, drawn, out);
        // Nothing to decide without an offer or a drawn tile. After he has laid his hand down, a
        // draw alone asks nothing of him, but an offer still does.
        if (offer.isNull() && (drawn == 0 || m_bLiangDao)) return;
        // Counted before the habits are looked at, so silent decisions count as well. Otherwise a
        // silent one would never move the count on.
        ++m_nDecisions;
        // Stands before the silence check, so the refusal goes out even on a decision he leaves to
        // the server. Clearing the flag gives one refusal for each vote request noted.
        if (m_bVoteAsked && m_habits.bRefusesDissolution) {
            Json::Value m = request(TcpCmd::REQ_DISSOLUTION_CONFIRM);
            m["confirm"] = 0;
            out.push_back({m_nUid, m});
            m_bVoteAsked = false;
        }
        // Silence wins over the habits below. With `nSilentEvery` 3 and `nChatEvery` 5 he chats at
        // 5 and 10 but not at 15, and an `nAskDissolutionAt` that is a multiple of `nSilentEvery`
        // would never be reached.
        if (m_habits.nSilentEvery > 0 && m_nDecisions % m_habits.nSilentEvery == 0) return;
        if (m_habits.nChatEvery > 0 && m_nDecisions % m_habits.nChatEvery == 0) chat(out);
        if (m_nDecisions == m_habits.nAskDissolutionAt)
            out.push_back({m_nUid, request(TcpCmd::REQ_DISSOLUTION)});
        out.push_back({m_nUid, answer(offer, drawn)});
    }

private:
    // The room id is 0 until the room's entry message has been noted, so that message has to be
    // read before a request is built.
    Json::Value request(int cmd) const
    {
        Json::Value m;
        m["cmd"] = cmd;
        m["uid"] = m_nUid;
        m["roomid"] = m_nRoomId;
        return m;
    }

    void note(const Json::Value& msg, Json::Value& offer, int& drawn, std::deque<Request>& out)
    {
        // A message without a uid reads as 0 here, which matches no player because the table's
        // uids start at 100.
        const bool mine = msg["uid"].asInt() == m_nUid;
        switch (msg["cmd"].asInt()) {
        case TcpCmd::SRV_ENTER_ROOM_UC:
            // Stored before the ready request is built, which carries this id.
            m_nRoomId = msg["roomid"].asInt();
            out.push_back({m_nUid, request(TcpCmd::REQ_READY)});
            return;
        case TcpCmd::SRV_GAME_READY:
            out.push_back({m_nUid, request(TcpCmd::REQ_READY)});
            return;
        case TcpCmd::SRV_GAME_START:
            // A new round starts with a closed hand. If the flag stayed set, he would ignore every
            // plain draw of the next round.
            m_bLiangDao = false;
            return;
        case TcpCmd::SRV_GET_ONE_MJ:
            if (mine) drawn = msg["mj"].asInt();
            return;
        case TcpCmd::SRV_PENG:
            // After his own peng he owes a discard without having drawn. The last tile of his hand
            // takes the place of the drawn one, so `read` sees a decision to make.
            if (mine)
                drawn = msg["mjs_info"]["hole_mjs"][msg["mjs_info"]["hole_mjs"].size() - 1].asInt();
            return;
        case TcpCmd::SRV_LIANG_DAO:
            if (mine) m_bLiangDao = true;
            return;
        case TcpCmd::SRV_DISSOLUTION_REQ:
            m_bVoteAsked = true;
            return;
        case TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ:
        case TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG:
        case TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ:
        case TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU:
            // The whole message is kept, because `answer` chooses by its command and then reads
            // its flags and tile choices. A later offer in the same batch replaces an earlier one.
            offer = msg;
            return;
        default:
            return;
        }
    }

    // The text and tag come from the decision count, so the interrupted and the uninterrupted run
    // send identical chats.
    void chat(std::deque<Request>& out) const
    {
        Json::Value m = request(TcpCmd::REQ_CHAT);
        m["type"] = 1;
        m["tag"] = m_nDecisions;
        m["message"] = "decision " + std::to_string(m_nDecisions);
        out.push_back({m_nUid, m});
    }

    // Picks the reply in a fixed order: a win first, then the claims his habits allow, then a
    // liang dao, and otherwise a pass or a discard. With no offer the command reads as 0 and falls
    // to the default, which discards the drawn tile. Nothing here is random, so equal messages
    // give equal play.
    Json::Value answer(const Json::Value& offer, int drawn) const
    {
        switch (offer["cmd"].asInt()) {
        case TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ:
            if (offer["fang_pao_hu_flag"].asInt()) return request(TcpCmd::REQ_FANG_PAO_HU);
            // Tested before the peng, so when both are offered the gang is taken.
            if (m_habits.bClaims && offer["fang_gang_flag"].asInt())
                return request(TcpCmd::REQ_FANG_GANG);
            if (m_habits.bClaims && offer["peng_flag"].asInt()) return request(TcpCmd::REQ_PENG);
            return request(TcpCmd::REQ_PASS);
        case TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU: {
            Json::Value m = request(TcpCmd::REQ_QIANG_GANG_HU);
            m["opt"] = 1;
            return m;
        }
        case TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ:
            if (offer["zi_mo_hu_flag"].asInt()) return request(TcpCmd::REQ_ZI_MO_HU);
            if (m_habits.bClaims && offer["ang_gang_flag"].asInt()) {
                Json::Value m = request(TcpCmd::REQ_AN_GANG);
                // Takes the first tile offered, which keeps the choice the same in both runs.
                m["anggang_mj"] = offer["ang_gang_mj_choose"][0];
                return m;
            }
            [[fallthrough]];
        case TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG:
            // Also reached from the draw case when neither a win nor a gang was taken. The flag
            // alone is not enough, since the first choice is read below.
            if (offer["liang_dao_flag"].asInt() && !offer["liang_dao_mj_choose"].empty()) {
                const Json::Value& choice = offer["liang_dao_mj_choose"][0];
                Json::Value m = request(TcpCmd::REQ_LIANG_DAO);
                m["out_mj"] = choice["pick_out_mj"];
                m["gai_mjs"] = choice["gai_mjs"];
                return m;
            }
            [[fallthrough]];
        default: {
            Json::Value m = request(TcpCmd::REQ_OUT_MJ);
            // Zero means the batch brought no tile, and the offer then names the one to put out.
            // `read` calls this only with an offer or a drawn tile, so one of the two is there to
            // read.
            m["out_mj"] = drawn != 0 ? drawn : offer["getin_mj"].asInt();
            return m;
        }
        }
    }

    int m_nUid;
    Habits m_habits;
    int m_nRoomId = 0;
    int m_nDecisions = 0;
    bool m_bLiangDao = false;
    bool m_bVoteAsked = false;
};

// One scripted game. The seed, the level and the humans' habits together fix how it goes, so two
// tables built from the same case can be compared message by message.
struct TableCase {
    const char* szName;
    int nGameType;
    int nRounds;
    rules::BotLevel eLevel;
    uint64_t nSeed;
    std::vector<Habits> vecHumans; // the humans, seated in this order; bots fill the rest
    int nChargeFailures = 0;
    // Tells the test which ending to expect. It does not make the players dissolve anything; their
    // habits do that.
    bool bDissolved = false; // ends by a dissolution vote
};

// One room played to its end from the players' side; with bRestoreEveryEvent the room is saved
// after each event, its state written as text and read back, and a fresh room restored from it
// (on a fresh host and scheduler) goes on in its place.
class Table {
public:
    // Both runs of a case get the same configuration and differ only in `bRestoreEveryEvent`. The
    // humans get uids from 100 in seat order, so the creator's uid 100 is the first human when
    // there is one.
    Table(const TableCase& c, bool bRestoreEveryEvent) : m_bRestore(bRestoreEveryEvent)
    {
        m_config.nRoomId = 4321;
        m_config.nGameType = c.nGameType;
        m_config.nBoardChoose = c.nRounds;
        m_config.nCreatorUid = 100;
        m_config.eBotLevel = c.eLevel;
        m_config.nSeed = c.nSeed;
        // On the stepped clock, so a silent player costs no real time.
        m_config.nAutoPlayAfterMs = 15000;
        m_config.nVoteTimeoutMs = 40000;
        for (size_t i = 0; i < c.vecHumans.size(); ++i)
            m_vecPlayers.emplace_back(100 + static_cast<int>(i), c.vecHumans[i]);
        m_out.nChargeFailuresLeft = c.nChargeFailures;
    }

    const Outcome& play()
    {
        // A test that never fits makes `stateWhen` run the game through to its end.
        stateWhen([](const Json::Value&) { return false; });
        // Also catches the two other ways out of the loop: the event limit, and a scheduler with
        // nothing left to run.
        EXPECT_TRUE(m_pRoom->ended()) << "the room played to its end";
        m_out.vecEnd = m_pRoom->endMessages();
        return m_out;
    }

    // Plays until the room's state after an event fits; that state (null when none did).
    Json::Value stateWhen(const std::function<bool(const Json::Value&)>& fits)
    {
        // The outcome and the delivery index are not reset here, so a `Table` is good for one
        // game.
        m_pRoom = std::make_unique<Room>(m_config, *m_pHost, *m_pScheduler);
        // Building the room is an event of its own: its state is saved, and restored if asked,
        // before anyone sits down. `afterEvent` may have replaced the room, so the state returned
        // is taken from the current one.
        if (fits(afterEvent())) return RoomState::save(*m_pRoom);
        for (size_t i = 0; i < m_vecPlayers.size(); ++i) {
            server::Seat who;
            who.nUid = 100 + static_cast<int>(i);
            who.strNickName = "p" + std::to_string(i);
            who.strIp = "10.0.0.1";
            // Humans are seated one at a time with a save after each, so half-filled rooms are
            // covered as well.
            m_pRoom->addHuman(who);
            if (fits(afterEvent())) return RoomState::save(*m_pRoom);
        }
        while (!m_pRoom->ended() && m_out.nEvents < kMaxEvents) {
            // Waiting requests go before timers. If the clock were stepped first, a timeout could
            // overtake an answer the player has already given. It runs only when everyone has said
            // what he will say, which is how a silent decision comes to its timeout.
            if (!m_requests.empty()) {
                Request r = std::move(m_requests.front());
                m_requests.pop_front();
                ++m_out.mapRequests[r.msg["cmd"].asInt()];
                // One request for each pass, so the state is saved between any two requests even
                // when several are queued.
                m_pRoom->onRequest(r.nUid, r.msg);
            } else if (!m_pScheduler->runNext()) {
                break;
            }
            if (fits(afterEvent())) return RoomState::save(*m_pRoom);
        }
        // Null tells the caller that the game ended, ran dry or hit the limit without a fitting
        // state.
        return Json::Value();
    }

private:
    // The order matters. The players read the event's messages first, then the state is saved and
    // noted, and the room is replaced last. The returned state is the one saved before the
    // replacement.
    Json::Value afterEvent()
    {
        ++m_out.nEvents;
        // Only queues requests outside the room, so the state saved next is still the one this
        // event left behind.
        deliver();
        const Json::Value state = RoomState::save(*m_pRoom);
        const Json::Value& last = state["last_result"];
        // The state carries the same last result through many events, so it is added only when it
        // differs from the one added last. Without this, a result would be listed again after
        // every event.
        if (!last.isNull() && (m_out.vecResults.empty() || m_out.vecResults.back() != last))
            m_out.vecResults.push_back(last);
        for (const Json::Value& timer : state["timers"])
            m_out.setSaved.insert(timer["timer"].asString());
        // The prefix keeps phases apart from timer names in the same set. Without a round the
        // missing members read as null, and the entry is the bare prefix.
        m_out.setSaved.insert("phase " + state["round"]["table"]["phase"].asString());
        if (m_bRestore) restore(state);
        return state;
    }

    void deliver()
    {
        std::map<int, std::vector<Json::Value>> batches;
        // Goes on from where the last delivery stopped, so each message is read once. Messages are
        // grouped by uid because a player decides on everything an event brought him together.
        for (; m_nDelivered < m_out.vecSent.size(); ++m_nDelivered)
            batches[m_out.vecSent[m_nDelivered].first].push_back(
                m_out.vecSent[m_nDelivered].second);
        // Players read in seat order, which fixes the order of their requests in the queue.
        // Someone who was sent nothing gets an empty batch and makes no decision.
        for (size_t i = 0; i < m_vecPlayers.size(); ++i)
            m_vecPlayers[i].read(batches[100 + static_cast<int>(i)], m_requests);
    }

    // Takes the state through text into a new room, checks that room against the old one, and only
    // then lets it take over. A failed ASSERT leaves just this function and the old room plays on,
    // so the test looks for fatal failures after `play`.
    void restore(const Json::Value& state)
    {
        Json::Value parsed;
        ASSERT_TRUE(server::JsonText::parseObject(server::JsonText::compact(state), parsed));
        auto scheduler = std::make_unique<SteppedScheduler>();
        // The new host writes to the same outcome, so the record and the charges still to be
        // refused go on without a break.
        auto host = std::make_unique<RecordingHost>(m_out);
        std::unique_ptr<Room> room = RoomState::restore(parsed, *host, *scheduler);
        ASSERT_NE(room, nullptr) << "event " << m_out.nEvents;
        // Saving the new room at once must give back the same state, which shows a lost or altered
        // field at the event where it happens and not many moves later.
        ASSERT_TRUE(RoomState::save(*room) == state) << "event " << m_out.nEvents;
        EXPECT_TRUE(snapshots(*m_pRoom, *m_pHost) == snapshots(*room, *host))
            << "a player back at event " << m_out.nEvents << " sees the same table";
        m_pRoom = std::move(room); // the lost room goes first: it cancels on its own scheduler
        m_pScheduler = std::move(scheduler);
        m_pHost = std::move(host);
    }

    // What every human would be sent on coming back now.
    std::vector<std::pair<int, Json::Value>> snapshots(Room& room, RecordingHost& host)
    {
        // The snapshots go to a separate record. In the common one they would be delivered to the
        // players and would make the two runs differ.
        Outcome seen;
        host.recordInto(seen);
        for (size_t i = 0; i < m_vecPlayers.size(); ++i)
            room.sendSnapshot(100 + static_cast<int>(i));
        // Must come before the return: `seen` dies with this function, and the host would be left
        // pointing at it.
        host.recordInto(m_out);
        return seen.vecSent;
    }

    bool m_bRestore;
    Room::Config m_config;
    Outcome m_out;
    // The order of these members matters. The host is given `m_out`, so it comes after it, and the
    // room comes after its scheduler and host so that it is destroyed before them.
    std::unique_ptr<SteppedScheduler> m_pScheduler = std::make_unique<SteppedScheduler>();
    std::unique_ptr<RecordingHost> m_pHost = std::make_unique<RecordingHost>(m_out);
    std::unique_ptr<Room> m_pRoom;
    std::vector<TablePlayer> m_vecPlayers;
    std::deque<Request> m_requests;
    // Index of the first message in `m_out.vecSent` that the players have not read yet.
    size_t m_nDelivered = 0;
};

const Habits kPlain{};
const Habits kClaimer{0, 0, 0, true, false};
const Habits kDozer{3, 5, 0, true, false};  // silent every third decision, chats
const Habits kAsker{4, 0, 6, false, false}; // asks to dissolve at its sixth decision
const Habits kRefuser{0, 7, 0, true, true}; // refuses the dissolution at its next move
const Habits kAway{0, 0, 0, false, false};  // plays but never answers a vote

// The games are also the source of the states used by the later tests, which search them in this
// order. Changing a seed, a level or a habit changes the play, and a phase, timer or request that
// a test needs may then no longer occur.
const TableCase kCases[] = {
    {"bots, game type 1, easy", 1, 2, rules::BotLevel::Easy, 1, {}},
    {"bots, game type 2, normal, 8 rounds", 2, 8, rules::BotLevel::Normal, 7, {}},
    {"bots, game type 3, hard", 3, 4, rules::BotLevel::Hard, 42, {}},
    {"a claiming human", 1, 3, rules::BotLevel::Normal, 3, {kClaimer}},
    {"a dozing human who chats", 2, 3, rules::BotLevel::Hard, 11, {kDozer}},
    {"a refused dissolution, charges refused twice",
     3,
     2,
     rules::BotLevel::Easy,
     5,
     {kAsker, kRefuser},
     2},
    {"three humans", 1, 2, rules::BotLevel::Normal, 19, {kPlain, kDozer, kClaimer}},
    {"an added gang open to robbing", 1, 8, rules::BotLevel::Hard, 140, {kClaimer}},
    {"a dissolution passed by silence",
     2,
     4,
     rules::BotLevel::Normal,
     23,
     {kAway, kAsker},
     0,
     true},
};

// The first message where the two runs part, as text; empty when they agree.
std::string firstDifference(const Outcome& a, const Outcome& b)
{
    // Runs to the longer of the two lists, so a message that only one run sent is a difference
    // too. With 10 and 11 messages that agree so far, message 10 is shown against "(nothing)".
    for (size_t i = 0; i < std::max(a.vecSent.size(), b.vecSent.size()); ++i) {
        auto text = [i](const Outcome& o) {
            return i < o.vecSent.size() ? std::to_string(o.vecSent[i].first) + " " +
                    server::JsonText::compact(o.vecSent[i].second)
                                        : std::string("(nothing)");
        };
        if (text(a) != text(b))
            return "message " + std::to_string(i) + ":\n  " + text(a) + "\n  " + text(b);
    }
    return {};
}

// Each case is played twice, once straight through and once restored after every event, and
// everything seen from outside must agree. What the games reached is added up over all cases and
// checked at the end, so the comparison cannot pass on games that never touched a timer, a claim
// or a vote.
TEST(RoomState, ARoomRestoredAfterEveryEventPlaysOnAsTheUninterruptedOne)
{
    std::map<int, int> requests;
    std::set<std::string> saved;
    int autoPlayMarks = 0;
    for (const TableCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        Table plain(c, false);
        Table restored(c, true);
        const Outcome& a = plain.play();
        const Outcome& b = restored.play();
        // An ASSERT that fails inside `Table` only leaves its own helper. This stops the test
        // before two runs are compared of which one is already broken.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Gives a readable first difference. The next line compares the JSON values themselves.
        EXPECT_EQ(firstDifference(a, b), "");
        EXPECT_TRUE(a.vecSent == b.vecSent);
        EXPECT_TRUE(a.vecResults == b.vecResults);
        EXPECT_TRUE(a.vecEnd == b.vecEnd);
        EXPECT_EQ(a.vecTotals, b.vecTotals);
        EXPECT_EQ(a.nCharged, b.nCharged);
        EXPECT_EQ(a.mapRequests, b.mapRequests);
        // The first and last end messages are read below, which is undefined on an empty vector.
        ASSERT_FALSE(a.vecEnd.empty());
        if (c.bDissolved) {
            EXPECT_EQ(a.vecEnd.back()["cmd"].asInt(), TcpCmd::SRV_DISSOLUTION_RESULT);
            // A game voted down stops early, so it has fewer results than the room has rounds.
            EXPECT_LT(static_cast<int>(a.vecResults.size()), c.nRounds);
            EXPECT_NE(a.vecEnd[0]["cmd"].asInt(), TcpCmd::SRV_GAME_END);
        } else {
            // The last round's result comes with the end.
            EXPECT_EQ(static_cast<int>(a.vecResults.size()), c.nRounds - 1) << "every round";
            EXPECT_EQ(a.vecEnd[0]["cmd"].asInt(), TcpCmd::SRV_GAME_END);
        }
        saved.insert(a.setSaved.begin(), a.setSaved.end());
        // Added up over the cases: a request need not occur in each game, just in one of them.
        for (const auto& [cmd, n] : a.mapRequests) requests[cmd] += n;
        for (const auto& sent : a.vecSent)
            autoPlayMarks += sent.second["cmd"].asInt() == TcpCmd::SRV_AUTO_PLAY;
    }
    // The scripts reached what the state must carry.
    for (int cmd : {TcpCmd::REQ_OUT_MJ, TcpCmd::REQ_PENG, TcpCmd::REQ_PASS, TcpCmd::REQ_LIANG_DAO,
                    TcpCmd::REQ_CHAT, TcpCmd::REQ_DISSOLUTION, TcpCmd::REQ_DISSOLUTION_CONFIRM})
        EXPECT_GT(requests[cmd], 0) << "request " << cmd;
    // Shows that silent decisions really ran into the server's own play, the path that waits on a
    // saved timer.
    EXPECT_GT(autoPlayMarks, 0);
    // These names must match what `afterEvent` puts into the set: timer names as saved, and phases
    // behind their prefix.
    for (const char* what : {"fill_bots", "ready", "move", "vote_timeout", "charge_retry",
                             "phase turn", "phase claims", "phase rob_window"})
        EXPECT_EQ(saved.count(what), 1u) << what;
}

bool hasMeld(const Json::Value& round)
{
    for (const Json::Value& seat : round["seats"])
        if (!seat["melds"].empty()) return true;
    return false;
}

// The first state of the table's games that fits.
Json::Value stateWhere(const std::function<bool(const Json::Value&)>& fits)
{
    // Each case is played on a new table without restores, up to the first state that fits. Later
    // cases are not played once one is found.
    for (const TableCase& c : kCases) {
        Table table(c, false);
        Json::Value state = table.stateWhen(fits);
        if (!state.isNull()) return state;
    }
    // Does not end the test by itself, so callers still have to check for null.
    ADD_FAILURE() << "no game reached the state looked for";
    return Json::Value();
}

bool laidDown(const Json::Value& round)
{
    for (const Json::Value& seat : round["seats"])
        if (seat["liang_dao"].asBool()) return true;
    return false;
}

// A state in the middle of a round: a discard being answered, a meld on the table, a move due.
Json::Value midRoundState()
{
    // The malformed states below build on these conditions: they spoil the first timer, an
    // existing meld, the pending tile and the awaited answers. A looser match would leave some of
    // them with nothing to spoil.
    return stateWhere([](const Json::Value& s) {
        return s["state"] == "playing" && s["round"]["table"]["phase"] == "claims" &&
            hasMeld(s["round"]["table"]) && !s["timers"].empty();
    });
}

TEST(RoomState, ASavedStateSurvivesItsTextCompactOrStyled)
{
    const Json::Value state = midRoundState();
    ASSERT_FALSE(state.isNull());
    const std::string compact = server::JsonText::compact(state);
    const std::string styled = Json::StyledWriter().write(state);
    for (const std::string& text : {compact, styled}) {
        Json::Value parsed;
        ASSERT_TRUE(server::JsonText::parseObject(text, parsed));
        // New for each text, so that an armed timer or a sent message can only come from this
        // restore.
        SteppedScheduler scheduler;
        Outcome out;
        RecordingHost host(out);
        std::unique_ptr<Room> room = RoomState::restore(parsed, host, scheduler);
        ASSERT_NE(room, nullptr);
        EXPECT_TRUE(RoomState::save(*room) == state) << text;
        EXPECT_TRUE(out.vecSent.empty()) << "a restored room sends nothing by itself";
        EXPECT_FALSE(scheduler.idle()) << "its timers are armed again";
    }
    ::testing::Test::RecordProperty("compact_bytes", static_cast<int>(compact.size()));
}

struct Malformed {
    const char* szWhat;
    std::function<void(Json::Value&)> spoil;
};

// Returns a reference into the state, so the caller's change lands there. `midRoundState`
// guarantees a meld, and the last line is there because the function must return something.
Json::Value& firstMeld(Json::Value& state)
{
    for (Json::Value& seat : state["round"]["table"]["seats"])
        if (!seat["melds"].empty()) return seat["melds"][0];
    return state["round"]["table"]["seats"][0]["melds"][0];
}

// Each entry spoils its own copy of one valid mid-round state, so a refusal can be put down to
// that change. A new entry must alter something `midRoundState` is sure to contain.
const Malformed kMalformed[] = {
    {"not an object", [](Json::Value& s) { s = Json::Value(Json::arrayValue); }},
    {"another version", [](Json::Value& s) { s["version"] = 2; }},
    {"no version", [](Json::Value& s) { s.removeMember("version"); }},
    {"a config that is text", [](Json::Value& s) { s["config"] = "room"; }},
    {"an unknown game type", [](Json::Value& s) { s["config"]["game_type"] = 9; }},
    {"an unknown bot level", [](Json::Value& s) { s["config"]["bot_level"] = "expert"; }},
    {"a seed that is no number", [](Json::Value& s) { s["config"]["seed"] = "12x"; }},
    {"a seed as a JSON number", [](Json::Value& s) { s["config"]["seed"] = 12; }},
    {"a negative delay", [](Json::Value& s) { s["config"]["bot_delay_ms"] = -1; }},
    {"two seats", [](Json::Value& s) { s["seats"].resize(2); }},
    {"a uid that is text", [](Json::Value& s) { s["seats"][1]["uid"] = "abc"; }},
    {"a uid beyond int", [](Json::Value& s) { s["seats"][1]["uid"] = Json::Int64(1) << 40; }},
    {"one uid in two seats", [](Json::Value& s) { s["seats"][1]["uid"] = s["seats"][0]["uid"]; }},
    {"an unknown seat status", [](Json::Value& s) { s["seats"][0]["status"] = 4; }},
    {"a nickname of 5000 bytes",
     [](Json::Value& s) { s["seats"][0]["nickname"] = std::string(5000, 'a'); }},
    {"an unknown room state", [](Json::Value& s) { s["state"] = "paused"; }},
    {"more rounds played than the room has",
     [](Json::Value& s) { s["rounds_played"] = s["config"]["board_choose"].asInt() + 1; }},
    {"a round under way with an empty seat", [](Json::Value& s) { s["seats"][2]["uid"] = 0; }},
    {"no round while playing", [](Json::Value& s) { s.removeMember("round"); }},
    {"a move due with no round", [](Json::Value& s) { s["state"] = "waiting"; }},
    {"a wall drawn past its end", [](Json::Value& s) { s["round"]["table"]["wall"]["next"] = 85; }},
    {"a wall with a fifth copy",
     [](Json::Value& s) {
         // Overwrites a tile and does not append one, so the wall keeps its length and only a
         // count of the copies can tell.
         s["round"]["table"]["wall"]["tiles"][0] = s["round"]["table"]["wall"]["tiles"][1];
     }},
    {"a tile code out of range",
     [](Json::Value& s) { s["round"]["table"]["seats"][0]["hand"][0] = 99; }},
    {"a hand a tile short",
     [](Json::Value& s) {
         s["round"]["table"]["seats"][0]["hand"].resize(
             s["round"]["table"]["seats"][0]["hand"].size() - 1);
     }},
    {"two hands swapped for a tile",
     [](Json::Value& s) {
         // Moves the last tile of seat 0 to seat 1. The tiles as a whole still add up, but one
         // hand is now a tile short and the other a tile over.
         Json::Value& a = s["round"]["table"]["seats"][0]["hand"];
         Json::Value& b = s["round"]["table"]["seats"][1]["hand"];
         b.append(a[a.size() - 1]);
         a.resize(a.size() - 1);
     }},
    {"a discard of a tile that is nowhere else",
     [](Json::Value& s) { s["round"]["table"]["seats"][0]["discards"].append(11); }},
    {"a round already over", [](Json::Value& s) { s["round"]["table"]["phase"] = "over"; }},
    {"an unknown phase", [](Json::Value& s) { s["round"]["table"]["phase"] = "lunch"; }},
    {"a turn of seat 3", [](Json::Value& s) { s["round"]["table"]["turn"] = 3; }},
    {"four answers", [](Json::Value& s) { s["round"]["table"]["answers"].append(0); }},
    {"an unknown answer", [](Json::Value& s) { s["round"]["table"]["answers"][0] = 11; }},
    {"no answer awaited",
     [](Json::Value& s) {
         // Three zeros keep the list at its proper length while the phase still says claims, so
         // the state is wrong only in its meaning.
         s["round"]["table"]["answers"] = Json::Value(Json::arrayValue);
         for (int i = 0; i < 3; ++i) s["round"]["table"]["answers"].append(0);
     }},
    {"a pending seat of 7", [](Json::Value& s) { s["round"]["table"]["pending_seat"] = 7; }},
    {"a pending tile that is not the last discard",
     [](Json::Value& s) {
         // Picks 12 when the pending tile is 11 and otherwise 11, so the new value is a different
         // tile whatever the state held.
         s["round"]["table"]["pending_tile"] =
             s["round"]["table"]["pending_tile"].asInt() == 11 ? 12 : 11;
     }},
    {"gang scores as text", [](Json::Value& s) { s["round"]["table"]["gang_scores"] = "0,0,0"; }},
    {"an unknown meld kind", [](Json::Value& s) { firstMeld(s)["kind"] = 7; }},
    {"a meld of no tile", [](Json::Value& s) { firstMeld(s)["tile"] = 0; }},
    {"a meld from seat 5", [](Json::Value& s) { firstMeld(s)["from"] = 5; }},
    {"a draw that is not in the hand",
     [](Json::Value& s) { s["round"]["table"]["seats"][0]["drawn"] = 99; }},
    {"covered triplets of a hand not laid down",
     [](Json::Value& s) { s["round"]["table"]["seats"][0]["covered"].append(11); }},
    {"a driver config of another room size",
     [](Json::Value& s) { s["round"]["config"]["cur_board"] = 99; }},
    {"timers that are no list",
     [](Json::Value& s) { s["timers"] = Json::Value(Json::objectValue); }},
    {"an unknown timer", [](Json::Value& s) { s["timers"][0]["timer"] = "alarm"; }},
    {"a timer of seat 3", [](Json::Value& s) { s["timers"][0]["seat"] = 3; }},
    {"a timer due in the past", [](Json::Value& s) { s["timers"][0]["in_ms"] = -5; }},
    {"a timer as a number", [](Json::Value& s) { s["timers"][0] = 5; }},
    {"a vote of two voters", [](Json::Value& s) { s["vote"]["voters"].resize(2); }},
    {"a last result that is a number", [](Json::Value& s) { s["last_result"] = 3; }},
    {"an end message that is a number", [](Json::Value& s) { s["end_messages"].append(5); }},
    {"an absent uid that is text", [](Json::Value& s) { s["absent_at_end"].append("x"); }},
};

// Checks more than the refusal. A restore that armed a timer or sent a message before it found the
// fault would leave a trace in the scheduler or the host.
TEST(RoomState, AMalformedOrHostileStateGivesNoRoomAndArmsNothing)
{
    const Json::Value state = midRoundState();
    ASSERT_FALSE(state.isNull());
    for (const Malformed& m : kMalformed) {
        // A copy for each entry, so the changes do not pile up.
        Json::Value spoilt = state;
        m.spoil(spoilt);
        SteppedScheduler scheduler;
        Outcome out;
        RecordingHost host(out);
        EXPECT_EQ(RoomState::restore(spoilt, host, scheduler), nullptr) << m.szWhat;
        EXPECT_TRUE(scheduler.idle()) << m.szWhat;
        EXPECT_TRUE(out.vecSent.empty()) << m.szWhat;
    }
}

// Every leaf of the state, with the path that leads to it.
void leaves(Json::Value& v, std::vector<Json::Value*>& out)
{
    // Walks objects and arrays down to the plain values and collects pointers to them. An empty
    // object or array adds nothing. The pointers hold only as long as the state is neither
    // destroyed nor changed in shape.
    if (v.isObject()) {
        for (const std::string& key : v.getMemberNames()) leaves(v[key], out);
    } else if (v.isArray()) {
        for (Json::Value& e : v) leaves(e, out);
    } else {
        out.push_back(&v);
    }
}

// Over a state mid-claim, one with a hand laid down at its turn, one with a dissolution vote
// running and one with an added gang open to robbing.
void replaceEveryField(const Json::Value& state, int& restored)
{
    // Used to count the leaves. Its pointers lead into this copy, so every trial below collects
    // its own.
    Json::Value probe = state;
    std::vector<Json::Value*> all;
    leaves(probe, all);
    // Text, a negative number, the largest int, a number far beyond any integer type, a list, a
    // boolean and null: wrong types and extremes for whatever the field held.
    const Json::Value replacements[] = {Json::Value("x"),
                                        Json::Value(-1),
                                        Json::Value(INT32_MAX),
                                        Json::Value(1e300),
                                        Json::Value(Json::arrayValue),
                                        Json::Value(true),
                                        Json::Value()};
    // Restores once for each pair of leaf and replacement, so a state with 100 leaves takes 700
    // restores.
    for (size_t i = 0; i < all.size(); ++i)
        for (const Json::Value& r : replacements) {
            Json::Value spoilt = state;
            // Collected anew from this copy. It has the same shape as the probe, so index i means
            // the same field in both.
            std::vector<Json::Value*> fields;
            leaves(spoilt, fields);
            *fields[i] = r;
            SteppedScheduler scheduler;
            Outcome out;
            RecordingHost host(out);
            std::unique_ptr<Room> room = RoomState::restore(spoilt, host, scheduler);
            // A refusal is a good answer here, and so is a room. What must not happen is a room
            // that breaks when it is used.
            if (!room) continue;
            // Counts the accepted states for the caller. No player sends anything to such a room,
            // so up to 40 timer steps carry it on.
            ++restored;
            // What was taken must hold up: the room plays on for a while.
            for (int n = 0; n < 40 && !room->ended() && scheduler.runNext(); ++n) {}
        }
}

TEST(RoomState, EveryFieldReplacedByAnotherTypeOrAnExtremeGivesNoRoomOrOneThatPlaysOn)
{
    // Four situations, because the fields that matter differ with the phase: pending claims, a
    // laid-down hand, a running vote and a gang that can be robbed each bring values the others
    // may lack.
    const Json::Value states[] = {
        midRoundState(),
        stateWhere([](const Json::Value& s) {
            return s["state"] == "playing" && s["round"]["table"]["phase"] == "turn" &&
                laidDown(s["round"]["table"]);
        }),
        stateWhere([](const Json::Value& s) { return s["vote"]["running"].asBool(); }),
        stateWhere(
            [](const Json::Value& s) { return s["round"]["table"]["phase"] == "rob_window"; }),
    };
    int restored = 0;
    for (const Json::Value& state : states) {
        // A null state has a single leaf, so replacing its fields would prove nothing.
        ASSERT_FALSE(state.isNull());
        replaceEveryField(state, restored);
    }
    // If every changed state were refused, the part that plays on would never have run.
    EXPECT_GT(restored, 0) << "a changed name or score is still a state";
}

} // namespace
