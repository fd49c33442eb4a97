// A human seat whose time runs out: the round driver plays for it after the room's wait, marks
// it for every table, plays at the bots' pace while marked and gives the seat back as soon as
// its player acts. Time is a stepped clock.
#include "SteppedScheduler.h"

#include "game/AutoPlayMark.h"
#include "game/RoundContext.h"
#include "game/RoundDriver.h"
#include "wire/TcpMessageCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kBotDelayMs = 800;
constexpr int kWaitMs = 20000;

// Seat 0 is a silent human, seats 1 and 2 are bots; every message is kept with its time.
class Table : public server::RoundContext {
public:
    struct Sent {
        long long nAt;
        Json::Value msg;
    };

    explicit Table(int nWaitMs, bool bHumanAtZero = true)
    {
        for (int i = 0; i < 3; ++i) {
            m_seats[i].nUid = 7000 + i;
            m_seats[i].bBot = !(bHumanAtZero && i == 0);
        }
        server::RoundDriver::Config config;
        config.nBotDelayMs = kBotDelayMs;
        config.nAutoPlayAfterMs = nWaitMs;
        config.nSeed = 424242;
        m_pDriver = std::make_unique<server::RoundDriver>(*this, clock, config);
        m_pDriver->start();
    }
    int roomId() const override { return 654321; }
    server::Seat& seat(int index) override { return m_seats[index]; }
    void broadcast(const Json::Value& msg) override { vecSent.push_back({clock.now(), msg}); }
    void sendToSeat(int, const Json::Value&) override {}
    void resync(int) override {}
    void onRoundOver(const Json::Value&) override { bOver = true; }

    // The messages of that code about that seat, from index nFrom on.
    std::vector<Sent> of(int nCmd, int nSeat, std::size_t nFrom = 0) const
    {
        std::vector<Sent> vec;
        for (std::size_t i = nFrom; i < vecSent.size(); ++i)
            if (vecSent[i].msg["cmd"].asInt() == nCmd && vecSent[i].msg["seatid"].asInt() == nSeat)
                vec.push_back(vecSent[i]);
        return vec;
    }
    bool humanToMove() const
    {
        for (int s : m_pDriver->round().awaitedSeats())
            if (s == 0) return true;
        return false;
    }
    // Steps 100 ms at a time until the human is awaited again (false: the round ended first).
    bool untilHumanToMove()
    {
        while (!bOver && !humanToMove()) clock.advance(100);
        return !bOver;
    }

    SteppedScheduler clock;
    std::vector<Sent> vecSent;
    bool bOver = false;
    std::unique_ptr<server::RoundDriver> m_pDriver;

private:
    std::array<server::Seat, 3> m_seats;
};

TEST(AutoPlay, TheServerPlaysForASilentSeatOnlyAfterTheWholeWait)
{
    struct Case {
        int nWaitMs;
        long long nSilentMs;
        bool bPlayedFor;
    };
    const Case cases[] = {
        {kWaitMs, kWaitMs - 1, false}, {kWaitMs, kWaitMs, true}, {0, 600000, false}};
    for (const Case& c : cases) {
        Table table(c.nWaitMs);
        ASSERT_TRUE(table.humanToMove()) << "the human banker moves first";
        table.clock.advance(c.nSilentMs);
        const auto marks = table.of(TcpCmd::SRV_AUTO_PLAY, 0);
        const auto discards = table.of(TcpCmd::SRV_OUT_ONE_MJ, 0);
        SCOPED_TRACE("wait " + std::to_string(c.nWaitMs) + ", silent " +
                     std::to_string(c.nSilentMs));
        EXPECT_EQ(marks.size(), c.bPlayedFor ? 1u : 0u);
        EXPECT_EQ(discards.size(), c.bPlayedFor ? 1u : 0u);
        if (c.bPlayedFor) {
            EXPECT_EQ(marks[0].msg["auto_play"].asInt(), 1);
            EXPECT_EQ(marks[0].msg["uid"].asInt(), 7000);
            EXPECT_TRUE(table.seat(0).bAutoPlayed);
        }
    }
}

