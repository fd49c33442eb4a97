// The play handlers on the model alone: which manager gets which lists, the clock, the
// last-discard panel, sounds, voice lines and score changes.
#include "RoomDoubles.h"

#include "GameAudioEngine.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomPlayFlow.h"
#include "PlayerInfo.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/reader.h>

#include <gtest/gtest.h>

namespace {

using Kind = engine::AudioEvent::Kind;

Json::Value parse(const std::string& strText)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(strText, value)) << strText;
    return value;
}

// Me (uid 100, seat 0, male) with 200 on the right (seat 1, female) and 300 on the left
// (seat 2) in room 345678 of 8 rounds.
class GameRoomPlayFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
        // The raw pointer is taken before the move; afterwards the audio engine owns the backend,
        // and m_pAudio is valid only until TearDown destroys that engine.
        m_pAudio = pBackend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
        m_login.uid = 100;
        m_pModel = std::make_unique<GameRoomModel>(m_view, m_login, m_seats.make());
        m_pFlow = std::make_unique<GameRoomPlayFlow>(*m_pModel);
        m_pModel->setRoomAndSeatID(345678, 0);
        Json::Value list = parse(R"({"cmd": 2002, "roomid": 345678, "board_choose": 8, "players": [
            {"uid": 100, "seatid": 0, "sex": 1, "score": 0},
            {"uid": 200, "seatid": 1, "sex": 2, "score": 0},
            {"uid": 300, "seatid": 2, "sex": 1, "score": 0}]})");
        m_pModel->onHandlePlayers(list);
        m_pModel->m_bReplay = true; // nothing recorded here; the recorder has its own tests
        // Seating the players recorded calls of its own; starting from empty lists lets the tests
        // compare whole lists and not just search them.
        for (RecordingManager* pManager : m_seats.m_pManagers) pManager->m_vecCalls.clear();
        m_view.m_vecCalls.clear();
    }
    // Both audio objects are singletons that would outlive the test, so they are destroyed here
    // and the next SetUp installs a fresh recorder.
    void TearDown() override
    {
        GameAudioEngine::destroyInstance();
        engine::AudioEngine::destroyInstance();
    }
    RecordingManager& manager(PLAYER_DIR eDir) { return *m_seats.m_pManagers[eDir]; }
    std::vector<std::string> effects() { return m_pAudio->getPlayedPaths(Kind::EffectPlay); }

    // Builds a play message with one fixed hand, which the managers record as [55/0] [31,32] [39]
    // []: melds, hand, discards, covered tiles. strMore goes in after the closing brace of
    // mjs_info, as further top-level members, so it must begin with a comma.
    static Json::Value play(int nCmd, int nSeat, const std::string& strMore = "")
    {
        return parse("{\"cmd\": " + std::to_string(nCmd) +
                     ", \"roomid\": 345678, \"seatid\": " + std::to_string(nSeat) +
                     R"(, "mjs_info": {"hole_mjs": [31, 32], "form_mjs": [{"zu_mjs": [55,55,55],
                     "zu_type": 0}], "out_mjs": [39], "gai_mjs": []})" +
                     strMore + "}");
    }

    engine::EngineTestEnv m_env{0.01};
    engine::RecordingAudioBackend* m_pAudio = nullptr;
    RecordingView m_view;
    PlayerInfo m_login;
    RecordingSeats m_seats;
    std::unique_ptr<GameRoomModel> m_pModel;
    std::unique_ptr<GameRoomPlayFlow> m_pFlow;
};

