// The room's model alone: seat directions, hand lists, player lists and the reconnection
// snapshot, with a recording view and recording hand managers.
#include "RoomDoubles.h"

#include "Layer/Room/GameRoomDirection.h"
#include "Layer/Room/GameRoomHandLists.h"
#include "Layer/Room/GameRoomModel.h"
#include "PlayerInfo.h"

#include "engine/testing/EngineTestEnv.h"

#include <json/reader.h>

#include <gtest/gtest.h>

namespace {

// ASSERT macros need a function returning void, so bad text is only reported here, and the test
// runs on with whatever the reader left in the value.
Json::Value parse(const std::string& strText)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(strText, value)) << strText;
    return value;
}

// With three seats, the one after mine, (mine + 1) % 3, is on the right and the other is on the
// left. Mine 2 gives (2 + 1) % 3 = 0, so seat 0 is right and seat 1 left. An unknown local seat,
// -1, follows the same sum: seat 0 is right, and seats 1 and 2 both read as left, so two seats
// then share a direction.
TEST(SeatToDirection, EveryLocalSeatSeesTheNextSeatOnItsRight)
{
    struct Case {
        int nMine, nSeat;
        PLAYER_DIR eDir;
    };
    const Case cases[] = {
        {0, 0, DIR_MYSELF}, {0, 1, DIR_RIGHT},  {0, 2, DIR_LEFT},  {1, 0, DIR_LEFT},
        {1, 1, DIR_MYSELF}, {1, 2, DIR_RIGHT},  {2, 0, DIR_RIGHT}, {2, 1, DIR_LEFT},
        {2, 2, DIR_MYSELF}, {-1, 0, DIR_RIGHT}, {-1, 1, DIR_LEFT}, {-1, 2, DIR_LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seatToDirection(c.nSeat, c.nMine), c.eDir) << c.nMine << " sees " << c.nSeat;
}

TEST(HandLists, ADrawnTileIsSplitOffOnlyFromAHandOfThreeNPlusTwo)
{
    struct Case {
        const char* pHole;
        std::size_t nHole;
        int nDrawn;
    };
    // Fourteen tiles are 3 * 4 + 2, so the last one, 91, leaves the hand as the drawn tile and 13
    // stay. Thirteen are 3 * 4 + 1, so nothing is split off and the drawn tile reads -1. An empty
    // list and a value that is no list both give an empty hand.
    const Case cases[] = {{"[31,31,32,33,34,35,36,37,38,39,51,52,53,91]", 13, 91},
                          {"[31,31,32,33,34,35,36,37,38,39,51,52,53]", 13, -1},
                          {"[]", 0, -1},
                          {"\"broken\"", 0, -1}};
    for (const Case& c : cases) {
        Json::Value player =
            parse(std::string(R"({"form_mjs": [{"zu_mjs": [55,55,55], "zu_type": 0}],
            "out_mjs": [71, 81], "gai_mjs": [39], "hole_mjs": )") +
                  c.pHole + "}");
        std::vector<MahjongForm> forms;
        std::vector<int> hole, out, gai;
        // Starts at 0 so that the expected -1 can only come from the parser writing it.
        int nDrawn = 0;
        RoomHandLists::parsePlayerMjs(player, forms, hole, out, gai, nDrawn);
        EXPECT_EQ(hole.size(), c.nHole) << c.pHole;
        EXPECT_EQ(nDrawn, c.nDrawn) << c.pHole;
        ASSERT_EQ(forms.size(), 1u);
        EXPECT_EQ(forms[0].mjValue, 55);
        EXPECT_EQ(out, (std::vector<int>{71, 81}));
        EXPECT_EQ(gai, (std::vector<int>{39}));
    }
    // A fourteen-tile hand now goes through parseMjsInfo, which has no output for a drawn tile.
    // The second meld, a bare 7, must still take its place in the list, and a meld without tiles
    // keeps its type but has the tile value -1.
    Json::Value msg =
        parse(R"({"mjs_info": {"hole_mjs": [31,32,33,34,35,36,37,38,39,51,52,53,54,55],
        "form_mjs": [{"zu_mjs": [], "zu_type": 3}, 7]}})");
    std::vector<MahjongForm> forms;
    std::vector<int> hole, out, gai;
    RoomHandLists::parseMjsInfo(msg, forms, hole, out, gai);
    EXPECT_EQ(hole.size(), 14u) << "play messages keep every tile in the hand";
    ASSERT_EQ(forms.size(), 2u) << "a meld of the wrong shape still counts, empty";
    EXPECT_EQ(forms[0].zuType, 3);
    EXPECT_EQ(forms[0].mjValue, -1);
}