TEST(AutoPlay, AMarkedSeatMovesAtTheBotsPaceUntilItsPlayerActs)
{
    Table table(kWaitMs);
    table.clock.advance(kWaitMs);
    ASSERT_TRUE(table.seat(0).bAutoPlayed);
    // Marked: the next move for the seat comes within a bot's delay (a claim's pause at most).
    ASSERT_TRUE(table.untilHumanToMove());
    const long long nAwaited = table.clock.now();
    while (!table.bOver && table.humanToMove()) table.clock.advance(100);
    EXPECT_LE(table.clock.now() - nAwaited, 1000);

    // The player moves himself: the mark goes, and his next move waits the whole time again.
    ASSERT_TRUE(table.untilHumanToMove());
    const std::size_t nBefore = table.vecSent.size();
    Json::Value pass;
    pass["cmd"] = table.m_pDriver->round().phase() == rules::Phase::Turn ? TcpCmd::REQ_OUT_MJ
                                                                         : TcpCmd::REQ_PASS;
    pass["out_mj"] = table.m_pDriver->round().seat(0).vecHand.back();
    table.m_pDriver->onRequest(0, pass["cmd"].asInt(), pass);
    const auto marks = table.of(TcpCmd::SRV_AUTO_PLAY, 0, nBefore);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].msg["auto_play"].asInt(), 0);
    EXPECT_FALSE(table.seat(0).bAutoPlayed);
    ASSERT_TRUE(table.untilHumanToMove());
    const long long nAgain = table.clock.now();
    table.clock.advance(kWaitMs - 100);
    EXPECT_TRUE(table.bOver || table.humanToMove()) << "unmarked, the seat waits for its player";
    EXPECT_LT(table.clock.now() - nAgain, kWaitMs);
}

TEST(AutoPlay, APlayerBackOutsideAMoveGetsTheWholeWait)
{
    Table table(kWaitMs);
    table.clock.advance(kWaitMs);
    ASSERT_TRUE(table.untilHumanToMove());
    // What the room does on a chat or a cancel while the seat is awaited.
    ASSERT_TRUE(server::AutoPlayMark::clear(table, 0));
    table.m_pDriver->onSeatBack(0);
    const std::size_t nMoves = table.vecSent.size();
    table.clock.advance(kWaitMs - 1);
    EXPECT_TRUE(table.humanToMove());
    EXPECT_EQ(table.of(TcpCmd::SRV_AUTO_PLAY, 0, nMoves).size(), 0u);
    table.clock.advance(1);
    EXPECT_TRUE(table.seat(0).bAutoPlayed);
    EXPECT_EQ(table.of(TcpCmd::SRV_AUTO_PLAY, 0, nMoves).size(), 1u);
}

TEST(AutoPlay, ABotMoveAfterAClaimWaitsUntilTheClaimCanBeSeen)
{
    // Bots only: every move after a peng, gang or Liang Dao comes a second after it at least.
    Table table(0, false);
    while (!table.bOver) table.clock.advance(100);
    int nClaims = 0;
    for (std::size_t i = 0; i + 1 < table.vecSent.size(); ++i) {
        const int nCmd = table.vecSent[i].msg["cmd"].asInt();
        const bool bClaim = nCmd == TcpCmd::SRV_PENG || nCmd == TcpCmd::SRV_FANG_GANG ||
            nCmd == TcpCmd::SRV_MING_GANG || nCmd == TcpCmd::SRV_AN_GANG ||
            nCmd == TcpCmd::SRV_LIANG_DAO;
        if (!bClaim) continue;
        ++nClaims;
        std::size_t j = i + 1;
        // The claim's own batch (a gang's replacement draw, hints) comes at the same time.
        while (j < table.vecSent.size() && table.vecSent[j].nAt == table.vecSent[i].nAt) ++j;
        if (j < table.vecSent.size()) {
            EXPECT_GE(table.vecSent[j].nAt - table.vecSent[i].nAt, 1000) << "after code " << nCmd;
        }
    }
    EXPECT_GT(nClaims, 0) << "the seed's round has a claim to look at";
}

} // namespace
