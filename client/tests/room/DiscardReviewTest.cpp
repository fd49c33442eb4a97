// The replay's review of the local player's discards: the marks on a recorded round against
// positions worked out by hand, the other seats' hidden tiles left out, nothing for a round the
// player did not sit in; and the replayed table with its marks and summary (a picture is left
// in the build folder).
#include "RoomLayerFixture.h"

#include "Layer/Replay/DiscardReview.h"
#include "Layer/Replay/GamePlayer.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"

#include "engine/base/JsonReader.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <filesystem>

namespace {

using RoomScript::discard;
using RoomScript::draw;

// The others hold 91s among their hidden tiles, which the review must not see.
const char* kHiddenWith91 = "[91,91,38,38,38,39,39,39,55,55,55,56]";

std::string deal()
{
    return R"({"cmd": 2003, "roomid": 345678, "rest_board": 7, "rest_mjs": 41, "banker_seatid": 1,
        "players": [{"seatid": 0, "hole_mjs": [31,32,33,34,35,36,52,53,54,57,58,59,71]},
                    {"seatid": 1, "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]},
                    {"seatid": 2, "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}]})";
}

// Lan and Bo each give up a 71; I keep the lone wait with more copies unseen (best), then give
// up three unseen 91 (-3), then break a ready hand (slower).
std::vector<std::string> round()
{
    return {RoomScript::entry(),
            RoomScript::broadcast(1, 3),
            deal(),
            discard(1, 71, kHiddenWith91, "[71]"),
            draw(300, -1, 40),
            discard(2, 71, kHiddenWith91, "[71]"),
            draw(100, 91, 39),
            discard(0, 71, "[31,32,33,34,35,36,52,53,54,57,58,59,91]", "[71]"),
            draw(200, -1, 38),
            discard(1, 39, kHiddenWith91, "[71,39]"),
            draw(300, -1, 37),
            discard(2, 39, kHiddenWith91, "[71,39]"),
            draw(100, 71, 36),
            discard(0, 91, "[31,32,33,34,35,36,52,53,54,57,58,59,71]", "[71,91]"),
            draw(200, -1, 35),
            discard(1, 55, kHiddenWith91, "[71,39,55]"),
            draw(300, -1, 34),
            discard(2, 55, kHiddenWith91, "[71,39,55]"),
            draw(100, 38, 33),
            discard(0, 31, "[32,33,34,35,36,38,52,53,54,57,58,59,71]", "[71,91,31]")};
}

std::vector<DiscardMark> review(int nUid)
{
    DiscardReview review(nUid);
    std::vector<DiscardMark> vecMarks;
    for (const std::string& strMsg : round()) {
        Json::Value msg;
        EXPECT_TRUE(engine::parseJson(strMsg, msg)) << strMsg;
        if (auto mark = review.take(msg)) vecMarks.push_back(*mark);
    }
    return vecMarks;
}

TEST(DiscardReviewTest, EachOfMyDiscardsIsMarkedByWhatTheTableShowedThen)
{
    const std::vector<DiscardMark> vecExpected = {
        {71, true, false, 0},  // waits on 91, three unseen, against one 71
        {91, false, false, 3}, // the last 71 against three unseen 91
        {31, false, true, 0},  // 38 would have kept the hand ready
    };
    EXPECT_EQ(review(100), vecExpected);
    EXPECT_TRUE(review(999).empty()) << "a round I did not sit in";
}

class DiscardReviewReplayTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        std::filesystem::remove(engine::FileUtils::getInstance()->getWritablePath() + "345678_1");
        // Real hands: the marks sit on the tiles.
        GameRoomSeatManagers::setCreator(nullptr);
        m_pRoom->removeFromParent();
        m_pRoom = makeRoom();
    }
    std::vector<std::string> marks() const
    {
        auto* pMine = dynamic_cast<MidMahjongManager*>(m_pRoom->getModel().manager(DIR_MYSELF));
        std::vector<std::string> vecMarks;
        if (pMine == nullptr) return vecMarks;
        for (MidDirMahjong* pTile : pMine->getPlayOutMjs())
            if (engine::Node* pMark = pTile->getChildByName("review_mark"))
                for (engine::Node* pPart : pMark->getChildren())
                    if (auto* pText = dynamic_cast<engine::Label*>(pPart))
                        vecMarks.push_back(pText->getString());
        return vecMarks;
    }
};

TEST_F(DiscardReviewReplayTest, TheReplayMarksMyDiscardsAndSumsThemUpAtTheEnd)
{
    for (const std::string& strMsg : round()) deliver(strMsg);
    deliver(R"({"cmd": 2022, "roomid": 345678, "cur_board": 1, "board_choose": 8,
        "end_type": 0, "players": []})");
    EXPECT_TRUE(marks().empty()) << "live play is not reviewed";
    m_pRoom->removeFromParent();
    m_pRoom = GameRoomLayer::createReplay(345678, 1);
    ASSERT_NE(m_pRoom, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(m_pRoom);
    GamePlayer* pPlayer = m_pRoom->getPlayer();
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_GE(pPlayer->getCount(), round().size());
    advance(float(pPlayer->getCount()) - 0.95f);
    pPlayer->pause(); // before the round's end, with every discard landed
    advance(2.0f);
    // "优", "-3", "慢"
    EXPECT_EQ(marks(), (std::vector<std::string>{"\xE4\xBC\x98", "-3", "\xE6\x85\xA2"}));
    picture("replay_review_marks.png");
    pPlayer->stepForward();
    const std::vector<std::string> vecToasts = toasts();
    EXPECT_NE(std::find(vecToasts.begin(), vecToasts.end(),
                        "3 \xE6\x89\x8B\xE4\xB8\xAD 1 \xE6\x89\x8B\xE6\x9C\x80\xE4\xBC\x98"),
              vecToasts.end())
        << "3 手中 1 手最优";
    advance(0.6f);
    picture("replay_review_summary.png");
}

} // namespace