TEST_F(GameRoomPlayFlowTest, TheDealHandsEachSeatItsTilesAndMarksTheBanker)
{
    // Seat 2 is two places after my seat 0, so the banker's flag belongs on the left. The deal
    // hands out tiles and room tickets seat by seat, and my ticket, 9, has to reach the login
    // record.
    Json::Value msg = parse(R"({"cmd": 2003, "roomid": 345678, "rest_board": 7, "rest_mjs": 35,
        "banker_seatid": 2, "players": [{"seatid": 0, "hole_mjs": [31,32], "room_ticket": 9},
        {"seatid": 1, "hole_mjs": [33], "room_ticket": 4}, {"seatid": 2, "hole_mjs": [34],
        "room_ticket": 5}]})");
    m_pFlow->onServerGameStart(msg);
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls, std::vector<std::string>{"onGetInHandMj([31,32])"});
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls, std::vector<std::string>{"onGetInHandMj([33])"});
    EXPECT_EQ(manager(DIR_LEFT).m_vecCalls, std::vector<std::string>{"onGetInHandMj([34])"});
    EXPECT_EQ(m_login.roomTicket, 9);
    EXPECT_EQ(m_pModel->player(DIR_LEFT)->roomTicket, 5);
    // The flag is set for each seat, on for the banker and off for the other two, so an earlier
    // banker's flag does not stay up.
    EXPECT_EQ(m_view.calls("showBankerFlag"),
              (std::vector<std::string>{"showBankerFlag(left,1)", "showBankerFlag(myself,0)",
                                        "showBankerFlag(right,0)"}));
    EXPECT_TRUE(m_view.has("showTilesLeft(35)"));
    EXPECT_TRUE(m_view.has("showRoundsLeft(7)"));
    EXPECT_TRUE(m_view.has("showReadyButton(0)"));
    EXPECT_TRUE(m_view.has("placeSeat(right,1200,450)"));

    Json::Value other = msg;
    other["roomid"] = 1;
    m_view.m_vecCalls.clear();
    m_pFlow->onServerGameStart(other);
    EXPECT_TRUE(m_view.m_vecCalls.empty());
}

TEST_F(GameRoomPlayFlowTest, ADrawGoesToTheSeatOfItsUidWithTwoDigitsLeft)
{
    // A draw names its player by uid and carries no seat, so the seat has to be found from uid 200
    // first. The 5 tiles left are shown padded to two digits, 05.
    Json::Value draw =
        parse(R"({"cmd": 2004, "roomid": 345678, "uid": 200, "mj": 53, "rest_mjs": 5})");
    m_pFlow->onServerGetOneMj(draw);
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls, std::vector<std::string>{"onGetOneMj(53)"});
    EXPECT_TRUE(m_view.has("showTilesLeft(05)"));
    EXPECT_EQ(m_view.calls("clockTick"), std::vector<std::string>{"clockTick(right)"});
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/audio_get_card.m4a"});

    Json::Value stranger = draw;
    // A uid that nobody at the table has: the drawn tile 71 is still kept as the current one, but
    // no seat gets the clock.
    stranger["uid"] = 999;
    stranger["mj"] = 71;
    m_view.m_vecCalls.clear();
    m_pFlow->onServerGetOneMj(stranger);
    EXPECT_EQ(m_pModel->m_nCurMj, 71);
    EXPECT_TRUE(m_view.calls("clockTick").empty());
}

TEST_F(GameRoomPlayFlowTest, ADiscardMovesThePanelAndSpeaksTheTileInTheSeatsVoice)
{
    // Seat 1 is uid 200 with sex 2, which selects the woman's sound file for tile 39. The sound of
    // the tile comes first and the voice line second. This seat's manager is also remembered as
    // the last to discard, so that a later peng can tell it that its tile was taken.
    Json::Value msg = play(2005, 1, ", \"out_mj\": 39");
    m_pFlow->onServerOutOneMj(msg);
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls,
              std::vector<std::string>{"onPlayOutOneMj([55/0] [31,32] [39] [] 39)"});
    EXPECT_EQ(m_pModel->m_lastOutManager, &manager(DIR_RIGHT));
    EXPECT_TRUE(m_view.has("showLastDiscard(right,39)"));
    EXPECT_TRUE(m_view.has("clockCancel"));
    EXPECT_TRUE(m_view.has("detachIndicator"));
    EXPECT_EQ(
        effects(),
        (std::vector<std::string>{"sound/audio_card_out.m4a", "sound/common/woman_card_39_1.m4a"}));
}

