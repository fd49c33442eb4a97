// The table with the hands the game builds: a won round as it is seen on the table before its
// result and after it, and the fullest table where no seat's widgets cover each other. The
// pictures are left in the build folder to look at.
#include "RoomLayerFixture.h"

#include "Layer/Results/GameEndLayer.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "wire/TcpMessageCodes.h"

#include "GameNode/Clock.h"
#include "GameNode/HuTips.h"
#include "Mahjong/Mahjong.h"
#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include <json/reader.h>

namespace {

// Each test starts with a room whose players have entered and checked in, using the game's own
// hand managers. The full-table tests build on the same setup.
class GameRoomTableTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first because it makes the room that is replaced here. The creator
        // is reset before makeRoom, so that the new room builds its hands without the fixture's
        // creator. If the room is null, the fatal check ends the setup and the test body is not
        // run.
        RoomLayerFixture::SetUp();
        m_pRoom->removeFromParent();
        GameRoomSeatManagers::setCreator(nullptr);
        m_pRoom = makeRoom();
        ASSERT_NE(m_pRoom, nullptr);
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
    }
    // Returns a fragment and not a whole object: it starts at the "mjs_info" key and closes just
    // that value. The caller supplies the comma before it and the outer closing brace after it.
    static std::string hand(const std::string& strHole, const std::string& strForms = "[]",
                            const std::string& strOut = "[]", const std::string& strGai = "[]")
    {
        return R"("mjs_info": {"hole_mjs": )" + strHole + R"(, "form_mjs": )" + strForms +
            R"(, "out_mjs": )" + strOut + R"(, "gai_mjs": )" + strGai + "}";
    }
    // Null when no result dialog is a direct child of the room, so the tests use it to check
    // absence as well as presence.
    GameEndLayer* result() const
    {
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pDialog = dynamic_cast<GameEndLayer*>(pChild)) return pDialog;
        return nullptr;
    }
};

// The times frame the delay of the result: 0.6 seconds after the end of the round it must not be
// there, and 1.6 seconds later, at 2.2, it must. A change to the delay has to stay between these
// two or move them.
TEST_F(GameRoomTableTest, AWinIsSeenOnTheTableThenItsResultThenTheLastTableWithReady)
{
    deliver(RoomScript::deal());
    deliver(R"({"cmd": 2007, "roomid": 345678})");
    // The list holds the thirteen tiles that remain once 81 has been discarded; 81 itself is in
    // out_mjs.
    deliver(R"({"cmd": 2005, "roomid": 345678, "seatid": 0, "uid": 100, "out_mj": 81, )" +
            hand("[31,31,32,33,34,36,39,52,53,54,57,58,71]", "[]", "[81]") + "}");
    deliver(
        R"({"cmd": 2004, "roomid": 345678, "seatid": 2, "uid": 300, "mj": 37, "rest_mjs": 40})");
    // Bo, on the left, wins on his own draw.
    const std::string strBo = hand("[33,34,35,36,37,38,55,56,57,59,59]", R"([{"zu_type": 4,
        "zu_mjs": [91,91,91]}])",
                                   "[71]");
    // The drawn 37 is already among the eleven tiles of the hand. With the laid-down set of 91
    // that makes fourteen: 33-34-35, 36-37-38, 55-56-57, the pair of 59 and the three 91s.
    deliver(R"({"cmd": 2011, "roomid": 345678, "seatid": 2, "uid": 300, "hu_mj": 37, )" + strBo +
            "}");
    Json::Value end;
    Json::Reader().parse(R"({"cmd": 2022, "roomid": 345678, "board_choose": 8, "cur_board": 1,
        "time_str": "2027-01-02 22:00", "end_type": 1, "hu_seatid": 2, "hu_mj": 37,
        "players": [
          {"uid": 100, "seatid": 0, "nike_name": "me", "score": -2, "cur_end_total_rate": -2,
           "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71], "form_mjs": [], "gai_mjs": []},
          {"uid": 200, "seatid": 1, "nike_name": "Lan", "score": -2, "cur_end_total_rate": -2,
           "hole_mjs": [35,36,37,38,39,54,54,59,59,81,81,91,91], "form_mjs": [], "gai_mjs": []},
          {"uid": 300, "seatid": 2, "nike_name": "Bo", "score": 4, "cur_end_total_rate": 4,
           "cur_pao_flag": 3, "cur_type_rate": 2, "WinMjType": {"tessaly": 1},
           "hole_mjs": [33,34,35,36,37,38,55,56,57,59,59],
           "form_mjs": [{"zu_type": 4, "zu_mjs": [91,91,91]}], "gai_mjs": []}]})",
                         end);
    m_pRoom->onNewMessageReceive(end);
    // This message arrives while the result is still waiting to be shown. It must neither bring
    // the result forward nor drop it.
    deliver(R"({"cmd": 2023, "roomid": 345678, "rest_board": 7})");
    advance(0.6f);
    picture("room_win_on_table.png");
    EXPECT_EQ(result(), nullptr) << "the table first";
    EXPECT_TRUE(m_pRoom->getWidgets().getLastDiscardPanel()->isVisible());
    advance(1.6f);
    ASSERT_NE(result(), nullptr);
    // Half a second for the dialog to settle before its close button is tapped, and the same again
    // for it to go away.
    advance(0.5f);
    tap(result()->findChild("btn_close"));
    advance(0.5f);
    EXPECT_EQ(result(), nullptr);
    EXPECT_TRUE(m_pRoom->getWidgets().getReadyButton()->isVisible());
    picture("room_last_table.png");
    tap(m_pRoom->getWidgets().getReadyButton());
    ASSERT_TRUE(pump([&] { return !request(TcpCmd::REQ_READY).isNull(); }))
        << "ready stays in reach over the last table";
}

} // namespace