// Each test drives a real GameRoomModel and reads its effect from the calls that the view and the
// seat managers recorded, in order. The login player is uid 100. Room and seat are not set here,
// so a test calls setRoomAndSeatID before it sends a list, since lists for a different room are
// ignored.
class GameRoomModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_login.uid = 100;
        m_login.nickName = "me";
        m_pModel = std::make_unique<GameRoomModel>(m_view, m_login, m_seats.make());
    }
    RecordingManager& manager(PLAYER_DIR eDir) { return *m_seats.m_pManagers[eDir]; }

    // A broadcast (or snapshot) of room 345678 with players (uid, seat, status).
    static Json::Value players(int nCmd, std::initializer_list<std::array<int, 3>> list,
                               int nGameType = 1)
    {
        Json::Value msg(Json::objectValue);
        msg["cmd"] = nCmd;
        msg["roomid"] = 345678;
        msg["game_type"] = nGameType;
        msg["board_choose"] = 8;
        for (const auto& p : list) {
            Json::Value player(Json::objectValue);
            player["uid"] = p[0];
            player["seatid"] = p[1];
            player["status"] = p[2];
            player["nike_name"] = "p" + std::to_string(p[0]);
            // A tenth of the uid, so a coin label shows whose record it came from: uid 200 has
            // score 20.
            player["score"] = p[0] / 10;
            msg["players"].append(player);
        }
        return msg;
    }

    engine::EngineTestEnv m_env{0.01};
    RecordingView m_view;
    PlayerInfo m_login;
    RecordingSeats m_seats;
    // Declared last, so destroyed first: the model works on the view, the login record and the
    // seats above it.
    std::unique_ptr<GameRoomModel> m_pModel;
};

TEST_F(GameRoomModelTest, APlayerListSeatsEveryoneByDirectionAndCopiesTheLocalRecord)
{
    // From seat 2 the next seat is 0, so uid 200 must land on the right and uid 300, in seat 1, on
    // the left.
    m_pModel->setRoomAndSeatID(345678, 2);
    // The literal is split because a hex escape takes every hex digit that follows; joined, the
    // room number would be read into the last escape.
    EXPECT_TRUE(m_view.has("setRoomNumber(\xE6\x88\xBF\xE9\x97\xB4\xE5\x8F\xB7\xEF\xBC\x9A"
                           "345678)"));
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "setRoomID(345678)");

    Json::Value msg = players(2002, {{100, 2, 1}, {200, 0, 0}, {300, 1, 0}});
    m_pModel->onHandlePlayers(msg);
    ASSERT_NE(m_pModel->player(DIR_RIGHT), nullptr);
    EXPECT_EQ(m_pModel->player(DIR_RIGHT)->uid, 200);
    EXPECT_EQ(m_pModel->player(DIR_LEFT)->uid, 300);
    EXPECT_EQ(m_pModel->player(DIR_MYSELF)->uid, 100);
    EXPECT_EQ(m_login.seatId, 2) << "the login player takes the record the server sent";
    EXPECT_EQ(m_login.nickName, "p100");
    EXPECT_EQ(m_pModel->m_nBoardChoose, 8);
    EXPECT_TRUE(
        m_view.has("setRuleLabel(Tessaly/\xE5\x9F\xBA\xE6\x9C\xAC\xE7\x8E\xA9\xE6\xB3\x95)"));
    EXPECT_TRUE(m_view.has("showReadyMark(myself,1)"));
    EXPECT_TRUE(m_view.has("showReadyButton(0)"));
    EXPECT_TRUE(m_view.has("showReadyMark(left,0)"));
    EXPECT_TRUE(m_view.has("setSeatName(left,p300)"));
    EXPECT_TRUE(m_view.has("setSeatCoin(right,20)"));
    EXPECT_TRUE(m_view.has("showInviteButton(0)"));
    EXPECT_TRUE(m_view.calls("showDismissButton").empty())
        << "a full table leaves the dismiss button as it was";
}

