// The local hand driven through the common manager interface: the deal, the redraws from the
// server's lists, the draw, the claims and wins, and the removal of a claimed discard.
#include "HandFixture.h"

#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"

#include <algorithm>

namespace {

// Dealt out of order and with 52 twice, so a deal that kept the server's order or dropped a
// duplicate would fail the comparison with the sorted list.
const std::vector<int> kThirteen{59, 31, 91, 35, 52, 33, 57, 71, 52, 32, 81, 58, 56};

class MidMahjongManagerTest : public HandFixture {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests use m_pManager
    // without checking it. onGameBegin() runs last, so each test starts from a fresh round.
    void SetUp() override
    {
        HandFixture::SetUp();
        m_pManager = mid();
        ASSERT_NE(m_pManager, nullptr);
        m_pManager->onGameBegin();
    }

    int visibleInHand() const
    {
        const auto& vecHand = mid_()->getInHandMjs();
        return static_cast<int>(std::count_if(vecHand.begin(), vecHand.end(),
                                              [](MidDirMahjong* p) { return p->isVisible(); }));
    }
    const MidMahjongManager* mid_() const { return static_cast<MidMahjongManager*>(m_pManager); }
    MidMahjongManager* local() { return mid(); }

    // The effect node of a claim, or null.
    engine::Node* effect() const
    {
        // Depth alone does not identify the effect, so tiles at kTopZOrder are passed over by
        // type. The claimed tiles inside the effect are its own children and are not searched
        // here.
        for (engine::Node* pChild : m_pManager->getChildren())
            if (pChild->getLocalZOrder() == MahjongTable::kTopZOrder &&
                !dynamic_cast<MidDirMahjong*>(pChild))
                return pChild;
        return nullptr;
    }

    void refresh(SeatState state)
    {
        m_pManager->onRefreshMj(state.forms, state.hand, state.discards, state.covered);
    }

