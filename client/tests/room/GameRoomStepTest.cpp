// The table in step with the server after reconnections and stray messages: only its own
// room's messages count, a vote asks once, the ready button follows the round, and the local
// hand discards only in its own turn.
#include "RoomLayerFixture.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "Mahjong/MidDirMahjong.h"
#include "wire/TcpMessageCodes.h"

#include "engine/ui/Button.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A snapshot of room 345678 in a running round (state 2) or between rounds (1), with the
// local player's status and thirteen tiles in hand; the others hold theirs face down.
std::string snapshot(int nState, int nMyStatus, int nVoteOpen = 0)
{
    // Thirteen entries of -1, one for each hidden tile, so the two other seats hold as many tiles
    // as the local list below, which has thirteen faces.
    const std::string strHidden = "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]";
    // The numbers are joined in without quotes, so the parser sees them as integers. With
    // nVoteOpen at 1 the vote is half answered: uid 200 has agreed (agree_dissroom 1), while the
    // local player still has 0 and so has a vote left to give.
    return R"({"cmd": 2017, "roomid": 345678, "game_type": 1, "board_choose": 8, "state": )" +
        std::to_string(nState) +
        R"(, "rest_mjs": 40, "rest_board": 7, "banker_seatid": 0, "do_dissolution": )" +
        std::to_string(nVoteOpen) + R"(, "players": [
        {"uid": 100, "seatid": 0, "status": )" +
        std::to_string(nMyStatus) + R"(, "nike_name": "me", "agree_dissroom": 0,
         "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71], "out_mjs": [81]},
        {"uid": 200, "seatid": 1, "status": 2, "nike_name": "Lan", "agree_dissroom": 1,
         "hole_mjs": )" +
        strHidden + R"(},
        {"uid": 300, "seatid": 2, "status": 2, "nike_name": "Bo", "agree_dissroom": 0,
         "hole_mjs": )" +
        strHidden + "}]}";
}

// Two request logs are kept apart here: requests() from the fixture holds what the room sends, and
// m_vecHandRequests holds what the local hand asks for through its own sender. A discard made by
// tapping is counted in the second one.
class GameRoomStepTest : public RoomLayerFixture {
protected:
    GameRoomModel& model() { return m_pRoom->getModel(); }
    GameRoomWidgets& widgets() { return m_pRoom->getWidgets(); }

    // The room's local hand made of the built-in managers, its requests kept here.
    MidMahjongManager* realHand()
    {
        // This can be null, so callers assert on the result before they use it. The log is emptied
        // on each call, which lets a test loop call this once per case without counting the
        // requests of the case before. The sender captures the test object, so the hand must not
        // send after the test has ended.
        MidMahjongManager* pHand = useRealHands();
        m_vecHandRequests.clear();
        if (pHand != nullptr)
            pHand->setRequestSender(
                [this](const std::string& strText) { m_vecHandRequests.push_back(strText); });
        return pHand;
    }
    // Two taps on the first standing tile, as a player plays it; the requests it made.
    std::size_t tapToDiscard(MidMahjongManager* pHand)
    {
        // The log may already hold requests, so the result is the growth: 2 before and 3 after
        // gives 1.
        const std::size_t nBefore = m_vecHandRequests.size();
        // The hand must hold at least one standing tile, since front() on an empty list is
        // undefined. Callers deliver a snapshot with thirteen tiles first.
        MidDirMahjong* pTile = pHand->getInHandMjs().front();
        tap(pTile);
        tap(pTile);
        return m_vecHandRequests.size() - nBefore;
    }
    // Each comparison adds 0 or 1. The count runs over the whole log, so a test that needs the
    // requests of one step takes the count before it and compares.
    std::size_t sent(int nCmd) const
    {
        std::size_t nCount = 0;
        for (const Json::Value& request : requests()) nCount += request["cmd"] == nCmd;
        return nCount;
    }
    // The old room leaves the scene before the new one is made, so two tables never share the
    // screen. The request log is not cleared here, which is why the vote test takes a new starting
    // count in each pass.
    void freshRoom()
    {
        m_pRoom->removeFromParent();
        m_pRoom = makeRoom();
    }
    // Looks at direct children of the room; a dialog nested deeper would not be counted.
    std::size_t dialogsOnScreen() const
    {
        std::size_t nCount = 0;
        for (engine::Node* pChild : m_pRoom->getChildren())
            nCount += dynamic_cast<GameBaseDialogLayer*>(pChild) != nullptr;
        return nCount;
    }

