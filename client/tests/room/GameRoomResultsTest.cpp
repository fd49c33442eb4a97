// The end of a round, the end of the game and the dissolution vote at the table: the result
// dialogs with the values of the messages, what their buttons send, the stored round results,
// the vote and its outcome, and pictures of the dialogs to look at.
#include "RoomLayerFixture.h"

#include "Layer/Base/GameRoomJson.h"
#include "Layer/Results/GameEndLayer.h"
#include "Layer/Results/GameEndMjDetails.h"
#include "Layer/Results/GameFinishLayer.h"
#include "Layer/Results/PlayerAchievementNode.h"
#include "Layer/Room/GameRecordList.h"
#include "Layer/Room/GameRoomModel.h"
#include "Mahjong/MidDirMahjong.h"
#include "Platform/DesktopAdapter_Impl.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <filesystem>

namespace {

// One player's part of a round result.
struct Hand {
    int nUid;
    int nSeat;
    const char* pName;
    // Sent as cur_pao_flag. In the rounds below 3 goes with a self-drawn win, 2 with a win on a
    // discard, 1 with the player who discarded the winning tile, and 0 with everyone else.
    int nPao;
    // The round's change in points, added to a base of 100 for the score: 14 gives 114 and -7
    // gives 93. The three totals of each round below sum to 0.
    int nTotal;
    // Shown as the multiplier, 4 as X4; with 0 the row hides it.
    int nRate;
    int nGang;
    const char* pTypes; // the "WinMjType" object
    const char* pTiles; // "gai_mjs", "form_mjs" and "hole_mjs" members
};

// The final hands.
const char* const kLanTiles =
    R"("gai_mjs": [], "form_mjs": [], "hole_mjs": [32,33,34,51,52,53,55,56,57,58,71,71,91])";
const char* const kBoTiles =
    R"("gai_mjs": [], "form_mjs": [], "hole_mjs": [35,36,37,38,39,54,54,59,59,81,81,91,91])";
const char* const kMyTiles =
    R"("gai_mjs": [], "form_mjs": [], "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71])";
// The two losers of my self-drawn win pay 7 each, which makes up my 14.
const Hand kLoser1 = {200, 1, "Lan", 0, -7, 0, -1, "{}", kLanTiles};
const Hand kLoser2 = {300, 2, "Bo", 0, -7, 0, -1, "{}", kBoTiles};

// Writes a 2022 message as text, so a test can deliver it as it is or parse it and add members
// first. The hands are joined with commas, so an empty list gives a valid result without players.
// The liang dao flag is derived from the pao value and set only for 3. board_choose is fixed at 8,
// so nRound 8 is the last round.
std::string roundEnd(int nEndType, int nRound, const std::vector<Hand>& hands, int nRoomId = 345678)
{
    std::string strPlayers;
    for (const Hand& hand : hands) {
        if (!strPlayers.empty()) strPlayers += ",";
        strPlayers += "{\"uid\": " + std::to_string(hand.nUid) +
            ", \"seatid\": " + std::to_string(hand.nSeat) + ", \"nike_name\": \"" + hand.pName +
            "\", \"score\": " + std::to_string(100 + hand.nTotal) +
            ", \"cur_liang_dao_flag\": " + (hand.nPao == 3 ? "1" : "0") +
            ", \"cur_pao_flag\": " + std::to_string(hand.nPao) + ", \"WinMjType\": " + hand.pTypes +
            ", \"cur_type_rate\": " + std::to_string(hand.nRate) +
            ", \"cur_gang_score\": " + std::to_string(hand.nGang) +
            ", \"cur_end_total_rate\": " + std::to_string(hand.nTotal) + ", " + hand.pTiles + "}";
    }
    return "{\"cmd\": 2022, \"roomid\": " + std::to_string(nRoomId) +
        ", \"board_choose\": 8, \"cur_board\": " + std::to_string(nRound) +
        ", \"time_str\": \"2026-12-24 16:40\", \"end_type\": " + std::to_string(nEndType) +
        ", \"players\": [" + strPlayers + "]}";
}

// Self-drawn by me: one covered triplet of 33, a peng of 52 and 31 31 35 36 37.
std::string selfDrawn(int nRound = 1, int nRoomId = 345678)
{
    // A type with the value 0 is named in the message but must not show up in the row's
    // description, so gang_kai stays unseen there.
    const char* pTypes = R"({"qi_dui": 1, "qing_yi_se": 1, "gang_kai": 0})";
    const char* pTiles = R"("gai_mjs": [33], "form_mjs": [{"zu_type": 4, "zu_mjs": [52,52,52]}],
                            "hole_mjs": [31,31,35,36,37])";
    const Hand me = {100, 0, "me", 3, 14, 4, 2, pTypes, pTiles};
    return roundEnd(1, nRound, {me, kLoser1, kLoser2}, nRoomId);
}

// Lan wins on my discard; I had a concealed gang of 39.
std::string onDiscard()
{
    const char* pMine = R"("gai_mjs": [], "form_mjs": [{"zu_type": 3, "zu_mjs": [39,39,39,39]}],
                           "hole_mjs": [31,32,33,52,53,54,57,58,59,71])";
    const char* pLans = R"("gai_mjs": [], "form_mjs": [{"zu_type": 4, "zu_mjs": [34,34,34]},
                           {"zu_type": 4, "zu_mjs": [55,55,55]}],
                           "hole_mjs": [36,36,36,81,81,91,91,91])";
    // The discarder pays 6 and the bystander 1, which gives the winner 7.
    const Hand me = {100, 0, "me", 1, -6, 0, 2, "{}", pMine};
    const Hand lan = {200, 1, "Lan", 2, 7, 8, -1, R"({"peng_peng_hu": 1, "tessaly": 1})", pLans};
    const Hand bo = {300, 2, "Bo", 0, -1, 0, -1, "{}", kBoTiles};
    return roundEnd(2, 2, {me, lan, bo});
}