TEST_F(GameRoomPlayFlowTest, APengWithoutASeenDiscardTellsNoDiscarder)
{
    // No discard has been seen, so there is no manager to be told that its tile was taken: only
    // the claiming seat gets a call.
    Json::Value peng = play(2013, 2);
    m_pFlow->onServerPeng(peng);
    EXPECT_EQ(manager(DIR_LEFT).m_vecCalls.size(), 1u);
    EXPECT_TRUE(manager(DIR_RIGHT).m_vecCalls.empty());
    EXPECT_TRUE(manager(DIR_MYSELF).m_vecCalls.empty());
    EXPECT_EQ(m_view.calls("clockTick"), std::vector<std::string>{"clockTick(left)"});

    Json::Value out = play(2005, 1, ", \"out_mj\": 39");
    m_pFlow->onServerOutOneMj(out);
    // After seat 1 discarded 39, the same peng names that tile to the claimer on the left and
    // tells the right seat that its 39 was taken.
    m_pFlow->onServerPeng(peng);
    EXPECT_EQ(manager(DIR_LEFT).m_vecCalls.back(), "onPeng([55/0] [31,32] [39] [] 39)");
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls.back(), "onBePenged(39)");
}

TEST_F(GameRoomPlayFlowTest, WinsEndTheOtherSeatsThenSoundForTheLocalPlayer)
{
    struct Case {
        int nCmd, nSeat;
        const char* pSound;
        bool bRoomChecked;
    };
    // The winner's seat decides the sound: seat 0 is mine and gives the win, seats 1 and 2 give
    // the loss. The last case is sent with room number 1 and must be handled all the same.
    const Case cases[] = {{2011, 0, "sound/audio_win.m4a", true},
                          {2015, 1, "sound/audio_lose.m4a", true},
                          {2025, 2, "sound/audio_lose.m4a", false}};
    for (const Case& c : cases) {
        for (RecordingManager* pManager : m_seats.m_pManagers) pManager->m_vecCalls.clear();
        Json::Value msg = play(c.nCmd, c.nSeat);
        msg["roomid"] = c.bRoomChecked ? 345678 : 1;
        if (c.nCmd == 2011) m_pFlow->onServerZiMoHu(msg);
        if (c.nCmd == 2015) m_pFlow->onServerFangPaoHu(msg);
        if (c.nCmd == 2025) m_pFlow->onServerQiangGangHu(msg);
        int nOver = 0;
        // Counts the managers whose one and only call is onGameOver. Exactly two must match, so
        // the winner's seat has to get something else.
        for (RecordingManager* pManager : m_seats.m_pManagers)
            nOver += pManager->m_vecCalls.size() == 1 && pManager->m_vecCalls[0] == "onGameOver";
        EXPECT_EQ(nOver, 2) << c.nCmd;
        EXPECT_EQ(effects().back(), c.pSound) << c.nCmd;
    }
}

TEST_F(GameRoomPlayFlowTest, ScoreChangesFloatAtTheirSeatAndZeroShowsNothing)
{
    // A change is matched by uid, not by seat: the last entry says seat 2, but uid 999 sits
    // nowhere, so its -7 floats at no seat. An add_score of 0 floats nothing and is skipped whole,
    // so uid 300 keeps score 0 although the entry says 3.
    Json::Value msg = play(2009, 0, R"(, "anggang_mj": 33, "players_score": [
        {"seatid": 0, "uid": 100, "score": 12, "add_score": 12},
        {"seatid": 1, "uid": 200, "score": -5, "add_score": -5},
        {"seatid": 2, "uid": 300, "score": 3, "add_score": 0},
        {"seatid": 2, "uid": 999, "score": 3, "add_score": -7}])");
    m_pFlow->onServerAnGang(msg);
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "onAnGang([55/0] [31,32] [39] [] 33)");
    EXPECT_EQ(m_view.calls("showScoreChange"),
              (std::vector<std::string>{"showScoreChange(myself,12)", "showScoreChange(right,-5)",
                                        "showScoreChange(none,-7)"}));
    EXPECT_EQ(m_pModel->player(DIR_RIGHT)->score, -5);
    EXPECT_EQ(m_pModel->player(DIR_LEFT)->score, 0) << "zero changes leave the score";
    EXPECT_EQ(effects().back(), "sound/common/man_gang_AG.m4a");
}

