// The opponents' columns driven through the common manager interface: the deal, the redraws
// with their spacing and melds, the discard grids and flights, backs while concealed and faces
// once laid down, the end of the round and replays.
#include "HandFixture.h"

#include "Mahjong/MahjongIndicate.h"

#include <algorithm>

namespace {

std::vector<float> heightsOf(const std::vector<SideDirMahjong*>& vecTiles)
{
    std::vector<float> vecY;
    for (SideDirMahjong* pTile : vecTiles) vecY.push_back(pTile->getPositionY());
    return vecY;
}

// Goes downwards from fFrom: steps(570, 17, 13) ends at 570 - 17 * 12 = 366.
std::vector<float> steps(float fFrom, float fStep, int nCount)
{
    std::vector<float> vecY;
    for (int k = 0; k < nCount; ++k) vecY.push_back(fFrom - fStep * k);
    return vecY;
}

class SideMahjongManagerTest : public HandFixture {
protected:
    void SetUp() override
    {
        HandFixture::SetUp();
        ASSERT_NE(left(), nullptr);
        ASSERT_NE(right(), nullptr);
    }

    static void refresh(MahjongManager* pSeat, SeatState state)
    {
        pSeat->onRefreshMj(state.forms, state.hand, state.discards, state.covered);
    }