// The wall ran out; only Lan's concealed gang of 56 scored.
std::string drawnRound()
{
    const char* pLans = R"("gai_mjs": [], "form_mjs": [{"zu_type": 3, "zu_mjs": [56,56,56,56]}],
                           "hole_mjs": [32,33,34,51,52,53,71,71,91,91])";
    const Hand me = {100, 0, "me", 0, -2, 0, -2, "{}", kMyTiles};
    // End type 4 with no pao flag: the +4 comes from the gang alone, so this row has a gain but no
    // winner.
    const Hand lan = {200, 1, "Lan", 0, 4, 0, 4, "{}", pLans};
    const Hand bo = {300, 2, "Bo", 0, -2, 0, -2, "{}", kBoTiles};
    return roundEnd(4, 3, {me, lan, bo});
}

class GameRoomResultsTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        // Results are kept in UserDefault beyond a single test, so the list of an earlier one has
        // to go before a round is stored.
        engine::UserDefault::getInstance()->deleteValueForKey(GameRecordList::KEY);
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
    }
    // Looks at the room's direct children only and returns the first match, or null when no such
    // dialog is open, so it doubles as the check that one has closed.
    template <typename T>
    T* shown() const
    {
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pDialog = dynamic_cast<T*>(pChild)) return pDialog;
        return nullptr;
    }
    // A missing node, or one that is not a text, gives a marker and not a crash, since
    // dynamic_cast of null is null. The comparison then fails with the marker in its output.
    static std::string text(engine::Node* pIn, const char* pName)
    {
        auto* pText = dynamic_cast<engine::ui::Text*>(pIn->findChild(pName));
        return pText != nullptr ? pText->getString() : "<none>";
    }
    // Collects depth first in child order, a match before its own descendants, so rows, cards and
    // tiles come back in a fixed order and can be compared by index.
    template <typename T>
    static std::vector<T*> all(engine::Node* pIn)
    {
        std::vector<T*> vecFound;
        for (engine::Node* pChild : pIn->getChildren()) {
            if (auto* pFound = dynamic_cast<T*>(pChild)) vecFound.push_back(pFound);
            for (T* pDeeper : all<T>(pChild)) vecFound.push_back(pDeeper);
        }
        return vecFound;
    }
    // Counts over the whole test and not since the last call, so later checks expect running
    // totals.
    std::size_t sent(int nCmd) const
    {
        const auto vecSent = requests();
        return std::size_t(std::count_if(vecSent.begin(), vecSent.end(), [&](const Json::Value& r) {
            return r["cmd"].asInt() == nCmd;
        }));
    }
    Json::Value stored() const
    {
        return GameRecordList::decode(
            engine::UserDefault::getInstance()->getStringForKey(GameRecordList::KEY));
    }
    bool anyToast(const std::string& strText) const
    {
        const auto vecToasts = toasts();
        return std::find(vecToasts.begin(), vecToasts.end(), strText) != vecToasts.end();
    }
};

TEST_F(GameRoomResultsTest, ARoundResultShowsTheMessageRowByRow)
{
    struct Case {
        std::string strMsg;
        const char* pEndType;
        const char* pRound;
        // Per row: description, multiplier (empty = hidden), score, winner.
        std::vector<std::tuple<std::string, std::string, std::string, bool>> rows;
        const char* pPicture;
    };
    // In the first case my hand has pao 3, rate 4 and total 14: the flags give the two opening
    // words, the two types set to 1 follow, then X4 and 14, and the winner panel is on. In the
    // third Lan gains 4 without being marked as winner, so the panel does not follow the score.
    // The last case has an end type without a text and no players, and must give an empty caption
    // and no rows.
    const Case cases[] = {
        {selfDrawn(),
         "自摸",
         "1 / 8",
         {{"亮倒 自摸 清一色 七对 ", "X4", "14", true},
          {"", "", "-7", false},
          {"", "", "-7", false}},
         "results_self_drawn.png"},
        {onDiscard(),
         "放炮",
         "2 / 8",
         {{"点炮 ", "", "-6", false},
          {"接炮 碰碰胡 Tessaly ", "X8", "7", true},
          {"", "", "-1", false}},
         "results_on_discard.png"},
        {drawnRound(),
         "荒庄",
         "3 / 8",
         {{"", "", "-2", false}, {"", "", "4", false}, {"", "", "-2", false}},
         "results_drawn_round.png"},
        {roundEnd(9, 1, {}), "", "1 / 8", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strMsg);
        deliver(c.strMsg);
        advance(0.5f);
        GameEndLayer* pDialog = shown<GameEndLayer>();
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(text(pDialog, "txt_end_type"), c.pEndType);
        EXPECT_EQ(text(pDialog, "txt_play_time"), c.pRound);
        EXPECT_EQ(text(pDialog, "txt_room_id"), "345678");
        EXPECT_EQ(text(pDialog, "txt_date"), "2026-12-24 16:40");
        const auto rows = all<GameEndMjDetails>(pDialog);
        // Stops the test on a wrong count, since the loop indexes the expected rows with the same
        // i.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& [strDesc, strRate, strScore, bWinner] = c.rows[i];
            // Rows go down in steps of 125: 425, 300, 175.
            EXPECT_EQ(rows[i]->getPositionY(), 425.0f - 125.0f * float(i));
            EXPECT_EQ(text(rows[i], "txt_win_disc"), strDesc);
            // The multiplier is two nodes, which must be shown or hidden together; its text is
            // compared only when it is shown.
            EXPECT_EQ(rows[i]->findChild("txt_fan_num")->isVisible(), !strRate.empty());
            EXPECT_EQ(rows[i]->findChild("txt_fan")->isVisible(), !strRate.empty());
            if (!strRate.empty()) {
                EXPECT_EQ(text(rows[i], "txt_fan_num"), strRate);
            }
            EXPECT_EQ(text(rows[i], "txt_score"), strScore);
            EXPECT_EQ(rows[i]->findChild("pnl_winner")->isVisible(), bWinner);
        }
        if (c.pPicture != nullptr) picture(c.pPicture);
        // Each case closes its dialog, or the next result would wait behind it and shown() would
        // find the old one.
        tap(pDialog->findChild("btn_close"));
        advance(0.3f);
        EXPECT_EQ(shown<GameEndLayer>(), nullptr);
    }
    EXPECT_EQ(sent(TcpCmd::REQ_READY), 0u) << "closing sends nothing";
}