namespace {

// Screen boxes, in design units (the table is drawn at its design size).
struct Box {
    // The text is more than a label for failures: it groups boxes. Two boxes with the same text
    // may overlap without being reported.
    std::string strWhat;
    engine::Rect rect;
};

// Converts two opposite corners and sorts them, because a turned or mirrored node can swap them:
// corners (100,40) and (60,90) give a box at (60,40) of 40x50. This is exact for quarter turns; at
// other angles one diagonal does not give the full extent.
engine::Rect worldBox(const engine::Node* pNode)
{
    const engine::Size size = pNode->getContentSize();
    const engine::Vec2 a = pNode->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = pNode->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y));
}

// The face of every visible tile of a hand manager.
void addTiles(std::vector<Box>& boxes, const std::string& strWhat, const engine::Node* pManager)
{
    // Takes the first visible sprite of a tile as its face and stops there, so the order of a
    // tile's children matters. Hidden tiles and children that are not tiles are skipped.
    for (const engine::Node* pChild : pManager->getChildren()) {
        if (dynamic_cast<const Mahjong*>(pChild) == nullptr || !pChild->isVisible()) continue;
        for (const engine::Node* pPart : pChild->getChildren())
            if (dynamic_cast<const engine::Sprite*>(pPart) != nullptr && pPart->isVisible()) {
                boxes.push_back({strWhat, worldBox(pPart)});
                break;
            }
    }
}

} // namespace

class GameRoomFullTableTest : public GameRoomTableTest {
protected:
    // Every box of the local seat's widgets and of the hands that come near them.
    std::vector<Box> boxes()
    {
        std::vector<Box> vecBoxes;
        const GameRoomWidgets::SeatView& mine = m_pRoom->getWidgets().seat(DIR_MYSELF);
        vecBoxes.push_back({"local avatar", worldBox(mine.pPortrait)});
        // Any visible sprite directly under the seat counts as name plate, except the banker and
        // ting flags. A new sprite added to the seat is therefore measured too. Plate, name and
        // coins share one text, since they belong together and may overlap.
        for (engine::Node* pPart : mine.pNode->getChildren())
            if (dynamic_cast<engine::Sprite*>(pPart) != nullptr && pPart->isVisible() &&
                pPart != mine.pBankerFlag && pPart != mine.pTingFlag)
                vecBoxes.push_back({"local name plate", worldBox(pPart)});
        vecBoxes.push_back({"local name plate", worldBox(mine.pName)});
        vecBoxes.push_back({"local name plate", worldBox(mine.pCoin)});
        if (mine.pHuTips->isVisible())
            vecBoxes.push_back(
                {"local winning-tile strip", worldBox(mine.pHuTips->findChild("iv_bg"))});
        // The clock, like the strip above, is measured just while it is visible, so a test must
        // bring it up first or it goes unchecked.
        Clock* pClock = m_pRoom->getWidgets().getClock();
        if (pClock->isVisible())
            vecBoxes.push_back({"turn clock", worldBox(pClock->findChild("spr_clock_bg"))});
        addTiles(vecBoxes, "left tiles", m_pRoom->getModel().manager(DIR_LEFT));
        addTiles(vecBoxes, "right tiles", m_pRoom->getModel().manager(DIR_RIGHT));
        addTiles(vecBoxes, "local tiles", m_pRoom->getModel().manager(DIR_MYSELF));
        return vecBoxes;
    }
    // No box of one kind over a box of another.
    void expectApart() { expectApart(boxes()); }
    // Takes the list as an argument so that a test can add boxes of its own to those from boxes().
    // Starting j at i + 1 compares each pair once: four boxes give six pairs. The failure is not
    // fatal, so one run reports all the overlaps.
    static void expectApart(const std::vector<Box>& vecBoxes)
    {
        for (std::size_t i = 0; i < vecBoxes.size(); ++i)
            for (std::size_t j = i + 1; j < vecBoxes.size(); ++j) {
                const Box& a = vecBoxes[i];
                const Box& b = vecBoxes[j];
                if (a.strWhat == b.strWhat || !a.rect.intersectsRect(b.rect)) continue;
                ADD_FAILURE() << a.strWhat << " (" << a.rect.getMinX() << "," << a.rect.getMinY()
                              << " " << a.rect.size.width << "x" << a.rect.size.height << ") over "
                              << b.strWhat << " (" << b.rect.getMinX() << "," << b.rect.getMinY()
                              << " " << b.rect.size.width << "x" << b.rect.size.height << ")";
            }
    }
};

