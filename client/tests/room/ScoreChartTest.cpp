// The score chart of the final standings: its lines from the room's stored rounds, and the
// standings that show it beside the cards (a picture is left in the build folder).
#include "RoomLayerFixture.h"

#include "Layer/Results/GameFinishLayer.h"
#include "Layer/Results/PlayerAchievementNode.h"
#include "Layer/Results/ScoreChartNode.h"
#include "Layer/Room/GameRecordList.h"

#include "engine/base/JsonReader.h"
#include "engine/storage/UserDefault.h"

#include <json/writer.h>

namespace {

// A stored round result: "score" holds each player's running total after it.
std::string roundText(int nRound, int nMe, int nLan, int nBo)
{
    Json::Value round;
    round["cmd"] = 2022;
    round["cur_board"] = nRound;
    // The order 100, 200, 300 is the one used in standings() and in the rows of kTotals.
    const std::pair<int, int> scores[] = {{100, nMe}, {200, nLan}, {300, nBo}};
    for (const auto& [nUid, nScore] : scores) {
        Json::Value player;
        player["uid"] = nUid;
        player["score"] = nScore;
        round["players"].append(player);
    }
    // Returned as text because the board handed to fromRounds holds each round as a JSON string.
    return Json::FastWriter().write(round);
}

Json::Value standings()
{
    Json::Value msg;
    msg["cmd"] = 2027;
    msg["roomid"] = 345678;
    msg["end_board"] = 4;
    msg["board_choose"] = 8;
    msg["time_str"] = "2027-01-02 22:40";
    const std::pair<int, const char*> players[] = {{100, "me"}, {200, "Lan"}, {300, "Bo"}};
    for (const auto& [nUid, pName] : players) {
        Json::Value player;
        player["uid"] = nUid;
        player["nike_name"] = pName;
        player["avater_url"] = "";
        // Zero is only a starting value; the dialog test overwrites it with the last round's
        // totals.
        player["total_score"] = 0;
        msg["players"].append(player);
    }
    return msg;
}

TEST(ScoreChartLinesTest, EachPlayersLineRunsThroughHisTotalAfterEachStoredRound)
{
    // vecRounds is the expected round axis, vecMine and vecBo the totals of the first and third
    // player at those rounds.
    struct Case {
        const char* pName;
        Json::Value board;
        std::vector<int> vecRounds;
        std::vector<int> vecMine;
        std::vector<int> vecBo;
    };
    Json::Value full(Json::arrayValue), gaps(Json::arrayValue), none(Json::arrayValue);
    full.append(roundText(1, 8, -4, -4));
    full.append(roundText(2, 2, 10, -12));
    full.append(roundText(3, 26, -2, -24));
    gaps.append(roundText(1, 8, -4, -4));
    gaps.append(Json::Value());        // never stored
    gaps.append("{not json");          // damaged
    gaps.append(R"({"players": []})"); // nobody of this room
    // After three unusable entries this round must still sit at 5, not move up to 2.
    gaps.append(roundText(5, 0, 0, 0));
    none.append(Json::Value());
    // Lines start with 0 at round 0, so three rounds give four points. The scores are already
    // totals and must not be added up: 8, 2, 26 stays as it is, where summing would give 8, 10,
    // 36.
    const Case cases[] = {
        {"three rounds", full, {0, 1, 2, 3}, {0, 8, 2, 26}, {0, -4, -12, -24}},
        {"gaps left out", gaps, {0, 1, 5}, {0, 8, 0}, {0, -4, 0}},
        {"no usable round", none, {}, {}, {}},
        {"nothing stored", Json::Value(), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const std::vector<ScoreLine> vecLines = ScoreChartLines::fromRounds(c.board, standings());
        // Without a usable round no lines are expected at all, not three lines holding just the
        // zero point.
        if (c.vecRounds.empty()) {
            EXPECT_TRUE(vecLines.empty());
            continue;
        }
        ASSERT_EQ(vecLines.size(), 3u);
        EXPECT_EQ(vecLines[0].strName, "me");
        EXPECT_EQ(vecLines[2].nUid, 300);
        EXPECT_EQ(vecLines[0].vecRounds, c.vecRounds);
        EXPECT_EQ(vecLines[0].vecScores, c.vecMine);
        EXPECT_EQ(vecLines[2].vecScores, c.vecBo);
    }
}

class ScoreChartStandingsTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        // Replaces whatever an earlier test left under this key, so the chart draws on this test's
        // rounds alone.
        engine::UserDefault::getInstance()->setStringForKey(GameRecordList::KEY, "");
        // The table takes only its own room's messages.
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
    }
    // Looks through the room's direct children and returns null while no standings are shown.
    GameFinishLayer* standingsShown() const
    {
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pDialog = dynamic_cast<GameFinishLayer*>(pChild)) return pDialog;
        return nullptr;
    }
    // Room 345678 and player 100 match the scripted messages; rounds filed under another room
    // would not be charted. The assertion ends this helper, not the calling test.
    void store(const std::string& strRound)
    {
        Json::Value round;
        ASSERT_TRUE(engine::parseJson(strRound, round));
        GameRecordList::storeRound(345678, 100, round);
    }
};

