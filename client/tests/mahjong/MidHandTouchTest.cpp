// The local hand's input through real touch dispatch: tap to raise, tap again or drag up to
// play, which picks are allowed when, the concealed-gang choice, and the discard flight that
// follows the server's confirmation. One turn never sends two discards, and the server's lists
// always win over a pick in progress. The keyboard's picks take the same ways.
#include "HandFixture.h"

#include "Mahjong/MahjongIndicate.h"
#include "Mahjong/MidDirMahjong.h"

#include <algorithm>

namespace {

// Sorted, with no code twice, so a code names exactly one tile: index 3 is 34 and index 12 is 55.
// The tests mostly draw 39, which has its sorted place between 38 and 51.
const std::vector<int> kHand{31, 32, 33, 34, 35, 36, 37, 38, 51, 52, 53, 54, 55};

// Drives the local hand the way a game does: the server's lists come in through dealAndDraw and
// confirm, the player's input through taps, and expectDrawnOnce compares the tiles on screen with
// the lists.
class MidHandTouchTest : public HandFixture {
protected:
    void SetUp() override
    {
        HandFixture::SetUp();
        ASSERT_NE(mid(), nullptr);
        mid()->onGameBegin();
    }

    // The hand as the server lists it, and a fresh draw that has landed.
    void dealAndDraw(int nDrawn, std::vector<int> vecHand = kHand)
    {
        // The hand goes in through the same refresh call that a reconnection uses, so no deal
        // animation has to run first.
        SeatState state{{}, vecHand, {}, {}};
        mid()->onRefreshMj(state.forms, state.hand, state.discards, state.covered);
        // With 0 there is no drawn tile and the turn stays closed; a test must then open it itself
        // before a tap can pick anything.
        if (nDrawn > 0) mid()->onGetOneMj(nDrawn);
        settle(0.5);
    }

    // The index is looked up in the current row at each call, so after a discard the same index
    // can name another tile. Tests that follow one tile across a change keep its pointer instead.
    MidDirMahjong* hand(std::size_t k) const { return m_pMid_()->getInHandMjs().at(k); }
    // The fixture's mid() is not const because its first call creates the manager. The cast is
    // sound as the test objects themselves are not const.
    MidMahjongManager* m_pMid_() const { return const_cast<MidHandTouchTest*>(this)->mid(); }

    // The server's broadcast of this seat's discard, with the state it leaves.
    void confirm(int nMjValue, SeatState state)
    {
        // The seat's new lists arrive together with the code that was played, and the marker is
        // passed along so that it can be attached to the discard.
        mid()->onPlayOutOneMj(state.forms, state.hand, state.discards, state.covered, nMjValue,
                              indicate());
    }

    // Gives the sorted hand after one copy of nMjValue leaves and nAdded, unless 0, joins it. The
    // code must be in the list, since erasing at end() is undefined. For example without(kHand,
    // 34, 39) gives 31, 32, 33, 35, 36, 37, 38, 39, 51 and so on, with 39 at index 7. The argument
    // is a copy, so kHand stays as it is.
    std::vector<int> without(std::vector<int> vecCodes, int nMjValue, int nAdded = 0)
    {
        vecCodes.erase(std::find(vecCodes.begin(), vecCodes.end(), nMjValue));
        if (nAdded) vecCodes.push_back(nAdded);
        std::sort(vecCodes.begin(), vecCodes.end());
        return vecCodes;
    }