TEST_F(GameRoomModelTest, AFewPlayersShowDismissAndInviteOnlyWithWeChatAndAbsentOnesStay)
{
    m_pModel->setRoomAndSeatID(345678, 0);
    for (bool bWeChat : {false, true}) {
        m_view.m_vecCalls.clear();
        m_view.m_bWeChat = bWeChat;
        Json::Value msg = players(2002, {{100, 0, 0}, {200, 1, 0}});
        m_pModel->onHandlePlayers(msg);
        EXPECT_TRUE(m_view.has("showDismissButton(1)"));
        EXPECT_EQ(
            m_view.calls("showInviteButton"),
            std::vector<std::string>{bWeChat ? "showInviteButton(1)" : "showInviteButton(0)"});
        EXPECT_TRUE(m_view.has("showSeat(left,0)")) << "nobody known on the left yet";
        EXPECT_TRUE(m_view.has("showReadyButton(1)"));
    }
    // Uid 200 is missing from this list and uid 300 comes in at seat 2, my left. The record on the
    // right must survive.
    Json::Value later = players(2002, {{100, 0, 0}, {300, 2, 0}}, 4);
    m_view.m_vecCalls.clear();
    m_pModel->onHandlePlayers(later);
    EXPECT_EQ(m_pModel->player(DIR_RIGHT)->uid, 200) << "an absent player keeps his record";
    EXPECT_TRUE(m_view.has("showSeat(right,1)"));
    EXPECT_TRUE(m_view.calls("setRuleLabel").empty()) << "game type 4 leaves the label";
}

TEST_F(GameRoomModelTest, ListsOfAnotherRoomOrWithUnknownSeatsChangeNothing)
{
    m_pModel->setRoomAndSeatID(111111, 0);
    Json::Value other = players(2002, {{100, 0, 0}, {200, 1, 0}});
    // setRoomAndSeatID writes to the view itself, so the calls are cleared after it and before the
    // list that must cause none.
    m_view.m_vecCalls.clear();
    m_pModel->onHandlePlayers(other);
    EXPECT_TRUE(m_view.m_vecCalls.empty());
    EXPECT_EQ(m_pModel->player(DIR_RIGHT), nullptr);

    m_pModel->setRoomAndSeatID(345678, 0);
    // Seat 7 is out of range and must be dropped, not wrapped: 7 % 3 = 1 would have put uid 200 on
    // my right. The text entry among the players is skipped too, while the good entry beside them
    // still counts.
    Json::Value odd = players(2002, {{100, 0, 0}, {200, 7, 0}});
    odd["players"].append("not a player");
    m_pModel->onHandlePlayers(odd);
    EXPECT_EQ(m_pModel->player(DIR_LEFT), nullptr);
    EXPECT_EQ(m_pModel->player(DIR_RIGHT), nullptr);
    EXPECT_NE(m_pModel->player(DIR_MYSELF), nullptr);
}

TEST_F(GameRoomModelTest, TheLocalSeatIsNeverLeftEmpty)
{
    m_pModel->setRoomAndSeatID(345678, -1);
    Json::Value msg = players(2002, {{200, 0, 0}});
    m_pModel->onHandlePlayers(msg);
    ASSERT_NE(m_pModel->player(DIR_MYSELF), nullptr);
    EXPECT_EQ(m_pModel->player(DIR_MYSELF)->uid, 100);
    EXPECT_EQ(m_pModel->player(DIR_RIGHT)->uid, 200) << "seat 0 sits right of an unlisted player";
}

