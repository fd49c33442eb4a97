// The server playing for a silent seat, as the table shows it: the "托管" mark on the seat it
// names, in a player list and in a snapshot, the turn clock counting the server's wait, and
// the local mark's tap that asks for the seat back.
#include "RoomLayerFixture.h"

#include "GameNode/Clock.h"
#include "wire/TcpMessageCodes.h"

#include "engine/ui/Button.h"

#include <json/reader.h>

namespace {

class GameRoomAutoPlayTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        deliver(RoomScript::entry());
    }
    // The three-player list with the server's wait and the marks of the given uid.
    void players(int nWaitS, int nMarkedUid)
    {
        Json::Value msg;
        Json::Reader().parse(RoomScript::broadcast(1, 3), msg);
        msg["auto_play_after_s"] = nWaitS;
        for (Json::Value& p : msg["players"])
            p["auto_play"] = p["uid"].asInt() == nMarkedUid ? 1 : 0;
        m_pRoom->onNewMessageReceive(msg);
    }
    bool marked(PLAYER_DIR eDir)
    {
        return m_pRoom->getWidgets().seat(eDir).pAutoPlayMark->isVisible();
    }
    static std::string autoPlay(int nUid, int nOn)
    {
        return R"({"cmd": 2032, "roomid": 345678, "seatid": 0, "uid": )" + std::to_string(nUid) +
            R"(, "auto_play": )" + std::to_string(nOn) + "}";
    }
};

TEST_F(GameRoomAutoPlayTest, TheMarkFollowsTheServerOnTheSeatItNames)
{
    players(20, 0);
    struct Step {
        std::string strMsg;
        bool bLeft, bMine, bRight;
    };
    const Step steps[] = {
        {autoPlay(300, 1), true, false, false},
        {autoPlay(100, 1), true, true, false},
        {autoPlay(300, 0), false, true, false},
        {autoPlay(999, 1), false, true, false}, // nobody at this table
        {R"({"cmd": 2032, "roomid": 111111, "uid": 200, "auto_play": 1})", false, true, false},
        {autoPlay(100, 0), false, false, false},
    };
    for (const Step& step : steps) {
        deliver(step.strMsg);
        EXPECT_EQ(marked(DIR_LEFT), step.bLeft) << step.strMsg;
        EXPECT_EQ(marked(DIR_MYSELF), step.bMine) << step.strMsg;
        EXPECT_EQ(marked(DIR_RIGHT), step.bRight) << step.strMsg;
    }
    // A later player list (or a snapshot after a reconnection) says who is played for now.
    players(20, 200);
    EXPECT_TRUE(marked(DIR_RIGHT));
    EXPECT_FALSE(marked(DIR_LEFT) || marked(DIR_MYSELF));
}

TEST_F(GameRoomAutoPlayTest, TheClockCountsTheSecondsTheServerWaits)
{
    for (int nWait : {20, 0}) {
        players(nWait, 0);
        deliver(RoomScript::deal());
        Clock* pClock = m_pRoom->getWidgets().getClock();
        deliver(
            R"({"cmd": 2004, "roomid": 345678, "seatid": 1, "uid": 200, "mj": -1, "rest_mjs": 40})");
        const int nFrom = nWait > 0 ? nWait : Clock::COUNT_FROM;
        EXPECT_EQ(pClock->getCount(), nFrom) << "wait " << nWait;
        advance(float(nFrom) + 0.5f);
        EXPECT_EQ(pClock->getCount(), 0) << "wait " << nWait;
    }
}

TEST_F(GameRoomAutoPlayTest, TappingTheLocalMarkTakesTheSeatBack)
{
    players(20, 100);
    deliver(RoomScript::deal());
    ASSERT_TRUE(marked(DIR_MYSELF));
    picture("room_auto_play.png");
    tap(m_pRoom->getWidgets().seat(DIR_MYSELF).pAutoPlayMark);
    ASSERT_TRUE(waitForRequests(1));
    const Json::Value sent = request(TcpCmd::REQ_CANCEL_AUTO_PLAY);
    EXPECT_EQ(sent["uid"].asInt(), 100);
    EXPECT_EQ(sent["roomid"].asInt(), 345678);
}

} // namespace