    std::vector<std::string> m_vecHandRequests;
};

// Seat 0 is uid 100 (local), seat 1 is uid 200 (right) and seat 2 is uid 300 (left). The stray
// messages would move the local player to another seat, bring in uid 400, open a dialog or close
// the table if they were taken, and the checks look for each of these.
TEST_F(GameRoomStepTest, MessagesOfAnotherRoomOrUnaskedCheckInsLeaveTheTableAsItIs)
{
    struct Case {
        const char* pWhat;
        std::string strJson;
    };
    // Comparing room numbers is not enough to pass: three cases carry 345678. Two of them list
    // players without uid 100, and the late entry would move the local player from seat 0 to seat
    // 2.
    const Case cases[] = {
        {"a late entry of another room", R"({"cmd": 2001, "roomid": 111111, "seatid": 2})"},
        {"a late entry of this room", R"({"cmd": 2001, "roomid": 345678, "seatid": 2})"},
        {"a player list of another room",
         R"({"cmd": 2002, "roomid": 111111, "players": [{"uid": 100, "seatid": 1},
            {"uid": 400, "seatid": 0}]})"},
        {"a snapshot of another room",
         R"({"cmd": 2017, "roomid": 111111, "state": 2, "players": [{"uid": 100, "seatid": 2,
            "status": 3}, {"uid": 400, "seatid": 0, "status": 2}]})"},
        {"a player list without me",
         R"({"cmd": 2002, "roomid": 345678, "players": [{"uid": 200, "seatid": 0},
            {"uid": 300, "seatid": 1}]})"},
        {"a snapshot without me",
         R"({"cmd": 2017, "roomid": 345678, "state": 2, "players": [{"uid": 200, "seatid": 0,
            "status": 3}, {"uid": 300, "seatid": 1, "status": 2}]})"},
        {"an unasked check-in without a room", R"({"cmd": 2000, "roomid": 0})"},
        {"an unasked check-in naming a room", R"({"cmd": 2000, "roomid": 111111})"},
        {"a refusal of another room", R"({"cmd": 2026, "roomid": 111111, "err_msg": "full"})"},
        {"a round end of another room",
         R"({"cmd": 2022, "roomid": 111111, "cur_board": 1, "players": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        freshRoom();
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
        // Emptied after the setup messages, so the onGameBegin count below covers just the stray
        // message and the 0.3 seconds after it.
        manager(DIR_MYSELF).m_vecCalls.clear();
        deliver(c.strJson);
        advance(0.3f);
        EXPECT_NE(m_pRoom->getParent(), nullptr) << "the table stays";
        EXPECT_EQ(model().m_nRoomID, 345678);
        EXPECT_EQ(model().m_nSeatID, 0);
        // A fatal check, because the next line dereferences the player.
        ASSERT_NE(model().player(DIR_RIGHT), nullptr);
        EXPECT_EQ(model().player(DIR_RIGHT)->uid, 200);
        EXPECT_EQ(model().player(DIR_LEFT)->uid, 300);
        EXPECT_EQ(model().player(DIR_MYSELF)->seatId, 0);
        EXPECT_EQ(dialogsOnScreen(), 0u);
        const std::vector<std::string>& vecCalls = manager(DIR_MYSELF).m_vecCalls;
        EXPECT_EQ(std::count(vecCalls.begin(), vecCalls.end(), "onGameBegin"), 0)
            << "no check-in empties the hands";
        // The room's own messages still count.
        deliver(RoomScript::deal());
        // Proves that the room has not simply stopped listening: a deal for 345678 must still
        // bring up the box of tiles left.
        EXPECT_TRUE(widgets().getTilesLeftBox()->isVisible());
    }
}