TEST_F(GameRoomResultsTest, TheSameResultAgainAfterAReconnectionOpensNoSecondDialog)
{
    // Closes the result on screen; true when there was one.
    auto closeResult = [this] {
        // Gives a queued dialog time to open, so that false means nothing was waiting and not just
        // that it had not come up yet.
        advance(0.5f);
        GameEndLayer* pDialog = shown<GameEndLayer>();
        if (pDialog == nullptr) return false;
        tap(pDialog->findChild("btn_close"));
        advance(0.3f);
        return true;
    };
    deliver(selfDrawn());
    // The same round sent again while its dialog is still open must be swallowed, not queued.
    deliver(selfDrawn());
    EXPECT_TRUE(closeResult());
    EXPECT_FALSE(closeResult()) << "no second dialog was queued";
    deliver(selfDrawn());
    EXPECT_TRUE(closeResult()) << "a closed result not yet answered shows again";
    deliver(selfDrawn());
    // Round 2 is a different result, so it waits behind the open one and comes up when that one
    // closes.
    deliver(onDiscard());
    EXPECT_TRUE(closeResult());
    EXPECT_TRUE(closeResult()) << "another round's result is a dialog of its own";
    EXPECT_FALSE(closeResult());
}

TEST_F(GameRoomResultsTest, TheFinalHandIsALineOfTilesCoveredTripletsMeldsThenTheStandingHand)
{
    deliver(selfDrawn());
    const auto rows = all<GameEndMjDetails>(shown<GameEndLayer>());
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::pair<float, int>> tiles;
    for (MidDirMahjong* pTile : all<MidDirMahjong>(rows[0])) {
        EXPECT_EQ(pTile->getPositionY(), 20.0f);
        tiles.emplace_back(pTile->getPositionX(), pTile->getMjValue());
    }
    // The single covered 33 of the message stands for three tiles. Tiles in a group are 38 apart;
    // after the covered triplet the step is 41 (196 to 237) and after the meld 44 (313 to 357),
    // which leaves extra gaps of 3 and 6 between the groups. That makes 3 + 3 + 5 = 11 tiles,
    // checked in child order as well as by place.
    const std::vector<std::pair<float, int>> expected = {{120, 33}, {158, 33}, {196, 33}, {237, 52},
                                                         {275, 52}, {313, 52}, {357, 31}, {395, 31},
                                                         {433, 35}, {471, 36}, {509, 37}};
    EXPECT_EQ(tiles, expected);
}

TEST_F(GameRoomResultsTest, ContinueSendsOneReadyTheLastRoundHasNoContinueAndAReplaySendsNothing)
{
    deliver(selfDrawn());
    advance(0.5f);
    engine::Node* pContinue = shown<GameEndLayer>()->findChild("btn_continue_game");
    ASSERT_TRUE(pContinue->isVisible());
    tap(pContinue);
    EXPECT_EQ(shown<GameEndLayer>(), nullptr) << "continue closes at once";
    ASSERT_TRUE(waitForRequests(1));
    // One request has arrived; the extra time would let a second one through before the count is
    // taken.
    advance(0.2f);
    EXPECT_EQ(sent(TcpCmd::REQ_READY), 1u);
    EXPECT_EQ(request(TcpCmd::REQ_READY)["roomid"].asInt(), 345678);
    EXPECT_EQ(request(TcpCmd::REQ_READY)["uid"].asInt(), 100);

    // Round 8 of 8 is the last, so there is nothing to continue to.
    deliver(selfDrawn(8));
    EXPECT_EQ(text(shown<GameEndLayer>(), "txt_play_time"), "8 / 8");
    EXPECT_FALSE(shown<GameEndLayer>()->findChild("btn_continue_game")->isVisible());
    // Taken off directly, so that the replay's result below does not queue behind it and is the
    // one shown() finds.
    shown<GameEndLayer>()->removeFromParent();

    m_pRoom->setReplayMode();
    // The earlier rounds were stored, so the key is cleared first; an empty value at the end then
    // shows that a replay stores nothing.
    engine::UserDefault::getInstance()->deleteValueForKey(GameRecordList::KEY);
    deliver(selfDrawn(3));
    advance(0.5f);
    // Round 3 still offers the button in a replay. Tapping it closes the dialog, but the running
    // total of ready requests must stay at 1.
    tap(shown<GameEndLayer>()->findChild("btn_continue_game"));
    EXPECT_EQ(shown<GameEndLayer>(), nullptr);
    advance(0.3f);
    EXPECT_EQ(sent(TcpCmd::REQ_READY), 1u) << "nothing more in a replay";
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(GameRecordList::KEY), "");
}