TEST_F(GameRoomPlayFlowTest, OffersReachTheBoardOnlyForTheLocalSeat)
{
    Json::Value mine = parse(R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "peng_flag": 1})");
    Json::Value theirs = parse(R"({"cmd": 2006, "roomid": 345678, "seatid": 1})");
    // This offer names no seat and goes to the board without starting the clock; the one tick
    // below comes from the 2007 offer for seat 0. The 2006 offer is for seat 1 and never reaches
    // the board.
    Json::Value rob = parse(R"({"cmd": 2024, "roomid": 345678, "qgh_mj": 33})");
    m_pFlow->onServerOperateCheckOthersPutoutMj(mine);
    m_pFlow->onServerOperateCheckAfterGetMj(theirs);
    m_pFlow->onServerOperateCheckQiangGangHu(rob);
    EXPECT_EQ(m_view.calls("offerToBoard"),
              (std::vector<std::string>{"offerToBoard(2007)", "offerToBoard(2024)"}));
    EXPECT_EQ(m_view.calls("clockTick"), std::vector<std::string>{"clockTick(myself)"});
}

TEST_F(GameRoomPlayFlowTest, HuTipsOfAnOpponentShowOnlyAfterHisLiangDao)
{
    // Tips carry a uid and no room number. For uid 300, on my left, they stay hidden until his
    // 2012 message has set the ting flag; my own show straight away, even when the list is empty.
    Json::Value tips = parse(R"({"cmd": 2031, "uid": 300, "ting_mj": [33, 36]})");
    m_pFlow->onServerHuTips(tips);
    EXPECT_TRUE(m_view.calls("showHuTips").empty());
    Json::Value liang = play(2012, 2);
    m_pFlow->onServerLiangDao(liang);
    EXPECT_TRUE(m_view.has("showTingFlag(left,1)"));
    m_pFlow->onServerHuTips(tips);
    EXPECT_EQ(m_view.calls("showHuTips"), std::vector<std::string>{"showHuTips(left,[33,36])"});
    Json::Value mine = parse(R"({"cmd": 2031, "uid": 100, "ting_mj": []})");
    m_pFlow->onServerHuTips(mine);
    EXPECT_EQ(m_view.calls("showHuTips").back(), "showHuTips(myself,[])");
}

TEST_F(GameRoomPlayFlowTest, MalformedOrForeignMessagesChangeNothing)
{
    // In turn: a foreign room, a seat that is not a number, a seat outside 0 to 2, a foreign room
    // for a pass, and a room number wrapped in an array. Each has to be dropped before the view or
    // a manager is touched.
    const char* texts[] = {
        R"({"cmd": 2005, "roomid": 1, "seatid": 1, "out_mj": 39})",
        R"({"cmd": 2005, "roomid": 345678, "seatid": "x", "out_mj": 39})",
        R"({"cmd": 2013, "roomid": 345678, "seatid": 9})",
        R"({"cmd": 2016, "roomid": 7})",
        R"({"cmd": 2004, "roomid": [345678], "uid": 100})",
    };
    for (const char* pText : texts) {
        Json::Value msg = parse(pText);
        m_view.m_vecCalls.clear();
        switch (msg["cmd"].asInt()) {
        case 2004:
            m_pFlow->onServerGetOneMj(msg);
            break;
        case 2005:
            m_pFlow->onServerOutOneMj(msg);
            break;
        case 2013:
            m_pFlow->onServerPeng(msg);
            break;
        default:
            m_pFlow->onServerPass(msg);
        }
        EXPECT_TRUE(m_view.m_vecCalls.empty()) << pText;
    }
    // The managers are not cleared inside the loop, so one check here covers the five messages.
    for (RecordingManager* pManager : m_seats.m_pManagers)
        EXPECT_TRUE(pManager->m_vecCalls.empty());

    // Hand lists of the wrong shape read as empty; the claim itself still shows.
    Json::Value odd = parse(
        R"({"cmd": 2010, "roomid": 345678, "seatid": 1, "mjs_info": 5, "players_score": {}})");
    // mjs_info is a number and players_score an object where a list is expected. Four empty lists
    // and tile 0 still reach the seat on the right.
    m_pFlow->onServerMingGang(odd);
    EXPECT_EQ(manager(DIR_RIGHT).m_vecCalls.back(), "onMingGang([] [] [] [] 0)");
}

} // namespace