TEST_F(GameRoomStepTest, AVoteFoundAgainAfterAReconnectionAsksOnce)
{
    const std::string strAsk = R"({"cmd": 2018, "roomid": 345678, "init_uid": 200,
        "init_nike_name": "Lan"})";
    // The same open vote is announced twice or three times, by snapshots alone or mixed with the
    // request itself. Whatever the order, it must end in one dialog and one answer.
    const std::vector<std::string> cases[] = {{snapshot(2, 2, 1), snapshot(2, 2, 1)},
                                              {strAsk, snapshot(2, 2, 1)},
                                              {snapshot(2, 2, 1), strAsk, snapshot(2, 2, 1)}};
    for (const std::vector<std::string>& vecMessages : cases) {
        SCOPED_TRACE(vecMessages.size());
        freshRoom();
        deliver(RoomScript::entry());
        // The starting count is taken after the entry, because the log may hold answers from
        // earlier passes. The last check then expects exactly one more.
        const std::size_t nVotes = sent(TcpCmd::REQ_DISSOLUTION_CONFIRM);
        for (const std::string& strJson : vecMessages) deliver(strJson);
        advance(1.0f);
        ASSERT_EQ(dialogsOnScreen(), 1u);
        tap(m_pRoom->findChild("Btn_confirm"));
        ASSERT_TRUE(pump([&] { return sent(TcpCmd::REQ_DISSOLUTION_CONFIRM) > nVotes; }));
        // A repeated dialog could appear late, after the first is answered, so another second
        // passes before the final counts.
        advance(1.0f);
        EXPECT_EQ(dialogsOnScreen(), 0u) << "no second vote dialog";
        EXPECT_EQ(sent(TcpCmd::REQ_DISSOLUTION_CONFIRM), nVotes + 1);
    }
}

TEST_F(GameRoomStepTest, ASnapshotShowsTheReadyButtonOnlyBetweenRounds)
{
    struct Case {
        int nState, nMyStatus;
        bool bReady;
    };
    // Both numbers decide. State 2 hides the button for status 2, 3 and 5; in state 1 it shows for
    // status 0 and is hidden for status 1.
    const Case cases[] = {{2, 2, false}, {2, 3, false}, {2, 5, false}, {1, 0, true}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.nState) + ", status " +
                     std::to_string(c.nMyStatus));
        freshRoom();
        deliver(snapshot(c.nState, c.nMyStatus));
        advance(0.1f);
        EXPECT_EQ(widgets().getReadyButton()->isVisible(), c.bReady);
    }
}

TEST_F(GameRoomStepTest, ASnapshotLetsOnlyASeatThatMustDiscardPlayATile)
{
    struct Case {
        int nMyStatus;
        bool bMayDiscard;
    };
    // Status 3 must allow one discard request, 5 and 2 none. The flag and the taps are checked
    // separately, since a hand could report that it may not play and still send a request.
    for (const Case& c : {Case{3, true}, Case{5, false}, Case{2, false}}) {
        SCOPED_TRACE("status " + std::to_string(c.nMyStatus));
        MidMahjongManager* pHand = realHand();
        ASSERT_NE(pHand, nullptr);
        deliver(snapshot(2, c.nMyStatus));
        advance(0.5f);
        EXPECT_EQ(pHand->canPlayOut(), c.bMayDiscard);
        EXPECT_EQ(tapToDiscard(pHand), c.bMayDiscard ? 1u : 0u);
    }
}

TEST_F(GameRoomStepTest, AnotherSeatsMoveOrTheLocalPassEndsTheLocalTurn)
{
    struct Case {
        const char* pWhat;
        std::string strJson; // empty: the local player passes on an offer
    };
    // The draw names its seat by uid alone, the discard and the claim by seatid alone, so the turn
    // has to end with either way of naming a seat.
    const Case cases[] = {
        {"another seat draws", R"({"cmd": 2004, "roomid": 345678, "uid": 200, "mj": -1,
            "rest_mjs": 40})"},
        {"another seat discards", R"({"cmd": 2005, "roomid": 345678, "seatid": 2, "out_mj": 55,
            "mjs_info": {"hole_mjs": [], "form_mjs": [], "out_mjs": [55], "gai_mjs": []}})"},
        {"another seat is offered a claim", R"({"cmd": 2007, "roomid": 345678, "seatid": 1,
            "peng_flag": 1})"},
        {"the local player passes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        MidMahjongManager* pHand = realHand();
        ASSERT_NE(pHand, nullptr);
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
        deliver(snapshot(2, 3));
        advance(0.5f);
        // Without this check the test could pass for a hand that never had the turn.
        ASSERT_TRUE(pHand->canPlayOut());
        // A pass starts at the local player and not with a server message, so it goes straight to
        // the room's handler.
        if (c.strJson.empty())
            m_pRoom->onSelectPassOperation(0);
        else
            deliver(c.strJson);
        advance(0.5f);
        EXPECT_FALSE(pHand->canPlayOut());
        EXPECT_EQ(tapToDiscard(pHand), 0u);
    }
}

} // namespace