TEST_F(GameRoomResultsTest, TheSeatsTakeTheirScoresAndTheRoundsRecordEndsWithTheResult)
{
    // The record file is named by room and round, here room 345678, round 1. Removing a leftover
    // first makes sure that the codes read below come from this test.
    const std::string strRecord = engine::FileUtils::getInstance()->getWritablePath() + "345678_1";
    std::filesystem::remove(strRecord);
    deliver(RoomScript::deal());
    deliver(selfDrawn());
    GameRoomModel& model = m_pRoom->getModel();
    // The scores are the message's own: 100 + 14 for me and 100 - 7 for each of the others.
    EXPECT_EQ(model.player(DIR_MYSELF)->score, 114);
    EXPECT_EQ(model.player(DIR_RIGHT)->score, 93);
    EXPECT_EQ(model.player(DIR_LEFT)->score, 93);
    EXPECT_EQ(m_pRoom->getWidgets().seat(DIR_MYSELF).pCoin->getString(), "114");
    EXPECT_FALSE(m_pRoom->getWidgets().getTilesLeftBox()->isVisible());
    EXPECT_FALSE(m_pRoom->getWidgets().getRoundsLeftBox()->isVisible());
    const auto vecCodes = RoomScript::codesOf(RoomScript::readRecord(strRecord));
    ASSERT_FALSE(vecCodes.empty());
    EXPECT_EQ(vecCodes.back(), TcpCmd::SRV_GAME_END);
    // A message that comes after the result must not be added to the file, so the codes read again
    // have to equal the ones read before.
    deliver(R"({"cmd": 2023, "roomid": 345678})");
    EXPECT_EQ(RoomScript::codesOf(RoomScript::readRecord(strRecord)), vecCodes)
        << "the record is closed";
}

TEST_F(GameRoomResultsTest, TheStoredResultsHoldEveryRoundOfTheRoomAndANewRoomStartsAgain)
{
    deliver(selfDrawn(1));
    deliver(onDiscard());
    Json::Value list = stored();
    EXPECT_EQ(list["room_id"].asInt(), 345678);
    EXPECT_EQ(list["uid"].asInt(), 100);
    // Each round is stored as JSON text inside the list, at index round - 1, so an entry has to be
    // parsed once more before its members can be read.
    ASSERT_EQ(list["board"].size(), 2u);
    Json::Value round;
    ASSERT_TRUE(Json::Reader().parse(list["board"][1].asString(), round));
    EXPECT_EQ(round["end_type"].asInt(), 2);
    ASSERT_TRUE(Json::Reader().parse(list["board"][0].asString(), round));
    EXPECT_EQ(round["players"][0]["cur_end_total_rate"].asInt(), 14);

    // Round 4 of a new room, nothing stored for its rounds 1 to 3.
    const std::string strNext = GameRecordList::addRound(
        engine::UserDefault::getInstance()->getStringForKey(GameRecordList::KEY), 111222, 100,
        Json::Value(Json::objectValue));
    // The empty message above opens the list for room 111222 but names no round, so it adds none.
    // Round 4 then goes to index 3, and indexes 0 to 2 are filled with null to keep index and
    // round in step.
    Json::Value msg;
    Json::Reader().parse(selfDrawn(4, 111222), msg);
    list = GameRecordList::decode(GameRecordList::addRound(strNext, 111222, 100, msg));
    EXPECT_EQ(list["room_id"].asInt(), 111222);
    ASSERT_EQ(list["board"].size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list["board"][i].isNull()) << i;
    EXPECT_TRUE(list["board"][3].isString());
}

TEST_F(GameRoomResultsTest, AStoredListLongerThanAnyRoomIsCutBackWhenTheNextRoundIsStored)
{
    Json::Value msg;
    Json::Reader().parse(selfDrawn(2), msg);
    // The limit is 64 rounds: 64 stay as they are, while 65 and 20000 are cut to 64. The round
    // being stored is number 2 and overwrites index 1, so it does not make the list longer by
    // itself.
    const struct {
        Json::ArrayIndex nStored;
        Json::ArrayIndex nKept;
    } cases[] = {{3, 3}, {64, 64}, {65, 64}, {20000, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStored);
        Json::Value list;
        // The room has to match the one passed to addRound, since a different room would start a
        // new list and the length would not be tested.
        list["room_id"] = 345678;
        list["uid"] = 100;
        for (Json::ArrayIndex i = 0; i < c.nStored; ++i) list["board"][i] = "{}";
        const std::string strText = Json::FastWriter().write(list);
        // The stored form is base64 over the JSON text. It is built by hand here because addRound
        // would not leave a list longer than the limit.
        const std::string strStored = StringUtility::base64_encode(
            reinterpret_cast<const unsigned char*>(strText.data()), unsigned(strText.size()));
        const Json::Value kept =
            GameRecordList::decode(GameRecordList::addRound(strStored, 345678, 100, msg));
        EXPECT_EQ(kept["board"].size(), c.nKept);
        EXPECT_NE(kept["board"][1].asString(), "{}") << "round 2 stored";
    }
}