TEST_F(ScoreChartStandingsTest, TheStandingsChartTheRoomsRoundsBesideTheCards)
{
    // Rows are rounds, columns are me, Lan and Bo; each row sums to zero.
    const int kTotals[][3] = {{8, -4, -4}, {2, 10, -12}, {26, -2, -24}, {31, -12, -19}};
    for (int r = 0; r < 4; ++r)
        store(roundText(r + 1, kTotals[r][0], kTotals[r][1], kTotals[r][2]));
    Json::Value msg = standings();
    // The final totals repeat the last stored round, 31, -12 and -19, so cards and chart agree.
    for (int i = 0; i < 3; ++i) msg["players"][i]["total_score"] = kTotals[3][i];
    deliver(Json::FastWriter().write(msg));
    advance(0.5f);
    GameFinishLayer* pDialog = standingsShown();
    ASSERT_NE(pDialog, nullptr);
    auto* pChart = dynamic_cast<ScoreChartNode*>(pDialog->findChild("score_chart"));
    ASSERT_NE(pChart, nullptr);
    // Every round's point lies inside the panel, higher totals higher.
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 3; ++i) {
            // Rounds count from 1 here, hence r + 1; round 0 is the common starting point.
            const engine::Vec2 at = pChart->place(r + 1, kTotals[r][i]);
            EXPECT_GT(at.x, 0);
            EXPECT_LT(at.x, pChart->getContentSize().width);
            EXPECT_GT(at.y, 0);
            EXPECT_LT(at.y, pChart->getContentSize().height);
        }
        // My total is above Bo's in each row, from 8 against -4 to 31 against -19, so my point
        // must be higher every time.
        EXPECT_GT(pChart->place(r + 1, kTotals[r][0]).y, pChart->place(r + 1, kTotals[r][2]).y);
    }
    // The score is the same in both calls, so this checks the horizontal axis alone: later rounds
    // lie further right.
    EXPECT_LT(pChart->place(1, 0).x, pChart->place(4, 0).x);
    // The chart and the cards do not overlap.
    const engine::Rect chartBox(pChart->convertToWorldSpace(engine::Vec2(0, 0)),
                                pChart->getContentSize());
    for (engine::Node* pChild : pChart->getParent()->getChildren()) {
        if (dynamic_cast<PlayerAchievementNode*>(pChild) == nullptr) continue;
        // The card's origin is taken as its centre and 360 as its unscaled width, so at scale 0.5
        // the right edge lies 90 to the right of it.
        EXPECT_LT(pChild->convertToWorldSpace(engine::Vec2(0, 0)).x + 360 * pChild->getScale() / 2,
                  chartBox.getMinX());
    }
    // The result is not checked, so a machine without offscreen rendering does not fail here.
    picture("results_standings_chart.png");
}

TEST_F(ScoreChartStandingsTest, NoChartWithoutTheRoomsRounds)
{
    Json::Value round;
    ASSERT_TRUE(engine::parseJson(roundText(1, 8, -4, -4), round));
    // Same player, different room number: only the room can keep this round out of the chart.
    GameRecordList::storeRound(111111, 100, round);
    deliver(Json::FastWriter().write(standings()));
    advance(0.5f);
    // The dialog has to be there first, or a missing chart would prove nothing.
    ASSERT_NE(standingsShown(), nullptr);
    EXPECT_EQ(standingsShown()->findChild("score_chart"), nullptr) << "another room's rounds";
}

} // namespace