    // Each listed tile drawn once and nothing else.
    void expectDrawnOnce(const SeatState& state)
    {
        // Melds count by their node in the list, as SeatState gives them in another form than
        // single codes.
        const std::size_t nMelds = mid()->getShowOutMjs().size();
        EXPECT_EQ(codesOf(mid()->getInHandMjs()), state.hand);
        EXPECT_EQ(codesOf(mid()->getPlayOutMjs()), state.discards);
        // The drawn tile stands outside the row's list and is added on its own. After a plain
        // discard this is 13 in hand plus 1 discard, 14 in all; a tile left over from before the
        // change would make the count too high.
        EXPECT_EQ(shownTiles(mid()),
                  static_cast<int>(nMelds + state.hand.size() + state.discards.size() +
                                   (mid()->getDrawnMj() ? 1 : 0)));
    }
};

TEST_F(MidHandTouchTest, TapRaisesTapAgainPlaysExactlyOnce)
{
    dealAndDraw(39);
    MidDirMahjong* pFirst = hand(2);
    MidDirMahjong* pSecond = hand(5);
    tap(on(pFirst));
    // A standing tile rests at y 13 and a raised one at 73, so raising lifts it by 60.
    EXPECT_EQ(pFirst->getPositionY(), 73);
    EXPECT_EQ(clickSounds(), 1);
    tap(on(pSecond));
    // Only one tile is raised at a time: picking the second puts the first back down.
    EXPECT_EQ(pFirst->getPositionY(), 13);
    EXPECT_EQ(pSecond->getPositionY(), 73);
    EXPECT_EQ(pSecond->getOpacity(), 255); // the touched look ends with the touch
    EXPECT_TRUE(m_vecRequests.empty());

    tap(on(pSecond));
    // Command 1007 is the discard request, with the tile's code in "out_mj"; index 5 of the hand
    // is 36.
    const std::vector<Json::Value> vecSent = requests(1007);
    ASSERT_EQ(vecSent.size(), 1u);
    EXPECT_EQ(vecSent[0]["out_mj"].asInt(), 36);
    EXPECT_EQ(vecSent[0]["roomid"].asInt(), 654321);
    EXPECT_TRUE(vecSent[0].isMember("uid"));
    // The played tile leaves the row at once, 13 - 1 = 12, without waiting for the server's
    // confirmation.
    EXPECT_EQ(mid()->getInHandMjs().size(), 12u);
    // The turn is used: more taps, on the played tile or any other, send nothing.
    tap(on(pSecond));
    tap(on(hand(0)));
    tap(on(hand(0)));
    tap(on(mid()->getDrawnMj()));
    tap(on(mid()->getDrawnMj()));
    // The whole request list is counted here, so a request with another command would fail the
    // test too.
    EXPECT_EQ(m_vecRequests.size(), 1u);
}

TEST_F(MidHandTouchTest, NothingIsPickedUntilTheTurnOpens)
{
    dealAndDraw(0);
    tap(on(hand(4)));
    tap(on(hand(4)));
    EXPECT_EQ(hand(4)->getPositionY(), 13);
    EXPECT_EQ(clickSounds(), 0);
    EXPECT_TRUE(m_vecRequests.empty());

    // Opens the turn without a draw, which shows that the closed turn alone held the earlier taps
    // back.
    mid()->setCanPlayOut();
    tap(on(hand(4)));
    EXPECT_EQ(hand(4)->getPositionY(), 73);
}

struct DragCase {
    // How far the finger rises between press and release, in design units.
    float fUp;
    bool bPlays;
    float fRestY; // where the tile stays after release when it is not played
};

class MidDragTest : public MidHandTouchTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(MidDragTest, DragUpPastTheThresholdPlays)
{
    dealAndDraw(39);
    MidDirMahjong* pTile = hand(7);
    const engine::Vec2 start = on(pTile);
    press(start);
    // The finger also drifts sideways: four equal steps end at 12 to the right and fUp above the
    // start, the same point at which it is then released.
    for (int n = 1; n <= 4; ++n) moveTo(start + engine::Vec2(3 * n, GetParam().fUp * n / 4));
    release(start + engine::Vec2(12, GetParam().fUp));
    EXPECT_EQ(requests(1007).size(), GetParam().bPlays ? 1u : 0u);
    if (!GetParam().bPlays) {
        // A drag that falls short leaves the tile raised at 73, whether the finger rose 30 or 56,
        // just as a tap would.
        EXPECT_EQ(pTile->getPositionY(), GetParam().fRestY);
        // For index 7 this is 41 + 574 + 12 = 627.
        EXPECT_EQ(pTile->getPositionX(), 41 + 82 * 7 + 12); // it keeps the x it was let go at
    } else {
        EXPECT_EQ(requests(1007)[0]["out_mj"].asInt(), 38);
        // With a rise of 80 the tile waits at 13 + 80 = 93, as no confirmation has come to start
        // its flight.
        EXPECT_EQ(pTile->getPositionY(), 13 + GetParam().fUp); // waits where it was released
    }
}

// 56 and 58 close in on the threshold from both sides. The resting height is 0 in the cases that
// play because it is not read there.
INSTANTIATE_TEST_SUITE_P(AboveAndBelow, MidDragTest,
                         ::testing::Values(DragCase{80, true, 0}, DragCase{30, false, 73},
                                           DragCase{56, false, 73}, DragCase{58, true, 0}));

TEST_F(MidHandTouchTest, TouchesDuringTheDealPickNothing)
{
    std::vector<int> vecHand = kHand;
    vecHand.push_back(39);
    // Here the hand comes through the animated deal and not through a refresh, with the dealer's
    // fourteenth tile already in it.
    mid()->onGetInHandMj(vecHand);
    // The turn is opened before the deal has ended, so it is the running deal, and not a closed
    // turn, that has to stop the taps.
    mid()->setCanPlayOut();                            // the dealer moves first
    for (int nFrame = 0; nFrame < 120; nFrame += 20) { // the deal takes 126 frames
        engine::EngineTestEnv::step(20);
        // Two taps on one tile would raise and play it if the deal let them through; they are
        // repeated in six rounds.
        tap(on(hand(0)));
        tap(on(hand(0)));
    }
    EXPECT_TRUE(m_vecRequests.empty());
    settle(1);
    // A row of fourteen starts at x 31, not at 41 as a row of thirteen does, so its last tile
    // stands at 31 + 82 * 13 = 1097.
    for (std::size_t k = 0; k < vecHand.size(); ++k)
        EXPECT_EQ(hand(k)->getPosition(), engine::Vec2(31 + 82 * k, 13)) << k;
    // The same tap works once the deal is over, so the turn opened earlier was kept.
    tap(on(hand(0)));
    EXPECT_EQ(hand(0)->getPositionY(), 73);
}

TEST_F(MidHandTouchTest, TheDrawnTileCanBePlayed)
{
    dealAndDraw(39);
    // The drawn tile is not part of getInHandMjs(), so it has to be fetched on its own.
    MidDirMahjong* pDrawn = mid()->getDrawnMj();
    tap(on(pDrawn));
    EXPECT_EQ(pDrawn->getPositionY(), 73);
    tap(on(pDrawn));
    ASSERT_EQ(requests(1007).size(), 1u);
    EXPECT_EQ(requests(1007)[0]["out_mj"].asInt(), 39);
}

TEST_F(MidHandTouchTest, ConcealedGangChoiceSendsTheChosenCode)
{
    // Four 52s are held already, and the drawn 57 completes a second set of four, so both codes
    // can be offered.
    const std::vector<int> vecHand{31, 32, 33, 52, 52, 52, 52, 57, 57, 57, 71, 81, 91};
    dealAndDraw(57, vecHand);
    std::vector<int> vecOffered{52, 57};
    mid()->playerSelectAnGang(vecOffered);
    EXPECT_EQ(mid()->getDrawnMj(), nullptr); // merged into the row where it stands
    ASSERT_EQ(mid()->getInHandMjs().size(), 14u);
    for (MidDirMahjong* pTile : mid()->getInHandMjs()) {
        const bool bOffered = pTile->getMjValue() == 52 || pTile->getMjValue() == 57;
        // Offered tiles keep full opacity and get tag 101, which covers eight tiles here; the
        // other six are dimmed to 155 and keep tag -1.
        EXPECT_EQ(pTile->getOpacity(), bOffered ? 255 : 155) << pTile->getMjValue();
        EXPECT_EQ(pTile->getTag(), bOffered ? 101 : -1) << pTile->getMjValue();
    }
    // The drawn tile was added at the end without sorting, since in a sorted row the 91 would be
    // last.
    MidDirMahjong* pChosen = mid()->getInHandMjs().back(); // the drawn 57
    tap(on(pChosen));
    tap(on(pChosen));
    // The two taps are the same as for a discard, but on an offered tile they send command 1003
    // with the code in "anggang_mj" and no 1007.
    ASSERT_EQ(requests(1003).size(), 1u);
    EXPECT_EQ(requests(1003)[0]["anggang_mj"].asInt(), 57);
    EXPECT_TRUE(requests(1007).empty());

    // Of the fourteen tiles, the four 57s become one meld and ten stay in the hand.
    SeatState after{{{57, 3}}, {31, 32, 33, 52, 52, 52, 52, 71, 81, 91}, {}, {}};
    mid()->onAnGang(after.forms, after.hand, after.discards, after.covered, 57);
    expectDrawnOnce(after);
}

TEST_F(MidHandTouchTest, DuringTheGangChoiceAnOrdinaryTileIsStillADiscard)
{
    const std::vector<int> vecHand{31, 32, 33, 52, 52, 52, 52, 57, 57, 57, 71, 81, 91};
    dealAndDraw(57, vecHand);
    // Only 52 is offered this time, so the 31 at index 0 is one of the tiles outside the offer.
    std::vector<int> vecOffered{52};
    mid()->playerSelectAnGang(vecOffered);
    tap(on(hand(0)));
    tap(on(hand(0)));
    ASSERT_EQ(requests(1007).size(), 1u);
    EXPECT_EQ(requests(1007)[0]["out_mj"].asInt(), 31);
    EXPECT_TRUE(requests(1003).empty());
}

struct IgnoredCase {
    const char* szName;
    // Puts the hand into the state that must block input; it runs after the draw, when the turn is
    // already open. A plain function pointer is enough because the lambdas capture nothing.
    void (*setUp)(MidMahjongManager*);
};

class MidIgnoredTouchTest : public MidHandTouchTest,
                            public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(MidIgnoredTouchTest, HandTakesNoTouch)
{
    dealAndDraw(39);
    GetParam().setUp(mid());
    // Two rounds, because a tile wrongly raised in the first would be played in the second.
    for (int n = 0; n < 2; ++n) {
        tap(on(hand(3)));
        tap(on(mid()->getDrawnMj()));
    }
    // The key calls report false when they do nothing, so the caller can tell that the key had no
    // effect.
    EXPECT_FALSE(mid()->chooseByKey(1));
    EXPECT_FALSE(mid()->chooseByKey(-1));
    EXPECT_FALSE(mid()->playChosenByKey());
    EXPECT_EQ(hand(3)->getPositionY(), 13);
    // With nothing chosen, key 1 would raise the first tile and key -1 the drawn one, so these two
    // are checked beside the tapped tile.
    EXPECT_EQ(hand(0)->getPositionY(), 13);
    EXPECT_EQ(mid()->getDrawnMj()->getPositionY(), 13);
    EXPECT_TRUE(m_vecRequests.empty());
    EXPECT_EQ(clickSounds(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DialogReplayLaidDownWon, MidIgnoredTouchTest,
    ::testing::Values(
        IgnoredCase{"dialog", [](MidMahjongManager* p) { p->setShowingDialog(true); }},
        IgnoredCase{"replay", [](MidMahjongManager* p) { p->setPlayRecord(); }},
        IgnoredCase{"liang_dao",
                    [](MidMahjongManager* p) { p->onSetMMStatus(MM_STATUS_LIANG_DAO); }},
        IgnoredCase{"won", [](MidMahjongManager* p) { p->onSetMMStatus(MM_STATUS_OVER); }}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(MidHandTouchTest, DiscardFliesWhileTheDrawnTileSlidesIntoPlace)
{
    dealAndDraw(39);
    MidDirMahjong* pPlayed = hand(3); // 34
    MidDirMahjong* pDrawn = mid()->getDrawnMj();
    tap(on(pPlayed));
    tap(on(pPlayed));
    ASSERT_EQ(requests(1007).size(), 1u);
    // 34 has left and 39 has joined the hand, which is again thirteen tiles long.
    SeatState after{{}, without(kHand, 34, 39), {34}, {}};
    confirm(34, after);
    // The drawn tile belongs to the row at once, sorted to index 7; indexes 3 to 6 close up.
    ASSERT_EQ(mid()->getInHandMjs().at(7), pDrawn);
    engine::EngineTestEnv::step(18); // 0.3 s
    // The tiles behind the gap have each moved one place to the left; the new index 3, for
    // example, stands at 41 + 246 = 287.
    for (std::size_t i = 3; i <= 6; ++i)
        EXPECT_NEAR(hand(i)->getPositionX(), 41 + 82 * i, 0.01) << i;
    // The drawn tile is still above the row at this moment, on its way down into place.
    EXPECT_GT(pDrawn->getPositionY(), 13);
    // Tiles outside the gap do not move. For index 8 the removed 34 and the inserted 39 cancel
    // out, so the 51 keeps its x of 697.
    EXPECT_EQ(hand(2)->getPositionX(), 41 + 82 * 2);
    EXPECT_EQ(hand(8)->getPositionX(), 41 + 82 * 8);

    settle();
    // The first place of the discard area; by now the tile also has its normal scale and z-order
    // back.
    EXPECT_EQ(pPlayed->getPosition(), engine::Vec2(410, 165));
    EXPECT_EQ(pPlayed->getScale(), 1.0f);
    EXPECT_EQ(pPlayed->getLocalZOrder(), 0);
    EXPECT_FALSE(pPlayed->getIsPlayingOut());
    // The marker hangs on the discarded tile as a child, so its position of (20, 60) is relative
    // to that tile.
    EXPECT_EQ(indicate()->getParent(), pPlayed);
    EXPECT_EQ(indicate()->getPosition(), engine::Vec2(20, 60));
    // Taken off without cleanup, because the fixture keeps the marker for the whole test.
    indicate()->removeFromParentAndCleanup(false);
    EXPECT_EQ(frameOf(pPlayed), "mid_playout_34.png");
    EXPECT_EQ(mid()->getPlayOutCount(), 1);
    EXPECT_EQ(mid()->getDrawnMj(), nullptr);
    expectDrawnOnce(after);
    for (std::size_t k = 0; k < after.hand.size(); ++k)
        EXPECT_EQ(hand(k)->getPosition(), engine::Vec2(41 + 82 * k, 13));
}

TEST_F(MidHandTouchTest, TouchesDuringTheFlightChangeNothing)
{
    dealAndDraw(39);
    MidDirMahjong* pDrawn = mid()->getDrawnMj();
    tap(on(pDrawn));
    tap(on(pDrawn));
    // The drawn tile itself was played, so the thirteen standing tiles are unchanged.
    SeatState after{{}, kHand, {39}, {}};
    confirm(39, after);
    // Ten frames in, the discard is still in the air when the taps arrive.
    engine::EngineTestEnv::step(10);
    for (int n = 0; n < 3; ++n) {
        tap(on(hand(5)));
        tap(on(pDrawn));
    }
    mid()->setCanPlayOut(); // even a stray opening of the turn cannot overtake the flight's end
    settle();
    EXPECT_EQ(requests(1007).size(), 1u);
    expectDrawnOnce(after);
}

TEST_F(MidHandTouchTest, ServerRedrawDuringADragWins)
{
    dealAndDraw(39);
    const engine::Vec2 start = on(hand(6));
    press(start);
    // A rise of 30 is below the play threshold, so the tile is held but not yet played when the
    // redraw comes.
    moveTo(start + engine::Vec2(0, 30));
    // The server's lists show a meld and eleven tiles with no draw, so the dragged tile cannot
    // simply carry on in the new hand.
    SeatState redrawn{{{52, 0}}, {31, 32, 33, 34, 35, 36, 37, 38, 53, 54, 55}, {}, {}};
    mid()->onRefreshMj(redrawn.forms, redrawn.hand, redrawn.discards, redrawn.covered);
    // The finger goes on to 90, far enough to play a tile in an undisturbed drag. The gesture must
    // not reach a tile of the redrawn hand, nor one the redraw has removed.
    moveTo(start + engine::Vec2(0, 90));
    release(start + engine::Vec2(0, 90));
    EXPECT_TRUE(m_vecRequests.empty());
    expectDrawnOnce(redrawn);
}

TEST_F(MidHandTouchTest, RedrawBeforeTheConfirmationDropsThePlayedTile)
{
    dealAndDraw(39);
    tap(on(hand(0)));
    tap(on(hand(0)));
    ASSERT_EQ(requests(1007).size(), 1u);
    // A reconnection redraws the seat as the server has it: the discard went through.
    SeatState redrawn{{}, without(kHand, 31, 39), {31}, {}};
    mid()->onRefreshMj(redrawn.forms, redrawn.hand, redrawn.discards, redrawn.covered);
    // Time is run out after the redraw so that anything still pending from the played tile would
    // show up in the counts below.
    settle();
    EXPECT_EQ(mid()->getDrawnMj(), nullptr); // the server's hand holds it now
    expectDrawnOnce(redrawn);
}

TEST_F(MidHandTouchTest, ClaimDuringTheFlightRemovesTheTileWhenItLands)
{
    dealAndDraw(39);
    MidDirMahjong* pPlayed = hand(3);
    tap(on(pPlayed));
    tap(on(pPlayed));
    SeatState after{{}, without(kHand, 34, 39), {34}, {}};
    confirm(34, after);
    engine::EngineTestEnv::step(5);
    // The claim comes five frames into the flight. The tile is only marked as claimed and leaves
    // the scene when it lands, so its animation still has a node to work on.
    mid()->onBePenged(34);
    EXPECT_EQ(pPlayed->getParent(), mid()); // still flying
    EXPECT_TRUE(pPlayed->getIsBePengOrGang());
    settle();
    EXPECT_TRUE(mid()->getPlayOutMjs().empty());
    EXPECT_EQ(mid()->getPlayOutCount(), 0);
    // The claimed 34 belongs to another seat now, so only the thirteen standing tiles are
    // expected.
    after.discards.clear();
    expectDrawnOnce(after);
}

TEST_F(MidHandTouchTest, DiscardAfterAClaimClosesTheGap)
{
    // The claim used two tiles of the hand, which leaves 13 - 2 = 11.
    const std::vector<int> vecHand{31, 32, 33, 34, 35, 36, 37, 38, 51, 53, 54};
    SeatState claimed{{{52, 0}}, vecHand, {}, {}};
    mid()->onPeng(claimed.forms, claimed.hand, claimed.discards, claimed.covered, 52);
    settle(1.2); // the effect opens the turn
    MidDirMahjong* pPlayed = hand(2);
    tap(on(pPlayed));
    tap(on(pPlayed));
    ASSERT_EQ(requests(1007).size(), 1u);
    // There was no draw after the claim, so nothing is added: the row must close over the missing
    // 33 with ten tiles.
    SeatState after{claimed.forms, without(vecHand, 33), {33}, {}};
    confirm(33, after);
    settle();
    expectDrawnOnce(after);
    EXPECT_EQ(pPlayed->getPosition(), engine::Vec2(410, 165));
}

TEST_F(MidHandTouchTest, LaidDownHandDiscardsTheTileTheServerNames)
{
    dealAndDraw(0);
    mid()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    // A laid-down hand takes no touches, so the server's broadcast alone has to say which tile
    // goes.
    mid()->onGetOneMj(39);
    MidDirMahjong* pDrawn = mid()->getDrawnMj();
    SeatState after{{}, kHand, {39}, {}};
    confirm(39, after);
    // The drawn node itself must fly, not a standing tile or a newly made copy.
    EXPECT_EQ(mid()->getPlayOutMjs().back(), pDrawn);
    settle();
    expectDrawnOnce(after);

    // The second discard names a standing tile with no draw before it, so the hand shrinks to
    // twelve and the new discard goes behind the 39.
    SeatState next{{}, without(kHand, 35), {39, 35}, {}};
    MidDirMahjong* pStanding = hand(4);
    confirm(35, next);
    EXPECT_EQ(mid()->getPlayOutMjs().back(), pStanding);
    settle();
    expectDrawnOnce(next);
    // The tiles that remain still show their laid-down face after the discards.
    EXPECT_EQ(frameOf(hand(0)), "mid_show_out_31.png");
}

TEST_F(MidHandTouchTest, UnexpectedDiscardRedrawsFromTheServerLists)
{
    dealAndDraw(39);
    tap(on(hand(1))); // raised, not played
    SeatState after{{}, without(kHand, 34, 39), {34}, {}};
    // The raised tile is 32 but the server names 34, with no request sent before it; the server's
    // lists decide, and the drawn 39 moves into the row.
    confirm(34, after);
    EXPECT_EQ(mid()->getDrawnMj(), nullptr);
    settle();
    expectDrawnOnce(after);
}

// ---- keyboard picks -----------------------------------------------------------------------

TEST_F(MidHandTouchTest, KeysChooseWrappingAtTheEndsAndFollowATappedTile)
{
    // The keys walk a ring of fourteen places, indexes 0 to 12 and then the drawn tile. From no
    // choice, key 1 takes index 0; key -1 then wraps back to the drawn tile and the next -1 goes
    // on to index 12.
    dealAndDraw(39);
    MidDirMahjong* pDrawn = mid()->getDrawnMj();
    EXPECT_FALSE(mid()->playChosenByKey()) << "nothing is chosen yet";
    // Each step: the key's direction, then the tile that stands raised alone.
    const std::vector<std::pair<int, MidDirMahjong*>> steps = {
        {1, hand(0)}, {-1, pDrawn}, {-1, hand(12)}, {1, pDrawn}, {1, hand(0)}, {1, hand(1)}};
    int nClicks = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(mid()->chooseByKey(step.first));
        // Each successful choice makes exactly one click, as a tap that raises a tile does.
        EXPECT_EQ(clickSounds(), ++nClicks);
        for (MidDirMahjong* pTile : mid()->getInHandMjs())
            EXPECT_EQ(pTile->getPositionY(), pTile == step.second ? 73 : 13) << pTile->getMjValue();
        EXPECT_EQ(pDrawn->getPositionY(), pDrawn == step.second ? 73 : 13);
    }
    // Taps and keys share one choice: after a tap on index 5, key 1 goes on to 6 and lowers 5.
    tap(on(hand(5)));
    ASSERT_TRUE(mid()->chooseByKey(1));
    EXPECT_EQ(hand(5)->getPositionY(), 13);
    EXPECT_EQ(hand(6)->getPositionY(), 73);
    EXPECT_TRUE(m_vecRequests.empty()) << "choosing plays nothing";
}

TEST_F(MidHandTouchTest, TheKeyPlaysTheRaisedTileOnceAsASecondTapDoes)
{
    dealAndDraw(39);
    // The first step back from no choice raises the drawn 39, the second index 12, which is the 55
    // expected in the request.
    ASSERT_TRUE(mid()->chooseByKey(-1));
    ASSERT_TRUE(mid()->chooseByKey(-1));
    ASSERT_TRUE(mid()->playChosenByKey());
    ASSERT_EQ(requests(1007).size(), 1u);
    EXPECT_EQ(requests(1007)[0]["out_mj"].asInt(), 55);
    // Until the server confirms, neither keys nor touches pick again.
    EXPECT_FALSE(mid()->chooseByKey(1));
    EXPECT_FALSE(mid()->playChosenByKey());
    EXPECT_EQ(requests(1007).size(), 1u);
}

} // namespace

namespace {

// With quick opponents the next draw and its Liang Dao offer arrive while the last discard
// still flies; its landing redraws the hand from the older list, which dropped the drawn tile
// and the offered tiles' marks and left no tile to pick.
TEST_F(MidHandTouchTest, ALiangDaoPickBegunDuringTheFlightSurvivesTheLanding)
{
    dealAndDraw(39);
    tap(on(hand(3)));
    tap(on(hand(3))); // 34
    confirm(34, SeatState{{}, without(kHand, 34, 39), {34}, {}});
    engine::EngineTestEnv::step(5);
    // The next draw arrives five frames after the confirmation, while the 34 is still flying.
    mid()->onGetOneMj(56);
    std::vector<LiangDaoSelection> vecChoices(1);
    // One choice is offered, discarding the drawn 56, so that is the tile that must carry the
    // mark.
    vecChoices[0].pickOutMj = 56;
    mid()->playerSelectLiang(&vecChoices);
    settle();

    MidDirMahjong* pOffered = nullptr;
    // Looked up by code after the landing, so the test does not depend on the same node having
    // been kept.
    for (MidDirMahjong* pTile : mid()->getInHandMjs())
        if (pTile->getMjValue() == 56) pOffered = pTile;
    ASSERT_NE(pOffered, nullptr) << "the drawn tile stays in the hand";
    EXPECT_EQ(pOffered->getTag(), mj_liang_dao_tag);
    // Thirteen tiles after the discard plus the merged 56.
    EXPECT_EQ(mid()->getInHandMjs().size(), 14u);
    // A single tap is enough for an offered Liang Dao tile, and it sends command 1006 and not
    // 1007.
    tap(on(pOffered));
    const std::vector<Json::Value> vecSent = requests(1006);
    ASSERT_EQ(vecSent.size(), 1u);
    EXPECT_EQ(vecSent[0]["out_mj"].asInt(), 56);
}

// ---- turns the server ends or opens ---------------------------------------------------------

// The server plays for a slow seat; whatever the player was doing, its discard ends the turn.
struct ServerDiscardCase {
    const char* szName;
    int nTapsBefore; // on the first standing tile: one raises it, two play it
    // The code the server discards; in these cases it is never the 31 that the player's taps
    // touch.
    int nServerTile;
};

class MidServerDiscardTest : public MidHandTouchTest,
                             public ::testing::WithParamInterface<ServerDiscardCase> {};

TEST_P(MidServerDiscardTest, EndsTheTurnAndTheNextDrawOpensOneAsUsual)
{
    const ServerDiscardCase& c = GetParam();
    dealAndDraw(39);
    for (int n = 0; n < c.nTapsBefore; ++n) tap(on(hand(0)));
    // This is 0 after no tap or one, and 1 after two; the later checks compare with it, so they
    // hold in each case.
    const std::size_t nSent = requests(1007).size();
    std::vector<int> vecHeld = kHand;
    vecHeld.push_back(39);
    // Built from all fourteen tiles, so a 31 the player had already played is expected back in the
    // hand when the server chose another tile.
    SeatState after{{}, without(vecHeld, c.nServerTile), {c.nServerTile}, {}};
    confirm(c.nServerTile, after);
    EXPECT_EQ(mid()->getPlayOutMjs().size(), 1u) << "the server's tile flies to the discards";
    settle();
    // The server's discard must close the turn even where the player had not used it.
    EXPECT_FALSE(mid()->canPlayOut());
    expectDrawnOnce(after);
    tap(on(hand(2)));
    tap(on(hand(2)));
    EXPECT_EQ(requests(1007).size(), nSent) << "no discard out of turn";

    // A new draw opens the next turn. Index 2 is 33 in each case, as neither 34 nor 39 stands
    // before it.
    mid()->onGetOneMj(91);
    settle(0.5);
    tap(on(hand(2)));
    tap(on(hand(2)));
    ASSERT_EQ(requests(1007).size(), nSent + 1);
    EXPECT_EQ(requests(1007).back()["out_mj"].asInt(), after.hand[2]);
}

INSTANTIATE_TEST_SUITE_P(WhateverThePlayerDid, MidServerDiscardTest,
                         ::testing::Values(ServerDiscardCase{"untouched_draw", 0, 39},
                                           ServerDiscardCase{"untouched_standing", 0, 34},
                                           ServerDiscardCase{"another_raised", 1, 34},
                                           ServerDiscardCase{"another_played_draw", 2, 39},
                                           ServerDiscardCase{"another_played_standing", 2, 34}),
                         [](const auto& info) { return std::string(info.param.szName); });

// A gang's effect opens no discard: its replacement draw does.
struct GangCase {
    const char* szName;
    // Calls the handler for one kind of gang with the seat's lists as they stand afterwards.
    void (*gang)(MidMahjongManager*, SeatState&);
    int nDrawnBefore; // 0: claimed from another seat's discard
};

class MidGangTurnTest : public MidHandTouchTest, public ::testing::WithParamInterface<GangCase> {};

TEST_P(MidGangTurnTest, WaitsForTheReplacementDraw)
{
    // Three 52s are held. The fourth is either drawn, making fourteen tiles, or comes from another
    // seat, in which case nDrawnBefore is 0 and no draw is made.
    dealAndDraw(GetParam().nDrawnBefore, {31, 32, 33, 34, 35, 36, 52, 52, 52, 53, 54, 55, 56});
    // Either way the three 52s leave the hand, 13 - 3 = 10, so one expected state serves the three
    // kinds.
    SeatState after{{{52, 1}}, {31, 32, 33, 34, 35, 36, 53, 54, 55, 56}, {}, {}};
    GetParam().gang(mid(), after);
    settle(1.5); // the effect has ended
    EXPECT_FALSE(mid()->canPlayOut());
    // Two taps would play the 31 if the turn were open; the same two taps do so after the
    // replacement draw below.
    tap(on(hand(0)));
    tap(on(hand(0)));
    EXPECT_TRUE(requests(1007).empty());

    mid()->onGetOneMj(91);
    settle(0.5);
    tap(on(hand(0)));
    tap(on(hand(0)));
    ASSERT_EQ(requests(1007).size(), 1u);
    EXPECT_EQ(requests(1007)[0]["out_mj"].asInt(), 31);
}

INSTANTIATE_TEST_SUITE_P(
    EveryGang, MidGangTurnTest,
    ::testing::Values(GangCase{"fang_gang",
                               [](MidMahjongManager* p, SeatState& s) {
                                   p->onFangGang(s.forms, s.hand, s.discards, s.covered, 52);
                               },
                               0},
                      GangCase{"ming_gang",
                               [](MidMahjongManager* p, SeatState& s) {
                                   p->onMingGang(s.forms, s.hand, s.discards, s.covered, 52);
                               },
                               52},
                      GangCase{"an_gang",
                               [](MidMahjongManager* p, SeatState& s) {
                                   p->onAnGang(s.forms, s.hand, s.discards, s.covered, 52);
                               },
                               52}),
    [](const auto& info) { return std::string(info.param.szName); });

} // namespace