TEST_F(GameRoomResultsTest, ADamagedStoredValueIsReplacedAndTheRoundIsKept)
{
    // Whatever the damage, the list must be started afresh, with the room number of the message, a
    // null for round 1 and the new round 2 at index 1.
    for (const char* pDamaged : {"%%%not base64", "bm90IGpzb24=", "WzEsMiwzXQ==",
                                 "eyJyb29tX2lkIjogMzQ1Njc4LCAiYm9hcmQiOiA3fQ=="}) {
        SCOPED_TRACE(pDamaged);
        engine::UserDefault::getInstance()->setStringForKey(GameRecordList::KEY, pDamaged);
        deliver(selfDrawn(2));
        // Taken off directly, since the same result sent while its dialog is open would open no
        // new one on the next pass.
        shown<GameEndLayer>()->removeFromParent();
        const Json::Value list = stored();
        EXPECT_EQ(list["room_id"].asInt(), 345678);
        ASSERT_EQ(list["board"].size(), 2u);
        EXPECT_TRUE(list["board"][0].isNull());
        EXPECT_TRUE(list["board"][1].isString());
    }
    Json::Value silly;
    // The round number becomes an index into the list, so this one would ask for a thousand
    // million entries; it has to be refused and the list left empty.
    Json::Reader().parse(R"({"cur_board": 1000000000})", silly);
    EXPECT_TRUE(
        GameRecordList::decode(GameRecordList::addRound("", 1, 100, silly))["board"].empty())
        << "no round of a real room: nothing grows";
}

TEST_F(GameRoomResultsTest, TheDismissButtonAsksFirstAndOnlyAConfirmationSendsTheRequest)
{
    deliver(RoomScript::broadcast(1, 2));
    engine::Node* pDismiss = m_pRoom->getWidgets().getDismissButton();
    ASSERT_TRUE(pDismiss->isVisible());
    tap(pDismiss);
    advance(0.5f);
    engine::Node* pCancel = m_pRoom->findChild("btn_cancel");
    ASSERT_NE(pCancel, nullptr);
    EXPECT_EQ(text(m_pRoom, "Text_Msg"), "解散房间不扣除房卡，是否确定解散？");
    tap(pCancel);
    advance(0.5f);
    EXPECT_EQ(m_pRoom->findChild("btn_cancel"), nullptr);
    // The first question was cancelled; this one is confirmed. The total of 1 at the end covers
    // both, so it also shows that cancelling sent nothing.
    tap(pDismiss);
    advance(0.5f);
    tap(m_pRoom->findChild("Btn_confirm"));
    ASSERT_TRUE(pump([&] { return !request(TcpCmd::REQ_DISSOLUTION).isNull(); }));
    EXPECT_EQ(request(TcpCmd::REQ_DISSOLUTION)["roomid"].asInt(), 345678);
    advance(0.5f);
    EXPECT_EQ(m_pRoom->findChild("Btn_confirm"), nullptr);
    EXPECT_EQ(sent(TcpCmd::REQ_DISSOLUTION), 1u);
}

TEST_F(GameRoomResultsTest, AVoteRequestQueuesBehindTheResultAndIsAnsweredAndEachVoteIsToasted)
{
    deliver(R"({"cmd": 2018, "roomid": 345678, "init_uid": 100, "init_nike_name": "me"})");
    deliver(R"({"cmd": 2018, "roomid": 999999, "init_uid": 200, "init_nike_name": "Lan"})");
    EXPECT_EQ(m_pRoom->findChild("Btn_confirm"), nullptr) << "my own request, another room";

    deliver(selfDrawn());
    deliver(R"({"cmd": 2018, "roomid": 345678, "init_uid": 200, "init_nike_name": "Lan"})");
    advance(0.5f);
    EXPECT_EQ(m_pRoom->findChild("Btn_confirm"), nullptr) << "waits behind the result";
    tap(shown<GameEndLayer>()->findChild("btn_close"));
    advance(0.5f);
    ASSERT_NE(m_pRoom->findChild("Btn_confirm"), nullptr);
    EXPECT_EQ(text(m_pRoom, "Text_Msg"), "玩家 Lan (UID: 200) 申请解散房间，\n\n是否同意？");
    picture("results_vote.png");
    // Refusing is an answer too and has to reach the server, as confirm 0; it is not the same as
    // just closing the question.
    tap(m_pRoom->findChild("btn_cancel"));
    ASSERT_TRUE(pump([&] { return !request(TcpCmd::REQ_DISSOLUTION_CONFIRM).isNull(); }));
    EXPECT_EQ(request(TcpCmd::REQ_DISSOLUTION_CONFIRM)["confirm"].asInt(), 0);
    advance(0.2f);
    EXPECT_EQ(m_pRoom->findChild("Btn_confirm"), nullptr);

    deliver(R"({"cmd": 2019, "roomid": 345678, "uid": 300, "nike_name": "Bo", "confirm": 1})");
    // My own vote comes back from the server and is toasted like the others; confirm picks between
    // the agreeing and the refusing text.
    deliver(R"({"cmd": 2019, "roomid": 345678, "uid": 100, "nike_name": "me", "confirm": 0})");
    deliver(R"({"cmd": 2020, "roomid": 345678, "result": 0})");
    for (const char* pToast :
         {"玩家 Bo (UID: 300) 同意解散房间", "玩家 me (UID: 100) 拒绝解散房间", "解散房间失败！"}) {
        // Each text is waited for by itself, so the three need not be on screen at the same time.
        ASSERT_TRUE(pump([&] { return anyToast(pToast); })) << pToast;
    }
    // Time enough for a leave to happen, so that the parent still being there means none was
    // started.
    advance(1.0f);
    EXPECT_NE(m_pRoom->getParent(), nullptr) << "a failed vote leaves the room as it was";
}

