// Many bot-only rounds through the round driver, read the way a client reads them: every tile
// stays accounted for in the messages, draws count the wall down, and scores sum to zero.
#include "ImmediateScheduler.h"

#include "game/RoundContext.h"
#include "game/RoundDriver.h"
#include "wire/TcpMessageCodes.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// What a client knows of the table, kept from the broadcasts alone.
struct ClientView {
    std::array<int, 3> arrHeld{};   // standing tiles + covered triplets + meld tiles
    std::array<int, 3> arrOut{};    // discards on the table
    std::array<bool, 3> arrDrawn{}; // a drawn tile shown apart from the hand
    int nRest = 0;
    // Seat of the latest discard, or -1 before the first one; a claim takes the tile away from
    // this seat.
    int nLastOut = -1;
    int nDraws = 0;

    // Counts the wall plus, for each seat, hand, discards and a separately shown drawn tile.
    int total() const
    {
        int n = nRest;
        for (int i = 0; i < 3; ++i) n += arrHeld[i] + arrOut[i] + (arrDrawn[i] ? 1 : 0);
        return n;
    }

    // Replaces the seat's counts with the snapshot in the message. An entry in gai_mjs stands for
    // three tiles: 7 in hole_mjs, one such entry and a meld of 4 give 7 + 3 + 4 = 14. The drawn
    // flag is cleared because the snapshot now accounts for that tile, which would otherwise count
    // twice.
    void takeHand(int seat, const Json::Value& h)
    {
        int held = static_cast<int>(h["hole_mjs"].size() + 3 * h["gai_mjs"].size());
        for (const Json::Value& form : h["form_mjs"])
            held += static_cast<int>(form["zu_mjs"].size());
        arrHeld[seat] = held;
        arrOut[seat] = static_cast<int>(h["out_mjs"].size());
        arrDrawn[seat] = false;
    }
};

// Stands in for a room with three bots. The round driver calls it as its RoundContext, and each
// broadcast goes through read(), which updates the view and checks it. Messages to a single seat
// are dropped, so the view rests on broadcasts alone.
class BotTable : public server::RoundContext {
public:
    BotTable()
    {
        for (int i = 0; i < 3; ++i) {
            m_seats[i].nUid = 7000 + i;
            m_seats[i].bBot = true;
        }
    }
    int roomId() const override { return 654321; }
    server::Seat& seat(int index) override { return m_seats[index]; }
    void sendToSeat(int, const Json::Value&) override {}
    // Only counted; the test expects that a round never needs one.
    void resync(int) override { ++nResyncs; }
    void onRoundOver(const Json::Value& result) override { resultMsg = result; }
    void broadcast(const Json::Value& msg) override { read(msg); }

    void read(const Json::Value& m)
    {
        int cmd = m["cmd"].asInt();
        int seat = m["seatid"].asInt();
        if (cmd == TcpCmd::SRV_GAME_START) {
            view = ClientView();
            view.nRest = m["rest_mjs"].asInt();
            for (const Json::Value& p : m["players"])
                view.arrHeld[p["seatid"].asInt()] = static_cast<int>(p["hole_mjs"].size());
        } else if (cmd == TcpCmd::SRV_GET_ONE_MJ) {
            // The first draw just sets the count; from the second on, the wall must shrink by
            // exactly one.
            if (view.nDraws++ > 0) {
                EXPECT_EQ(m["rest_mjs"].asInt(), view.nRest - 1) << "one tile less per draw";
            }
            view.nRest = m["rest_mjs"].asInt();
            view.arrDrawn[seat] = true;
        } else if (m.isMember("mjs_info")) {
            view.takeHand(seat, m["mjs_info"]);
            // A claimed discard is already part of the claimer's new snapshot, so it has to leave
            // the discarder's row or it would be counted in both places.
            bool bClaimsDiscard = cmd == TcpCmd::SRV_PENG || cmd == TcpCmd::SRV_FANG_GANG ||
                cmd == TcpCmd::SRV_FANG_PAO_HU;
            if (bClaimsDiscard && view.nLastOut >= 0) --view.arrOut[view.nLastOut];
            if (cmd == TcpCmd::SRV_OUT_ONE_MJ) {
                view.nLastOut = seat;
                EXPECT_EQ(view.total(), 84)
                    << "after a discard every tile is in a hand, on the table or in the wall";
            }
        }
        // Kept apart from the chain above because scores may come along with any of those
        // messages.
        if (m.isMember("players_score")) {
            int sum = 0;
            for (const Json::Value& e : m["players_score"]) sum += e["score"].asInt();
            EXPECT_EQ(sum, 0);
        }
    }

    std::array<server::Seat, 3> m_seats;
    ClientView view;
    Json::Value resultMsg;
    int nResyncs = 0;
};

TEST(BotRounds, ThreeHundredSeededRoundsStayConsistentOnTheWire)
{
    int exhausted = 0;
    // seed % 3 picks both game type and banker: seed 4 gives type 2 with banker 1, seed 6 type 1
    // with banker 0. Over 300 seeds each pairing gets 100 rounds, and a failure can be repeated
    // from the seed in its message.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        // New objects for each seed let the scores start afresh. The driver is declared after the
        // table and the scheduler it works with, so it is destroyed before them.
        BotTable table;
        ImmediateScheduler scheduler;
        server::RoundDriver::Config cfg;
        cfg.nBotDelayMs = 0;
        cfg.nSeed = seed;
        cfg.nGameType = static_cast<int>(seed % 3) + 1;
        cfg.nBankerSeat = static_cast<int>(seed % 3);
        server::RoundDriver round(table, scheduler, cfg);
        round.start();
        // Runs the bots' moves that start() set going; when it returns, the round must be over.
        scheduler.drain();
        ASSERT_TRUE(round.round().isOver()) << "seed " << seed;
        ASSERT_EQ(table.resultMsg["cmd"].asInt(), TcpCmd::SRV_GAME_END);
        int sum = 0;
        for (const Json::Value& p : table.resultMsg["players"])
            sum += p["cur_end_total_rate"].asInt();
        EXPECT_EQ(sum, 0) << "seed " << seed;
        // Checks the seats' own scores as well, since the end message could add up to zero while
        // the stored scores do not.
        int totals = 0;
        for (const server::Seat& s : table.m_seats) totals += s.nScore;
        EXPECT_EQ(totals, 0) << "seed " << seed;
        EXPECT_EQ(table.nResyncs, 0);
        if (table.resultMsg["end_type"].asInt() == 4) ++exhausted;
    }
    // A round with end_type 4 counts as exhausted; at least one of the 300 has to end another way.
    EXPECT_LT(exhausted, 300) << "bots do win rounds";
}

} // namespace