    static int visibleCount(const std::vector<SideDirMahjong*>& vecTiles)
    {
        return static_cast<int>(std::count_if(vecTiles.begin(), vecTiles.end(),
                                              [](SideDirMahjong* p) { return p->isVisible(); }));
    }
};

TEST_F(SideMahjongManagerTest, LeftDealFallsInBatchesAndLeavesAnEmptySlotBelow)
{
    std::vector<int> vecHand(13, 31);
    left()->onGetInHandMj(vecHand);
    const auto& vecTiles = left()->getInHandMjs();
    // The column holds one tile more than the hand, the slot for the drawn tile: last on the left,
    // first on the right.
    ASSERT_EQ(vecTiles.size(), 14u);
    std::vector<int> vecVisible;
    for (int nBatch = 0; nBatch < 4; ++nBatch) {
        // Each reading comes before its step, so the first counts the four tiles shown by the call
        // itself. The fourth batch is a single tile, 12 + 1 = 13; the invisible slot is not
        // counted.
        vecVisible.push_back(visibleCount(vecTiles));
        engine::EngineTestEnv::step(24);
    }
    EXPECT_EQ(vecVisible, (std::vector<int>{4, 8, 12, 13}));
    // Two steps past the last fall the tiles have landed and lie covered. settle() then turns them
    // to backs, so this state has to be read first.
    engine::EngineTestEnv::step(2);
    EXPECT_EQ(frameOf(vecTiles[0]), "left_right_covered.png");
    settle();
    std::vector<float> vecExpected = steps(570, 17, 13);
    vecExpected.push_back(349);
    EXPECT_EQ(heightsOf(vecTiles), vecExpected);
    for (std::size_t k = 0; k < 13; ++k) EXPECT_EQ(frameOf(vecTiles[k]), "left_in_hand.png") << k;
    EXPECT_EQ(frameOf(vecTiles[13]), "");
    EXPECT_FALSE(vecTiles[13]->isVisible());
    EXPECT_EQ(vecTiles[13]->getPositionX(), 200);
}

TEST_F(SideMahjongManagerTest, RightDealPutsTheSlotOnTopAndFallsFromTheBottomUp)
{
    std::vector<int> vecHand(13, 31);
    right()->onGetInHandMj(vecHand);
    const auto& vecTiles = right()->getInHandMjs();
    ASSERT_EQ(vecTiles.size(), 14u);
    // Index 13 is the lowest tile and belongs to the first batch, while index 1, just under the
    // slot, waits for a later one.
    EXPECT_TRUE(vecTiles[13]->isVisible());
    EXPECT_FALSE(vecTiles[1]->isVisible());
    settle();
    EXPECT_EQ(heightsOf(vecTiles), steps(570, 17, 14));
    EXPECT_EQ(vecTiles[0]->getPositionX(), 1050);
    EXPECT_EQ(frameOf(vecTiles[0]), "");
    EXPECT_EQ(frameOf(vecTiles[1]), "right_in_hand.png");
}

TEST_F(SideMahjongManagerTest, LeftRedrawSpacesBacksAndFacesApart)
{
    refresh(left(), {{}, std::vector<int>(10, 31), {}, {}});
    std::vector<float> vecExpected = steps(570, 17, 11);
    EXPECT_EQ(heightsOf(left()->getInHandMjs()), vecExpected);
    EXPECT_EQ(frameOf(left()->getInHandMjs()[0]), "left_in_hand.png");

    left()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    // Seven codes and one covered triplet make ten tiles, plus the slot. Laid down, they stand 25
    // apart instead of 17, and the triplet comes first, so index 3 is the first face, 31. The
    // status is set before the redraw so that the redraw already sees it.
    refresh(left(), {{}, {31, 32, 33, 34, 35, 36, 37}, {}, {52}});
    vecExpected = steps(570, 25, 11);
    EXPECT_EQ(heightsOf(left()->getInHandMjs()), vecExpected);
    EXPECT_EQ(frameOf(left()->getInHandMjs()[0]), "left_right_covered.png");
    EXPECT_EQ(frameOf(left()->getInHandMjs()[3]), "left_playout_31.png");
    EXPECT_EQ(frameOf(left()->getInHandMjs()[10]), "");
}

TEST_F(SideMahjongManagerTest, LeftMeldsStandAboveTheHand)
{
    refresh(left(), {{{52, 0}, {57, 1}}, std::vector<int>(7, 31), {}, {}});
    // A meld takes 3 * 25 for its tiles and 10 of gap, so the second starts at 570 - 85 = 485. Its
    // fourth tile lies 15 above the middle one: 460 + 15 = 475. Another 30 below both melds starts
    // the hand at 570 - 170 - 30 = 370.
    EXPECT_EQ(heightsOf(left()->getShowOutMjs()),
              (std::vector<float>{570, 545, 520, 485, 460, 435, 475}));
    EXPECT_EQ(left()->getInHandMjs().front()->getPositionY(), 370);
    EXPECT_EQ(frameOf(left()->getShowOutMjs()[6]), "left_playout_57.png");
}

TEST_F(SideMahjongManagerTest, RightHandComesFirstAndItsMeldsHangBelow)
{
    refresh(right(), {{{52, 0}, {57, 3}}, {31, 32, 33, 34, 35, 36, 37}, {}, {}});
    const auto& vecHand = right()->getInHandMjs();
    ASSERT_EQ(vecHand.size(), 8u); // the slot and seven backs
    EXPECT_EQ(vecHand[0]->getPositionY(), 570);
    // An extra step of 17 separates the slot from the hand, so the first back is at 536 and the
    // one at index k at 553 - 17 * k.
    EXPECT_EQ(vecHand[1]->getPositionY(), 570 - 17 - 17);
    EXPECT_EQ(vecHand[1]->getMjValue(), 37); // from the last code up
    EXPECT_EQ(vecHand[7]->getPositionY(), 570 - 17 - 7 * 17);
    // Column top 570 - 17 - 7 * 17 = 434; 30 below, then the newest meld first.
    EXPECT_EQ(heightsOf(right()->getShowOutMjs()),
              (std::vector<float>{394, 369, 344, 384, 309, 284, 259}));
    // The newest meld, {57, 3}, fills indices 0 to 3 with its fourth tile face down, and 52 starts
    // at index 4. The newest starts at 434 - 30 - 10 = 394; the older one follows 85 lower, at
    // 309.
    EXPECT_EQ(frameOf(right()->getShowOutMjs()[3]), "left_right_covered.png");
    EXPECT_EQ(right()->getShowOutMjs()[4]->getMjValue(), 52);
}

struct DiscardCase {
    bool bRight;
    int nIndex;
    engine::Vec2 place;
    int nZOrder;
};

class SideDiscardTest : public SideMahjongManagerTest,
                        public ::testing::WithParamInterface<DiscardCase> {};

// Left lines run down from y = 560 by 25, and the next line is 44 to the right; right lines run up
// from y = 250, and the next is 44 to the left. Index 19 on the right is place 7 of the second
// line: 250 + 7 * 25 = 425. Depth rises with the index on the left and falls on the right, so
// within a line the lower tile is drawn over the one above it.
TEST_P(SideDiscardTest, DiscardGridRunsInLinesOfTwelve)
{
    SideMahjongManager* pSeat = GetParam().bRight ? static_cast<SideMahjongManager*>(right())
                                                  : static_cast<SideMahjongManager*>(left());
    refresh(pSeat, {{}, {31}, std::vector<int>(20, 33), {}});
    SideDirMahjong* pTile = pSeat->getPlayOutMjs().at(GetParam().nIndex);
    EXPECT_EQ(pTile->getPosition(), GetParam().place);
    EXPECT_EQ(pTile->getLocalZOrder(), GetParam().nZOrder);
    EXPECT_EQ(pSeat->getPlayOutCount(), 20);
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, SideDiscardTest,
                         ::testing::Values(DiscardCase{false, 0, {250, 560}, 0},
                                           DiscardCase{false, 11, {250, 285}, 11},
                                           DiscardCase{false, 12, {294, 560}, 12},
                                           DiscardCase{true, 0, {1000, 250}, 0},
                                           DiscardCase{true, 12, {956, 250}, -12},
                                           DiscardCase{true, 19, {956, 425}, -19}));

TEST_F(SideMahjongManagerTest, DrawFallsIntoTheSlotAsABack)
{
    refresh(left(), {{}, std::vector<int>(13, 31), {}, {}});
    SideDirMahjong* pSlot = left()->getInHandMjs().back();
    // A concealed seat needs no real code, since a back does not depend on it. The slot's own node
    // takes the drawn tile, so pSlot can be followed through the fall.
    left()->onGetOneMj(-1);
    EXPECT_EQ(pSlot->getPosition(), engine::Vec2(200, 349 + 100));
    EXPECT_EQ(pSlot->getOpacity(), 10);
    settle();
    EXPECT_EQ(pSlot->getPosition(), engine::Vec2(200, 349));
    EXPECT_EQ(frameOf(pSlot), "left_in_hand.png");

    // Laid down, the right seat shows its draw face up at once; the left one a back.
    right()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    refresh(right(), {{}, {31, 32, 33, 34}, {}, {}});
    right()->onGetOneMj(59);
    SideDirMahjong* pRightSlot = right()->getInHandMjs().front();
    EXPECT_EQ(pRightSlot->getPosition(), engine::Vec2(1050, 570));
    EXPECT_EQ(frameOf(pRightSlot), "right_playout_59.png");
}

TEST_F(SideMahjongManagerTest, DiscardFliesFromTheDrawnEndAndTakesTheMarker)
{
    refresh(left(), {{}, std::vector<int>(13, 31), {}, {}});
    left()->onGetOneMj(-1);
    // The draw has to land first, since the flight is expected to start from the slot's resting
    // place.
    settle();
    SideDirMahjong* pLeaving = left()->getInHandMjs().back();
    SeatState after{{}, std::vector<int>(13, 31), {45}, {}};
    left()->onPlayOutOneMj(after.forms, after.hand, after.discards, after.covered, 45, indicate());
    EXPECT_EQ(frameOf(pLeaving), ""); // it left the column at once
    SideDirMahjong* pFlying = left()->getPlayOutMjs().back();
    EXPECT_EQ(pFlying->getPosition(), engine::Vec2(200, 349));
    EXPECT_EQ(pFlying->getLocalZOrder(), 1);
    settle();
    EXPECT_EQ(pFlying->getPosition(), engine::Vec2(250, 560));
    // Once landed, the tile carries the marker as its child, so the marker's position is relative
    // to the tile: 25 above its origin.
    EXPECT_EQ(indicate()->getParent(), pFlying);
    EXPECT_EQ(indicate()->getPosition(), engine::Vec2(0, 25));
    // Thirteen backs and the one discard. The emptied slot keeps its place in the column, hence
    // the fourteen heights below, but is not counted as shown.
    EXPECT_EQ(shownTiles(left()), 14);
    EXPECT_EQ(heightsOf(left()->getInHandMjs()), steps(570, 17, 14));
}

TEST_F(SideMahjongManagerTest, ClaimDuringTheFlightRemovesTheTileAtOnce)
{
    refresh(right(), {{}, std::vector<int>(13, 31), {33}, {}});
    SeatState after{{}, std::vector<int>(13, 31), {33, 45}, {}};
    right()->onPlayOutOneMj(after.forms, after.hand, after.discards, after.covered, 45, indicate());
    // Three steps leave the tile in the air, yet it already counts as a discard and can be
    // claimed.
    engine::EngineTestEnv::step(3);
    right()->onBePenged(44); // not this code: logged only
    EXPECT_EQ(right()->getPlayOutCount(), 2);
    right()->onBePenged(45);
    EXPECT_EQ(right()->getPlayOutCount(), 1);
    settle();
    EXPECT_EQ(indicate()->getParent(), nullptr); // the flight's end never ran
    EXPECT_EQ(codesOf(right()->getPlayOutMjs()), std::vector<int>{33});
    right()->onBeFangGanged(33);
    right()->onBeFangPaoHued(33); // nothing left to take
    EXPECT_TRUE(right()->getPlayOutMjs().empty());
}

TEST_F(SideMahjongManagerTest, EndOfTheRoundTurnsTheColumnFaceUp)
{
    refresh(left(), {{{52, 0}}, {31, 32, 33, 34, 35, 36, 37, 38, 39, 51}, {}, {}});
    left()->onGameOver();
    EXPECT_EQ(left()->onGetMMStatus(), MM_STATUS_OVER);
    const auto& vecHand = left()->getInHandMjs();
    ASSERT_EQ(vecHand.size(), 11u); // ten codes and the slot's, which shows nothing
    // One meld of 3 * 25, its gap of 10 and 30 above the hand give 455; face up, the tiles stand
    // 25 apart.
    EXPECT_EQ(vecHand[0]->getPositionY(), 570 - 75 - 10 - 30);
    EXPECT_EQ(vecHand[1]->getPositionY(), 570 - 75 - 10 - 30 - 25);
    EXPECT_EQ(frameOf(vecHand[0]), "left_playout_31.png");
    EXPECT_EQ(left()->getShowOutMjs().size(), 3u);

    refresh(right(), {{}, {31, 32, 33, 34}, {}, {}});
    right()->onGameOver();
    ASSERT_EQ(right()->getInHandMjs().size(), 5u); // the empty slot is not revealed
    // A concealed redraw of the right seat puts the last code at index 1; laid down at the end,
    // the column shows the first, 31, there instead.
    EXPECT_EQ(frameOf(right()->getInHandMjs()[1]), "right_playout_31.png");
}

TEST_F(SideMahjongManagerTest, ClaimsRedrawAndShowTheirEffect)
{
    SeatState state{{{52, 0}}, {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 53}, {}, {}};
    MahjongManager* pSeat = right();
    pSeat->onPeng(state.forms, state.hand, state.discards, state.covered, 52);
    EXPECT_EQ(right()->getShowOutMjs().size(), 3u);
    engine::Node* pEffect = right()->getChildren().back();
    int nClaimed = 0;
    for (engine::Node* pChild : pEffect->getChildren())
        if (dynamic_cast<Mahjong*>(pChild)) {
            EXPECT_EQ(pChild->getPosition(), engine::Vec2(694 + 82 * nClaimed, 200));
            ++nClaimed;
        }
    EXPECT_EQ(nClaimed, 3);
    settle(1.6);
    EXPECT_EQ(shownTiles(right()), 3 + 11);
    // Eleven standing codes fill the slot as well, so no empty tile is added: 3 + 11 nodes. The
    // equal child count shows that the effect has gone.
    EXPECT_EQ(right()->getChildrenCount(), 3u + 11u);

    pSeat->onLiangDao(state.forms, state.hand, state.discards, state.covered);
    EXPECT_EQ(pSeat->onGetMMStatus(), MM_STATUS_LIANG_DAO);
    pSeat->onZiMoHu(state.forms, state.hand, state.discards, state.covered);
    EXPECT_EQ(pSeat->onGetMMStatus(), MM_STATUS_OVER);
    EXPECT_EQ(frameOf(right()->getInHandMjs()[0]), "right_playout_53.png");
}

TEST_F(SideMahjongManagerTest, ReplayShowsTheRealTilesWithoutAnimation)
{
    for (SideMahjongManager* pSeat :
         {static_cast<SideMahjongManager*>(left()), static_cast<SideMahjongManager*>(right())}) {
        MahjongManager* pManager = pSeat;
        // Set before onGameBegin(), which then starts the round already laid down; that is why the
        // deal below shows faces.
        pManager->setPlayRecord();
        pManager->onGameBegin();
        EXPECT_EQ(pManager->onGetMMStatus(), MM_STATUS_LIANG_DAO);
        std::vector<int> vecHand{31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52, 53, 54};
        pManager->onGetInHandMj(vecHand);
        EXPECT_EQ(pSeat->getNumberOfRunningActions(), 0u);
        int nFaces = 0;
        for (SideDirMahjong* pTile : pSeat->getInHandMjs()) {
            EXPECT_TRUE(pTile->isVisible());
            EXPECT_EQ(pTile->getNumberOfRunningActions(), 0u);
            // The start of the name differs between the seats, so the shared part is searched for.
            // A tile with no image gives an empty name and is not counted, which leaves the
            // thirteen codes.
            if (frameOf(pTile).find("playout_") != std::string::npos) ++nFaces;
        }
        EXPECT_EQ(nFaces, 13);
    }
}

} // namespace