TEST_F(GameRoomResultsTest, ADissolutionLeavesOnlyAfterTheOpenDialogsHaveClosed)
{
    engine::Layer* pHall = nullptr;
    // The lambda writes to a local of this test by reference, so the creator is reset with nullptr
    // before the test ends. As long as pHall is null, the room has not left for the hall.
    GameRoomLayer::setHallCreator([&] { return pHall = engine::Layer::create(); });
    deliver(selfDrawn(8));
    // Queues the final standings behind the round's result, which is still open.
    deliver(R"({"cmd": 2027, "roomid": 345678, "end_board": 8, "board_choose": 8, "players": []})");
    deliver(R"({"cmd": 2020, "roomid": 999999, "result": 1})");
    EXPECT_FALSE(m_pRoom->getModel().m_bBackToHallPending) << "another room's";
    // The vote passed, but the leave has to stay pending: the open result and the queued standings
    // must both be closed first.
    deliver(R"({"cmd": 2020, "roomid": 345678, "result": 1})");
    advance(0.5f);
    EXPECT_EQ(pHall, nullptr);
    tap(shown<GameEndLayer>()->findChild("btn_close"));
    advance(0.5f);
    ASSERT_NE(shown<GameFinishLayer>(), nullptr);
    EXPECT_EQ(pHall, nullptr) << "the final standings are still open";
    tap(shown<GameFinishLayer>()->findChild("btn_close"));
    advance(0.6f);
    GameRoomLayer::setHallCreator(nullptr);
    ASSERT_NE(pHall, nullptr);
    EXPECT_EQ(m_pRoom->getParent(), nullptr);
    // The room has been taken out of the scene, so the fixture must not reach for it through this
    // pointer afterwards.
    m_pRoom = nullptr;
}

// The room's end crosses the enter request a reconnection sent: the server refuses it as for a
// room that no longer exists, and that refusal must not take the standings away.
TEST_F(GameRoomResultsTest, ARefusalAfterTheRoomsEndLeavesOnlyAfterTheFinalStandings)
{
    engine::Layer* pHall = nullptr;
    GameRoomLayer::setHallCreator([&] { return pHall = engine::Layer::create(); });
    deliver(selfDrawn(8));
    deliver(R"({"cmd": 2027, "roomid": 345678, "end_board": 8, "board_choose": 8, "players": []})");
    deliver(R"({"cmd": 2020, "roomid": 345678, "result": 1})");
    // The vote has already passed when this refusal comes, with the result open and the standings
    // queued. A refusal also sends the player to the hall, so it too has to wait until both
    // dialogs have been closed by hand.
    deliver(R"({"cmd": 2026, "roomid": 345678, "err_msg": "房间不存在"})");
    advance(0.6f);
    EXPECT_EQ(pHall, nullptr) << "the round's result is still open";
    tap(shown<GameEndLayer>()->findChild("btn_close"));
    advance(0.6f);
    ASSERT_NE(shown<GameFinishLayer>(), nullptr);
    EXPECT_EQ(pHall, nullptr) << "the final standings are still open";
    // Only this tap, on the last dialog, lets the room go. The leave still takes a moment, hence
    // the wait before pHall is checked.
    tap(shown<GameFinishLayer>()->findChild("btn_close"));
    advance(0.6f);
    GameRoomLayer::setHallCreator(nullptr);
    ASSERT_NE(pHall, nullptr);
    EXPECT_EQ(m_pRoom->getParent(), nullptr);
    m_pRoom = nullptr;
}

TEST_F(GameRoomResultsTest, TheFinalStandingsShowACardPerPlayerAndShareTheScreenshot)
{
    auto* pDesktop = dynamic_cast<DesktopAdapter_Impl*>(GetPlatformAdapter());
    ASSERT_NE(pDesktop, nullptr);
    // The share button depends on WeChat being present, which the desktop adapter can simulate.
    // The end of the test switches it off again and opens the standings once more to see the
    // button gone.
    pDesktop->setWeChatSimulation(true);
    const std::string strShot = engine::FileUtils::getInstance()->getWritablePath() + "_share.png";
    // An old screenshot would satisfy the check that the file exists, so it is removed before
    // sharing.
    std::filesystem::remove(strShot);
    deliver(R"({"cmd": 2027, "roomid": 345678, "end_board": 5, "board_choose": 8,
        "time_str": "2026-12-24 17:05", "players": [
        {"uid": 123456, "nike_name": "me", "avater_url": "", "zimo_times": 3, "jiepao_times": 1,
         "dianpao_times": 0, "anggang_times": 2, "minggang_times": 1, "total_score": 31},
        {"uid": 200, "nike_name": "Lan", "avater_url": "", "zimo_times": 1, "jiepao_times": 0,
         "dianpao_times": 2, "anggang_times": 0, "minggang_times": 0, "total_score": -12},
        {"uid": 300, "nike_name": "Bo", "avater_url": "", "zimo_times": 0, "jiepao_times": 1,
         "dianpao_times": 2, "anggang_times": 1, "minggang_times": 3, "total_score": -19}]})");
    advance(0.5f);
    GameFinishLayer* pDialog = shown<GameFinishLayer>();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(text(pDialog, "txt_play_time"), "5 / 8");
    EXPECT_EQ(text(pDialog, "txt_room_id"), "345678");
    const auto cards = all<PlayerAchievementNode>(pDialog);
    ASSERT_EQ(cards.size(), 3u);
    const char* scores[] = {"31", "-12", "-19"};
    for (int i = 0; i < 3; ++i) {
        // Cards stand 400 apart from x = 240: 240, 640, 1040.
        EXPECT_EQ(cards[i]->getPosition(), engine::Vec2(240.0f + 400.0f * float(i), 330.0f));
        EXPECT_EQ(text(cards[i], "txt_score"), scores[i]);
    }
    EXPECT_EQ(text(cards[0], "txt_player_id"), "ID: 123456");
    EXPECT_EQ(text(cards[0], "txt_zimo_times"), "3");
    EXPECT_EQ(text(cards[0], "txt_angang_times"), "2");
    EXPECT_EQ(text(cards[2], "txt_minggang_times"), "3");
    EXPECT_EQ(text(cards[1], "txt_dianpao_times"), "2");
    picture("results_final_standings.png");

    engine::Node* pShare = pDialog->findChild("btn_share");
    ASSERT_TRUE(pShare->isVisible()) << "WeChat is there";
    tap(pShare);
    // The capture needs a frame drawn.
    ASSERT_TRUE(pump([&] {
        picture("results_final_standings.png");
        return anyToast("分享成功");
    }));
    EXPECT_TRUE(std::filesystem::exists(strShot));
    EXPECT_EQ(shown<GameFinishLayer>(), pDialog) << "sharing leaves the dialog open";
    pDesktop->setWeChatSimulation(false);
    // The open dialog was built with WeChat present. It is removed first, so that shown() finds
    // the new one and not this one.
    pDialog->removeFromParent();
    deliver(R"({"cmd": 2027, "roomid": 345678, "players": []})");
    EXPECT_FALSE(shown<GameFinishLayer>()->findChild("btn_share")->isVisible()) << "no WeChat";
}