// The local seat is filled first, with discards, a drawn tile, the clock and the list of winning
// tiles. Then both side hands go through two extreme layouts, and last the end of the round is
// checked for each possible winner.
TEST_F(GameRoomFullTableTest, TheFullestHandsLeaveTheLocalSeatClear)
{
    struct Case {
        const char* pName;
        std::vector<MahjongForm> leftForms;
        std::vector<int> leftHand;
        MahjongManagerStatus eLeftStatus;
        const char* pPicture;
    };
    // The fields are named for the left, but the loop below gives the same sets, hand and status
    // to the right seat as well. The first case is the longest hand, four gangs of four and two
    // more tiles, eighteen in all; the second lays fourteen tiles down.
    const Case cases[] = {
        {"four gangs on the left",
         {{53, 1}, {54, 3}, {55, 2}, {71, 2}},
         {34, -1},
         MM_STATUS_NORMAL,
         "room_full_table_melds.png"},
        {"fourteen laid down on the left",
         {},
         {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52, 53, 54, 55},
         MM_STATUS_OVER,
         "room_full_table_laid_down.png"},
    };
    // The banker's thirteen tiles and his draw, the turn clock pointing at him.
    Json::Value deal;
    Json::Reader().parse(RoomScript::deal(), deal);
    // Cut to thirteen so that the 91 drawn further down is the fourteenth tile.
    deal["players"][0]["hole_mjs"].resize(13);
    m_pRoom->onNewMessageReceive(deal);
    // Lets the deal play out before the hand is replaced, so that its animation does not run over
    // the new tiles.
    advance(3.0f);
    // Two full lines of discards in front of the local hand (a seat never discards more).
    std::vector<MahjongForm> vecNoForms;
    // Round brackets make this a fill: vecMyOut is 24 discards of tile 38, not the two tiles 24
    // and 38. The side hands get 24 discards of 59 in the same way.
    std::vector<int> vecMine(deal["players"][0]["hole_mjs"].size()), vecMyOut(24, 38), vecNone;
    for (Json::ArrayIndex i = 0; i < vecMine.size(); ++i)
        vecMine[i] = deal["players"][0]["hole_mjs"][i].asInt();
    m_pRoom->getModel().manager(DIR_MYSELF)->onRefreshMj(vecNoForms, vecMine, vecMyOut, vecNone);
    deliver(
        R"({"cmd": 2004, "roomid": 345678, "seatid": 0, "uid": 100, "mj": 91, "rest_mjs": 40})");
    advance(1.0f);
    deliver(R"({"cmd": 2031, "uid": 100, "ting_mj": [31, 34, 37, 52, 55, 58, 71, 81, 91]})");
    auto* pMid = dynamic_cast<MidMahjongManager*>(m_pRoom->getModel().manager(DIR_MYSELF));
    ASSERT_NE(pMid, nullptr);
    // One tap and no more: a second on the same tile would ask to discard it and change the hand
    // being measured.
    engine::EngineTestEnv::tap(pMid->getInHandMjs().front());
    advance(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        MahjongManager* pLeft = m_pRoom->getModel().manager(DIR_LEFT);
        std::vector<MahjongForm> vecForms = c.leftForms;
        std::vector<int> vecHand = c.leftHand, vecOut(24, 59), vecGai;
        // The status is set before the refresh, so that the tiles are laid out with it already in
        // force.
        pLeft->onSetMMStatus(c.eLeftStatus);
        pLeft->onRefreshMj(vecForms, vecHand, vecOut, vecGai);
        MahjongManager* pRight = m_pRoom->getModel().manager(DIR_RIGHT);
        pRight->onSetMMStatus(c.eLeftStatus);
        pRight->onRefreshMj(vecForms, vecHand, vecOut, vecGai);
        advance(0.5f);
        expectApart();
        picture(c.pPicture);
    }
    // The last table of a round: the winning tile at each winner's place and the ready button.
    m_pRoom->getWidgets().hideHuTips(DIR_MYSELF);
    // With the strip hidden and the clock cancelled, the table is as it stands after a round. The
    // side hands keep the fourteen laid-down tiles of the last case.
    m_pRoom->getWidgets().clockCancel();
    m_pRoom->getWidgets().showReadyButton(true);
    for (PLAYER_DIR eWinner : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) {
        SCOPED_TRACE(eWinner);
        m_pRoom->getWidgets().showWinningTile(eWinner, 37);
        // Collected again for each winner, after the winning tile has been placed, because the
        // panel's position depends on who won.
        std::vector<Box> vecBoxes = boxes();
        vecBoxes.push_back({"winning tile", worldBox(m_pRoom->getWidgets().getLastDiscardPanel())});
        // A box covers a node's own content size, and children may reach beyond it, so the visible
        // parts of the panel are measured one by one. They share the panel's text and are not
        // compared with it.
        for (engine::Node* pPart : m_pRoom->getWidgets().getLastDiscardPanel()->getChildren())
            if (pPart->isVisible()) vecBoxes.push_back({"winning tile", worldBox(pPart)});
        vecBoxes.push_back({"ready button", worldBox(m_pRoom->getWidgets().getReadyButton())});
        for (PLAYER_DIR eSide : {DIR_LEFT, DIR_RIGHT}) {
            // The marks stay on for the later passes too, so from the second winner on they are
            // already there when the tile is placed.
            m_pRoom->getWidgets().showReadyMark(eSide, true);
            vecBoxes.push_back(
                {"ready mark", worldBox(m_pRoom->getWidgets().seat(eSide).pReadyMark)});
        }
        expectApart(vecBoxes);
        if (eWinner == DIR_MYSELF) picture("room_full_table_last.png");
    }
}