    MahjongManager* m_pManager = nullptr;
};

// The vector holds four readings: one right after the deal call and one after each of three falls.
// Fourteen tiles give 4, 8, 12, 14, the last batch being two tiles.
struct DealCase {
    int nTiles;
    std::vector<int> vecVisibleAfterEachBatch;
};

class MidDealTest : public MidMahjongManagerTest, public ::testing::WithParamInterface<DealCase> {};

TEST_P(MidDealTest, FallsInBatchesOfFourThenTurnsOverSorted)
{
    std::vector<int> vecHand(kThirteen);
    if (GetParam().nTiles == 14) vecHand.push_back(36);
    m_pManager->onGetInHandMj(vecHand);
    std::vector<int> vecVisible{visibleInHand()};
    for (int nBatch = 1; nBatch < 4; ++nBatch) {
        // 24 steps make 0.4 s at 60 steps a second. Each reading is thus taken as one batch lands
        // and the next becomes visible.
        engine::EngineTestEnv::step(24); // one 0.4 s fall
        vecVisible.push_back(visibleInHand());
    }
    EXPECT_EQ(vecVisible, GetParam().vecVisibleAfterEachBatch);
    EXPECT_EQ(m_pAudio->getPlayedPaths(engine::AudioEvent::Kind::EffectPlay),
              std::vector<std::string>(4, "sound/audio_get_card.m4a"));

    // One step more than a fall lets the landing be handled, yet stops before the tiles turn over.
    // Settling here instead would skip the covered state that the loop below checks.
    engine::EngineTestEnv::step(25); // the last batch lands: face down and sorted
    const auto& vecTiles = local()->getInHandMjs();
    ASSERT_EQ(vecTiles.size(), vecHand.size());
    std::vector<int> vecSorted = vecHand;
    std::sort(vecSorted.begin(), vecSorted.end());
    EXPECT_EQ(codesOf(vecTiles), vecSorted);
    for (std::size_t k = 0; k < vecTiles.size(); ++k) {
        EXPECT_EQ(vecTiles[k]->getPosition(), engine::Vec2(31 + 82 * k, 13)) << k;
        EXPECT_EQ(frameOf(vecTiles[k]), "mid_covered.png") << k;
    }
    settle(1);
    for (MidDirMahjong* pTile : vecTiles)
        EXPECT_EQ(frameOf(pTile), "mid_in_hand_" + std::to_string(pTile->getMjValue()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(ThirteenAndFourteen, MidDealTest,
                         ::testing::Values(DealCase{13, {4, 8, 12, 13}},
                                           DealCase{14, {4, 8, 12, 14}}));

TEST_F(MidMahjongManagerTest, RedrawPlacesMeldsHandAndDiscards)
{
    refresh({{}, {31, 32, 33}, {}, {}});
    EXPECT_EQ(local()->getInHandStartX(), 41);
    EXPECT_EQ(local()->getInHandMjs()[0]->getPosition(), engine::Vec2(41, 13));

    refresh({{{52, 0}}, {31, 32, 33}, {}, {}});
    // Each meld pushes the hand 249 to the right: 41 without melds, 41 + 249 = 290 with one and
    // 290 + 249 = 539 with two.
    EXPECT_EQ(local()->getInHandStartX(), 290);

    refresh({{{52, 0}, {57, 3}}, {31, 32, 33}, {}, {}});
    EXPECT_EQ(local()->getInHandStartX(), 539);
    const auto& vecMelds = local()->getShowOutMjs();
    // The meld {52, 0} gives three tiles and {57, 3} gives four, seven in all. Index 6 is the
    // fourth tile of the second meld, placed at y = 41 and face down, while index 5 keeps its
    // face.
    ASSERT_EQ(vecMelds.size(), 7u);
    EXPECT_EQ(vecMelds[6]->getPosition(), engine::Vec2(362, 41));
    EXPECT_EQ(frameOf(vecMelds[6]), "mid_covered.png");
    EXPECT_EQ(frameOf(vecMelds[5]), "mid_show_out_57.png");

    // Two covered triplets before seven standing codes: thirteen tiles, the first six dimmed.
    refresh({{}, {31, 32, 33, 35, 36, 37, 71}, {}, {52, 57}});
    const auto& vecHand = local()->getInHandMjs();
    ASSERT_EQ(vecHand.size(), 13u);
    for (std::size_t k = 0; k < vecHand.size(); ++k)
        EXPECT_EQ(vecHand[k]->getOpacity(), k < 6 ? 180 : 255) << k;
    // The covered triplets stay ahead of 31, so the row as a whole is not in ascending order; 2 *
    // 3 + 7 gives the thirteen tiles.
    EXPECT_EQ(codesOf(vecHand),
              (std::vector<int>{52, 52, 52, 57, 57, 57, 31, 32, 33, 35, 36, 37, 71}));

    std::vector<int> vecDiscards(13, 31);
    refresh({{}, {31}, vecDiscards, {}});
    const auto& vecOut = local()->getPlayOutMjs();
    ASSERT_EQ(vecOut.size(), 13u);
    // A line holds twelve discards, 38 apart: 410 + 38 * 11 = 828. The thirteenth starts again at
    // x = 410, 42 higher, and takes depth -1 so that it is drawn behind the line below it.
    EXPECT_EQ(vecOut[11]->getPosition(), engine::Vec2(828, 165));
    EXPECT_EQ(vecOut[11]->getLocalZOrder(), 11);
    EXPECT_EQ(vecOut[12]->getPosition(), engine::Vec2(410, 207));
    EXPECT_EQ(vecOut[12]->getLocalZOrder(), -1);
    EXPECT_EQ(local()->getPlayOutCount(), 13);
    // Every tile drawn once: melds none, one standing, thirteen discards.
    EXPECT_EQ(shownTiles(m_pManager), 14);
}

TEST_F(MidMahjongManagerTest, DrawFallsInAndOpensTheTurnOnlyWhileConcealed)
{
    m_pManager->onGetOneMj(36);
    MidDirMahjong* pDrawn = local()->getDrawnMj();
    ASSERT_NE(pDrawn, nullptr);
    EXPECT_EQ(pDrawn->getPosition(), engine::Vec2(1160, 297));
    EXPECT_EQ(pDrawn->getOpacity(), 10);
    EXPECT_TRUE(local()->canPlayOut());
    settle(0.5);
    EXPECT_EQ(pDrawn->getPosition(), engine::Vec2(1160, 13));
    EXPECT_EQ(pDrawn->getOpacity(), 255);

    // Clears the open turn and the first drawn tile. Without it canPlayOut() would still be true
    // from the first half, and the check below would say nothing about the laid-down hand.
    m_pManager->onGameBegin();
    m_pManager->onSetMMStatus(MM_STATUS_LIANG_DAO);
    m_pManager->onGetOneMj(37);
    pDrawn = local()->getDrawnMj();
    ASSERT_NE(pDrawn, nullptr);
    EXPECT_EQ(pDrawn->getPosition(), engine::Vec2(1160, 13));
    EXPECT_EQ(frameOf(pDrawn), "mid_show_out_37.png");
    EXPECT_FALSE(local()->canPlayOut());
    // A second draw replaces the first on the table.
    m_pManager->onGetOneMj(38);
    EXPECT_EQ(shownTiles(m_pManager), 1);
}

// Each operation against the lists it leaves and the effect it shows.
struct OperationCase {
    const char* szName;
    void (*run)(MahjongManager*, SeatState&);
    int nEffectTiles; // claimed tiles shown by the effect
    bool bKeepsDrawn; // the drawn tile stays on the table
    MahjongManagerStatus eStatus;
    bool bRedraws; // hand and melds are the server's lists afterwards
};

// Only the four claims pass a code, 52, which is the code the test expects on each tile in the
// effect. The other entries expect an effect with no tiles in it.
const OperationCase kOperations[] = {
    {"peng",
     [](MahjongManager* p, SeatState& s) { p->onPeng(s.forms, s.hand, s.discards, s.covered, 52); },
     3, false, MM_STATUS_NORMAL, true},
    {"fang gang",
     [](MahjongManager* p, SeatState& s) {
         p->onFangGang(s.forms, s.hand, s.discards, s.covered, 52);
     },
     4, false, MM_STATUS_NORMAL, true},
    {"ming gang",
     [](MahjongManager* p, SeatState& s) {
         p->onMingGang(s.forms, s.hand, s.discards, s.covered, 52);
     },
     4, false, MM_STATUS_NORMAL, true},
    {"an gang",
     [](MahjongManager* p, SeatState& s) {
         p->onAnGang(s.forms, s.hand, s.discards, s.covered, 52);
     },
     4, false, MM_STATUS_NORMAL, true},
    {"liang dao",
     [](MahjongManager* p, SeatState& s) { p->onLiangDao(s.forms, s.hand, s.discards, s.covered); },
     0, true, MM_STATUS_LIANG_DAO, false},
    {"zi mo hu",
     [](MahjongManager* p, SeatState& s) { p->onZiMoHu(s.forms, s.hand, s.discards, s.covered); },
     0, false, MM_STATUS_OVER, true},
    {"fang pao hu",
     [](MahjongManager* p, SeatState& s) {
         p->onFangPaoHu(s.forms, s.hand, s.discards, s.covered);
     },
     0, false, MM_STATUS_OVER, true},
    {"qiang gang hu",
     [](MahjongManager* p, SeatState& s) {
         p->onQiangGangHu(s.forms, s.hand, s.discards, s.covered);
     },
     0, false, MM_STATUS_OVER, true},
};

class MidOperationTest : public MidMahjongManagerTest,
                         public ::testing::WithParamInterface<OperationCase> {};

TEST_P(MidOperationTest, LeavesTheServerListsAndItsEffect)
{
    const OperationCase& op = GetParam();
    // These lists differ in length from the ones passed later: thirteen standing against ten, one
    // discard against two, no meld against one. A redraw that was skipped or half done therefore
    // shows.
    refresh({{}, {31, 32, 33, 35, 36, 52, 52, 52, 56, 57, 58, 71, 81}, {91}, {}});
    m_pManager->onGetOneMj(39);
    settle(0.5);
    // Claims are drawn from the claimant's state; the other lists stand for any state.
    SeatState after{{{52, 3}}, {31, 32, 33, 35, 36, 56, 57, 58, 71, 81}, {91, 59}, {}};
    op.run(m_pManager, after);
    SCOPED_TRACE(op.szName);

    EXPECT_EQ(m_pManager->onGetMMStatus(), op.eStatus);
    EXPECT_EQ(local()->getDrawnMj() != nullptr, op.bKeepsDrawn);
    if (op.bRedraws) {
        EXPECT_EQ(codesOf(local()->getInHandMjs()), after.hand);
        EXPECT_EQ(codesOf(local()->getPlayOutMjs()), after.discards);
        // Four tiles even after a peng: the meld is built from the server's form {52, 3}, not from
        // the kind of operation.
        EXPECT_EQ(local()->getShowOutMjs().size(), 4u);
        const MJ_STATUS eFace =
            op.eStatus == MM_STATUS_OVER ? MJ_STATUS_SHOW_OUT : MJ_STATUS_IN_HAND;
        const std::string strPrefix =
            eFace == MJ_STATUS_SHOW_OUT ? "mid_show_out_" : "mid_in_hand_";
        EXPECT_EQ(frameOf(local()->getInHandMjs()[0]), strPrefix + "31.png");
    } else {
        EXPECT_EQ(local()->getInHandMjs().size(), 13u);
    }
    engine::Node* pEffect = effect();
    // The effect has to be inspected before time runs on, since the same search must find nothing
    // after settle(1.1).
    ASSERT_NE(pEffect, nullptr);
    int nClaimed = 0;
    for (engine::Node* pChild : pEffect->getChildren())
        if (auto* pTile = dynamic_cast<MidDirMahjong*>(pChild)) {
            EXPECT_EQ(pTile->getMjValue(), 52);
            ++nClaimed;
        }
    EXPECT_EQ(nClaimed, op.nEffectTiles);
    settle(1.1);
    EXPECT_EQ(effect(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryClaimAndWin, MidOperationTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) {
                             std::string strName = info.param.szName;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "an gang" becomes "an_gang".
                             std::replace(strName.begin(), strName.end(), ' ', '_');
                             return strName;
                         });

TEST_F(MidMahjongManagerTest, PengAndHuEffectsOpenTheTurnWhenTheyEndButMingDoesNot)
{
    SeatState state{{{52, 0}}, {31, 32, 33, 35, 36, 56, 57, 58, 71, 81, 91}, {}, {}};
    m_pManager->onPeng(state.forms, state.hand, state.discards, state.covered, 52);
    // 50 steps are about 0.83 s, still within the effect, so the turn is closed. With the meld,
    // the eleven standing codes make fourteen tiles, one of which is to be discarded.
    engine::EngineTestEnv::step(50);
    EXPECT_FALSE(local()->canPlayOut());
    settle(1);
    EXPECT_TRUE(local()->canPlayOut());

    // A new round closes the turn that the peng opened, so the last check depends on onLiangDao()
    // alone.
    m_pManager->onGameBegin();
    m_pManager->onLiangDao(state.forms, state.hand, state.discards, state.covered);
    settle(1.5);
    EXPECT_FALSE(local()->canPlayOut());
}

TEST_F(MidMahjongManagerTest, GameOverLaysTheHandFaceUp)
{
    refresh({{}, {31, 32, 33}, {}, {}});
    m_pManager->onGetOneMj(39);
    m_pManager->onGameOver();
    for (MidDirMahjong* pTile : local()->getInHandMjs())
        EXPECT_EQ(frameOf(pTile), "mid_show_out_" + std::to_string(pTile->getMjValue()) + ".png");
    // Unlike a win, onGameOver() leaves the local status as it was, and the drawn tile stays on
    // the table.
    EXPECT_EQ(m_pManager->onGetMMStatus(), MM_STATUS_NORMAL);
    EXPECT_NE(local()->getDrawnMj(), nullptr);
}

TEST_F(MidMahjongManagerTest, ClaimedDiscardLeavesOnlyWhenItsCodeMatches)
{
    refresh({{}, {31}, {35, 36}, {}});
    m_pManager->onBePenged(35); // not the last discard: logged, nothing changes
    EXPECT_EQ(codesOf(local()->getPlayOutMjs()), (std::vector<int>{35, 36}));
    // With 35 and 36 on the table a claim can take just 36. Once it is gone, 35 is the last
    // discard and the next claim can take it. The count follows the list.
    m_pManager->onBeFangGanged(36);
    EXPECT_EQ(codesOf(local()->getPlayOutMjs()), (std::vector<int>{35}));
    EXPECT_EQ(local()->getPlayOutCount(), 1);
    m_pManager->onBeFangPaoHued(35);
    EXPECT_TRUE(local()->getPlayOutMjs().empty());
    m_pManager->onBePenged(35); // no discards left
    EXPECT_EQ(local()->getPlayOutCount(), 0);
    EXPECT_EQ(shownTiles(m_pManager), 1);
}

TEST_F(MidMahjongManagerTest, NewRoundForgetsEverything)
{
    // Sets up something for the later checks to find cleared: a meld that moves the hand, a
    // discard, a drawn tile and a status other than normal.
    refresh({{{52, 1}}, {31, 32}, {35}, {}});
    m_pManager->onGetOneMj(39);
    m_pManager->onSetMMStatus(MM_STATUS_OVER);
    m_pManager->onGameBegin();
    EXPECT_EQ(m_pManager->getChildrenCount(), 0u);
    EXPECT_EQ(m_pManager->onGetMMStatus(), MM_STATUS_NORMAL);
    EXPECT_EQ(local()->getDrawnMj(), nullptr);
    // Back to the start used by a deal, 31, rather than the 41 of a redraw without melds.
    EXPECT_EQ(local()->getInHandStartX(), 31);
    EXPECT_EQ(local()->getPlayOutCount(), 0);
    EXPECT_FALSE(local()->canPlayOut());
}

} // namespace