// A table rebuilt from a snapshot records the next round with its players first, so that
// round's replay seats them with their names.
TEST_F(GameRoomResultsTest, TheRoundAfterAReEntryIsRecordedWithItsPlayersFirst)
{
    struct Case {
        const char* pName;
        int nState;
    };
    // State 2 is a snapshot taken while round 1 is being played, state 1 one taken between rounds.
    // In both the room knows the players only from the snapshot, so the record of round 2 has to
    // get its player list from there.
    const Case cases[] = {{"re-entered mid-round", 2}, {"re-entered between rounds", 1}};
    const std::string strRound2 = engine::FileUtils::getInstance()->getWritablePath() + "345678_2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        std::filesystem::remove(strRound2);
        // A new room knows nothing of the table that SetUp built, and the snapshot is the first
        // message it gets.
        m_pRoom->removeFromParent();
        m_pRoom = makeRoom();
        deliver(R"({"cmd": 2017, "roomid": 345678, "game_type": 1, "board_choose": 8, "state": )" +
                std::to_string(c.nState) + R"(, "rest_mjs": 40, "rest_board": 7, "players": [
            {"uid": 100, "seatid": 0, "status": 2, "nike_name": "me", "sex": 1},
            {"uid": 200, "seatid": 1, "status": 2, "nike_name": "Lan", "sex": 2},
            {"uid": 300, "seatid": 2, "status": 2, "nike_name": "Bo", "sex": 1}]})");
        // Mid-round, round 1 has to end before the next can begin; between rounds it has ended
        // already.
        if (c.nState == 2) deliver(selfDrawn(1));
        advance(0.5f);
        deliver(R"({"cmd": 2023, "roomid": 345678})");
        std::string strDeal = RoomScript::deal();
        const std::string strRest = "\"rest_board\": 7";
        // The round number follows from the rounds left: 8 - 6 = 2, which matches the file name
        // ending in _2. RoomScript's deal must contain the searched text, since replace throws
        // out_of_range when find returns npos.
        strDeal.replace(strDeal.find(strRest), strRest.size(), "\"rest_board\": 6");
        deliver(strDeal);
        const std::vector<Json::Value> vecRecord = RoomScript::readRecord(strRound2);
        const std::vector<int> vecCodes = RoomScript::codesOf(vecRecord);
        // Code 2003 is the deal and 2002 the player list, although the room was sent its players
        // in a 2017 snapshot. If the record had no player list, the second iterator would be
        // end(), which is not before the deal, so ASSERT_LT stops the test before it is used as an
        // index.
        const auto itDeal = std::find(vecCodes.begin(), vecCodes.end(), 2003);
        const auto itPlayers = std::find(vecCodes.begin(), vecCodes.end(), 2002);
        ASSERT_NE(itDeal, vecCodes.end());
        ASSERT_LT(itPlayers, itDeal) << "the players come before the deal";
        const Json::Value& players =
            vecRecord[std::size_t(itPlayers - vecCodes.begin())]["players"];
        ASSERT_EQ(players.size(), 3u);
        EXPECT_EQ(players[1]["nike_name"].asString(), "Lan");
    }
}

} // namespace

namespace {

// A round result naming its winner's seat and tile, as the local server sends it.
Json::Value withWinner(const std::string& strResult, int nSeat, int nTile)
{
    Json::Value msg;
    Json::Reader().parse(strResult, msg);
    // The seat is -1 when nobody won, as the drawn round passes it; the tile then has no meaning.
    msg["hu_seatid"] = nSeat;
    msg["hu_mj"] = nTile;
    return msg;
}

} // namespace