// The checks fall at 0.5, 0.9 and 2.2 seconds after the gang: the effect at full strength, then
// the scores still opaque, then both gone. The ten tiles left in hand and the gang, which counts
// as three, make thirteen, and the scores 4, -2 and -2 add up to zero.
TEST_F(GameRoomTableTest, AClaimsEffectAndItsScoreStayReadableForASecond)
{
    deliver(RoomScript::deal());
    advance(3.0f);
    // I declare a concealed gang of 31 and take two from each of the others.
    deliver(
        R"({"cmd": 2009, "roomid": 345678, "seatid": 0, "uid": 100, "anggang_mj": 31, )" +
        hand("[32,33,34,36,39,52,53,54,57,58]", R"([{"zu_type": 3, "zu_mjs": [31,31,31,31]}])") +
        R"(, "players_score": [{"seatid": 0, "uid": 100, "add_score": 4, "score": 4},
                                   {"seatid": 1, "uid": 200, "add_score": -2, "score": -2},
                                   {"seatid": 2, "uid": 300, "add_score": -2, "score": -2}]})");
    // Finds the floating scores by type, as labels directly under the room. Another label placed
    // there would upset the count of three below.
    auto floats = [this] {
        std::vector<engine::Label*> vecFloats;
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pLabel = dynamic_cast<engine::Label*>(pChild)) vecFloats.push_back(pLabel);
        return vecFloats;
    };
    // The effect's pictures, above everything of the local hand.
    auto effectPictures = [this] {
        // The effect has no name to look up, so it is recognised by its z-order: a child of the
        // local hand at kTopZOrder, whose sprites are the pictures.
        std::vector<engine::Node*> vecPictures;
        for (engine::Node* pChild : m_pRoom->getModel().manager(DIR_MYSELF)->getChildren())
            if (pChild->getLocalZOrder() == MahjongTable::kTopZOrder)
                for (engine::Node* pPart : pChild->getChildren())
                    if (dynamic_cast<engine::Sprite*>(pPart) != nullptr)
                        vecPictures.push_back(pPart);
        return vecPictures;
    };
    advance(0.5f);
    // The loop that follows would pass on an empty list, so a missing effect has to fail here.
    ASSERT_FALSE(effectPictures().empty());
    for (engine::Node* pPicture : effectPictures()) {
        EXPECT_EQ(pPicture->getOpacity(), 255) << "the effect still reads at half a second";
        EXPECT_EQ(pPicture->getScale(), 1.0f);
    }
    // One score for each of the three seats. It is fatal for the same reason: with no labels, the
    // opacity loop would check nothing.
    ASSERT_EQ(floats().size(), 3u);
    advance(0.4f);
    for (engine::Label* pFloat : floats())
        EXPECT_EQ(pFloat->getOpacity(), 255) << pFloat->getString() << " still reads";
    picture("room_gang_score.png");
    advance(1.3f);
    EXPECT_TRUE(floats().empty()) << "gone after two seconds";
    EXPECT_TRUE(effectPictures().empty());
}