TEST_F(GameRoomModelTest, ASnapshotRestoresHandsFlagsCountersAndTheTurn)
{
    m_pModel->setRoomAndSeatID(345678, 1);
    // setRoomAndSeatID already recorded a setRoomID call; dropping it keeps the indexes used below
    // counted from the snapshot.
    manager(DIR_MYSELF).m_vecCalls.clear();
    Json::Value msg = players(2017, {{100, 1, 5}, {200, 2, 2}, {300, 0, 2}});
    msg["state"] = 2;
    msg["rest_mjs"] = 40;
    msg["rest_board"] = 6;
    msg["banker_seatid"] = 2;
    msg["do_dissolution"] = 1;
    Json::Value& me = msg["players"][0];
    // The last of the fourteen, 55, is the drawn tile: the other 13 reach the manager sorted
    // through onRefreshMj, and 55 follows by itself through onGetOneMj.
    me["hole_mjs"] = parse("[31,39,38,37,36,35,34,33,32,51,52,53,54,55]");
    // Not yet agreed while do_dissolution is 1, which is what makes the snapshot ask me again.
    me["agree_dissroom"] = 0;
    Json::Value& right = msg["players"][1];
    right["liang_dao_flag"] = 1;
    right["hole_mjs"] = parse("[71,71,71,81]");
    right["gai_mjs"] = parse("[71]");
    right["form_mjs"] = parse(R"([{"zu_mjs": [59,59,59], "zu_type": 0}])");
    right["out_mjs"] = parse("[91]");

    m_pModel->onHandlePlayers(msg);
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls[1],
              "onRefreshMj([] [31,32,33,34,35,36,37,38,39,51,52,53,54] [] [])");
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls[2], "onGetOneMj(55)");
    EXPECT_EQ(m_pModel->m_nCurMj, 55);
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls[0], "onSetMMStatus(1)");
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls[1], "onRefreshMj([59/0] [71,71,71,81] [91] [71])");
    EXPECT_TRUE(m_view.has("showTingFlag(right,1)"));
    EXPECT_TRUE(m_view.has("showTingFlag(left,0)"));
    EXPECT_EQ(m_view.calls("showBankerFlag"), std::vector<std::string>{"showBankerFlag(right,1)"});
    EXPECT_TRUE(m_view.has("showTilesLeft(40)"));
    EXPECT_TRUE(m_view.has("showRoundsLeft(6)"));
    EXPECT_TRUE(m_view.has("placeSeat(myself,80,200)"));
    EXPECT_TRUE(m_view.has("showDismissButton(0)"));
    EXPECT_EQ(m_view.calls("showDissolutionVote").size(), 1u) << "the vote is still open for me";
    EXPECT_EQ(m_view.calls("clockTick"), std::vector<std::string>{"clockTick(myself)"});
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "stopPlayOut")
        << "a seat answering an offer has no discard to make";
}

TEST_F(GameRoomModelTest, WhenSeveralSeatsClaimTheTurnTheLastNamedWins)
{
    m_pModel->setRoomAndSeatID(345678, 0);
    // Statuses 3 and 5 both claim the turn here. The expected ticks run by direction, myself,
    // left, right, and not in the order of the list, where uid 200 on the right comes before uid
    // 300 on the left. The message has no state, so the count of tiles left is not shown.
    Json::Value msg = players(2017, {{100, 0, 3}, {200, 1, 5}, {300, 2, 3}});
    m_pModel->onHandlePlayers(msg);
    EXPECT_EQ(
        m_view.calls("clockTick"),
        (std::vector<std::string>{"clockTick(myself)", "clockTick(left)", "clockTick(right)"}));
    EXPECT_TRUE(m_view.calls("showTilesLeft").empty()) << "no round is running";
}

} // namespace