TEST_F(GameRoomResultsTest, AWinIsSeenOnTheTableBeforeItsResultUnlessSkipped)
{
    struct Case {
        const char* pName;
        std::string strResult;
        int nWinnerSeat;
        bool bSetting;
        float fTapAfter; // < 0: no tap
        // When above 0 and without a tap, the dialog is looked for 0.1 s before and 0.1 s after
        // this time. At 0 it must be there as soon as the message has been handled.
        float fOpensAfter;
    };
    const Case cases[] = {
        {"the whole pause", selfDrawn(), 0, true, -1, GameRoomResults::WIN_SECONDS},
        {"a tap skips it", onDiscard(), 1, true, 0.5f, 0.5f},
        {"the setting skips it", selfDrawn(), 0, false, -1, 0},
        {"a drawn round has no win to see", drawnRound(), -1, true, -1, 0},
    };
    auto* pStore = engine::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // A new round clears the last one's table, its winning tile with it.
        deliver(R"({"cmd": 2023, "roomid": 345678})");
        deliver(RoomScript::deal());
        // Set before the result is handed over, because it decides whether the win is held on the
        // table at all.
        pStore->setBoolForKey(GameRoomResults::SHOW_WIN_KEY, c.bSetting);
        Json::Value msg = withWinner(c.strResult, c.nWinnerSeat, 37);
        m_pRoom->onNewMessageReceive(msg);
        // A win puts its tile, 37 here, on the last-discard panel even when it was self-drawn and
        // even when the setting skips the pause. Only the drawn round leaves the panel hidden.
        const bool bWon = c.nWinnerSeat >= 0;
        engine::Node* pPanel = m_pRoom->getWidgets().getLastDiscardPanel();
        EXPECT_EQ(pPanel->isVisible(), bWon) << "the winning tile is marked";
        if (bWon) {
            EXPECT_EQ(m_pRoom->getWidgets().getLastDiscardTile()->getMjValue(), 37);
        }
        EXPECT_EQ(m_pRoom->getModel().player(DIR_MYSELF)->score,
                  RoomJson::intMember(msg["players"][0], "score"))
            << "scores are taken at once";
        if (c.fTapAfter >= 0) {
            advance(c.fTapAfter);
            // A tap on the table ends the pause, and the result has to be there without further
            // time passing.
            tap(m_pRoom->getWidgets().getBackground());
        } else if (c.fOpensAfter > 0) {
            advance(c.fOpensAfter - 0.1f);
            EXPECT_EQ(shown<GameEndLayer>(), nullptr) << "still the table";
            advance(0.2f);
        }
        ASSERT_NE(shown<GameEndLayer>(), nullptr);
        advance(0.5f);
        tap(shown<GameEndLayer>()->findChild("btn_close"));
        advance(0.3f);
        EXPECT_EQ(pPanel->isVisible(), bWon) << "closed, the last table stays";
    }
    // The setting is kept in UserDefault, so it is removed to give later tests the default again.
    pStore->deleteValueForKey(GameRoomResults::SHOW_WIN_KEY);
}

TEST_F(GameRoomResultsTest, TheFinalStandingsAndTheRoomsEndWaitForTheWinAndItsResult)
{
    Json::Value last = withWinner(selfDrawn(8), 0, 31);
    m_pRoom->onNewMessageReceive(last);
    // This and the next message come in during the pause: the standings must queue behind a result
    // that has not opened yet, and the end of the room behind both.
    deliver(R"({"cmd": 2027, "roomid": 345678, "players": []})");
    deliver(R"({"cmd": 2020, "roomid": 345678, "result": 1})");
    advance(1.0f);
    EXPECT_EQ(shown<GameFinishLayer>(), nullptr);
    EXPECT_EQ(m_pRoom->getParent(), engine::Director::getInstance()->getRunningScene())
        << "the room stays while the win is shown";
    // Together with the 1.0 above this makes 2.5 seconds, so the test needs WIN_SECONDS to lie
    // between 1.0 and 2.5.
    advance(1.5f);
    ASSERT_NE(shown<GameEndLayer>(), nullptr) << "the round's result comes first";
    tap(shown<GameEndLayer>()->findChild("btn_close"));
    advance(0.5f);
    EXPECT_NE(shown<GameFinishLayer>(), nullptr) << "then the standings";
}

TEST_F(GameRoomResultsTest, BeingSentToTheHallDuringTheWinLeavesAfterItsResultAndStandings)
{
    engine::Layer* pHall = nullptr;
    GameRoomLayer::setHallCreator([&] { return pHall = engine::Layer::create(); });
    Json::Value last = withWinner(selfDrawn(8), 0, 31);
    m_pRoom->onNewMessageReceive(last);
    deliver(R"({"cmd": 2027, "roomid": 345678, "players": []})");
    // The refusal cuts the pause short: the result opens now and not after WIN_SECONDS, the
    // standings follow when it closes, and the leave comes last.
    deliver(R"({"cmd": 2026, "roomid": 345678, "err_msg": "房间不存在"})");
    ASSERT_NE(shown<GameEndLayer>(), nullptr) << "the result opens at once";
    // Time enough for the leave to happen if the open result did not hold it back.
    advance(1.0f);
    EXPECT_EQ(pHall, nullptr) << "and is not lost to the leave";
    tap(shown<GameEndLayer>()->findChild("btn_close"));
    advance(0.5f);
    ASSERT_NE(shown<GameFinishLayer>(), nullptr);
    tap(shown<GameFinishLayer>()->findChild("btn_close"));
    advance(0.6f);
    GameRoomLayer::setHallCreator(nullptr);
    EXPECT_NE(pHall, nullptr) << "then the room leaves";
    EXPECT_EQ(m_pRoom->getParent(), nullptr);
    m_pRoom = nullptr;
}
