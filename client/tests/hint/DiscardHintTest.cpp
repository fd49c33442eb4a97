// The discard advice against a brute-force count: every kind tried on the hand left by the
// recursive search, every unseen copy counted from the list of tiles the player sees.
#include "Hint/DiscardHint.h"

#include "hand/RecursiveShape.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One table as the player sees it. The hand holds fourteen tiles less three for each fixed set:
// fourteen without melds, eleven beside the single meld 57 57 57.
struct Position {
    const char* pName;
    std::vector<int> vecHand;
    std::vector<int> vecMelds; // own meld tiles
    int nFixedSets;
    std::vector<int> vecOnTable; // discards and the other seats' melds and laid-down tiles
    // These tiles have to be listed in vecOnTable as well, because the visible copies are counted
    // from the hand, the melds and vecOnTable only.
    std::vector<LaidDownHand> vecLaidDown;
};

HintPosition hintPosition(const Position& p)
{
    HintPosition position;
    position.vecHand = p.vecHand;
    position.vecMeldTiles = p.vecMelds;
    position.nFixedSets = p.nFixedSets;
    // The same three lists that copiesIn counts, so the code under test and the brute-force count
    // start from the same visible tiles.
    for (const auto* pList : {&p.vecHand, &p.vecMelds, &p.vecOnTable})
        for (int nCode : *pList) position.sight.see(nCode);
    position.vecLaidDown = p.vecLaidDown;
    return position;
}

int copiesIn(const Position& p, int nCode)
{
    int n = 0;
    for (const auto* pList : {&p.vecHand, &p.vecMelds, &p.vecOnTable})
        n += static_cast<int>(std::count(pList->begin(), pList->end(), nCode));
    return n;
}

// What a player with pen and paper finds for one discard.
DiscardAdvice bruteForce(const Position& p, int nDiscard)
{
    DiscardAdvice advice;
    advice.nDiscard = nDiscard;
    std::vector<int> vecRest = p.vecHand;
    // The discard must be in the hand: erasing at the end iterator is undefined. The callers take
    // their kinds from the hand itself, and only one copy is removed.
    vecRest.erase(std::find(vecRest.begin(), vecRest.end(), nDiscard));
    const hand::TileCounts rest(vecRest);
    advice.nShanten = hand::recursive::shanten(rest, p.nFixedSets);
    for (hand::Tile kind : hand::allTileKinds()) {
        // A kind of which the player keeps four in hand and melds is skipped, since no fifth tile
        // exists. Copies on the table do not count here: a wait whose copies all lie there stays
        // in the list with zero unseen.
        const int nHeld =
            rest[kind] + static_cast<int>(std::count(p.vecMelds.begin(), p.vecMelds.end(), kind));
        if (nHeld >= 4) continue;
        hand::TileCounts more = rest;
        more.add(kind);
        // For a ready hand a tile is useful when it completes the winning shape; otherwise it must
        // bring the hand at least one step closer.
        const bool bUseful = advice.nShanten == 0
            ? hand::recursive::isWinningShape(more, p.nFixedSets)
            : hand::recursive::shanten(more, p.nFixedSets) < advice.nShanten;
        if (!bUseful) continue;
        // Counts the whole hand, including the tile being discarded, because the player has seen
        // that one too. In the second position, discarding 81 waits on 34 and 37: one 34 and two
        // 37 lie on the table, which leaves 3 and 2, so nUnseen is 5.
        const int nUnseen = std::max(0, 4 - copiesIn(p, kind));
        advice.vecTiles.push_back({kind, nUnseen});
        advice.nUnseen += nUnseen;
    }
    // Adds the discard to each laid-down hand in turn; one opponent who wins on it is enough to
    // set the flag.
    for (const LaidDownHand& laid : p.vecLaidDown) {
        hand::TileCounts standing(laid.vecStanding);
        standing.add(nDiscard);
        advice.bDealsIn |= hand::recursive::isWinningShape(standing, laid.nFixedSets);
    }
    return advice;
}

// FixedPointsOfThePositions picks entries 0, 2 and 6 by index, so a new position belongs at the
// end of the list.
const std::vector<Position>& positions()
{
    static const std::vector<Position> s_positions = {
        {"ready, a lone wait partly on the table",
         {31, 32, 33, 34, 35, 36, 52, 53, 54, 57, 58, 59, 71, 91},
         {},
         0,
         {71, 71, 35, 91},
         {}},
        {"ready with a meld, two-sided wait",
         {31, 32, 33, 52, 53, 54, 71, 71, 35, 36, 81},
         {57, 57, 57},
         1,
         {34, 37, 37, 81},
         {}},
        {"the waits' copies all visible",
         {31, 32, 33, 52, 53, 54, 57, 58, 59, 71, 71, 35, 36, 81},
         {},
         0,
         {34, 34, 34, 34, 37, 37, 37, 37},
         {}},
        {"one away", {31, 32, 33, 35, 37, 52, 53, 54, 57, 59, 81, 81, 91, 38}, {}, 0, {36}, {}},
        {"two away",
         {31, 34, 37, 52, 55, 58, 71, 81, 91, 33, 36, 39, 53, 57},
         {},
         0,
         {32, 32, 54},
         {}},
        {"seven pairs near",
         {31, 31, 35, 35, 52, 52, 58, 58, 71, 71, 91, 36, 39, 57},
         {},
         0,
         {},
         {}},
        {"a laid-down opponent waits on two of the hand's tiles",
         {31, 32, 33, 34, 35, 36, 52, 53, 54, 54, 57, 58, 59, 91},
         {},
         0,
         {52, 53, 71, 71, 81, 81, 81, 55},
         {{{52, 53, 71, 71}, {81, 81, 81}, 3}}},
    };
    return s_positions;
}

TEST(DiscardHintTest, EachDiscardsAdviceMatchesTheBruteForceCount)
{
    for (const Position& p : positions()) {
        SCOPED_TRACE(p.pName);
        const DiscardHint hint = DiscardHint::compute(hintPosition(p));
        std::vector<int> vecKinds = p.vecHand;
        std::sort(vecKinds.begin(), vecKinds.end());
        // Advice is given once per kind, however many copies the hand holds: the hand with five
        // pairs and four single tiles has nine entries.
        vecKinds.erase(std::unique(vecKinds.begin(), vecKinds.end()), vecKinds.end());
        ASSERT_EQ(hint.all().size(), vecKinds.size());
        // Start values beyond the real range, so the first kind replaces both. The best discard
        // has to be known over the whole hand before the second loop can judge any single one.
        int nBestShanten = 99, nMostUnseen = -1;
        for (int nKind : vecKinds) {
            const DiscardAdvice expected = bruteForce(p, nKind);
            // A lower step count discards the unseen total gathered so far, because totals are
            // compared only between discards that leave the hand equally close.
            if (expected.nShanten < nBestShanten)
                nBestShanten = expected.nShanten, nMostUnseen = -1;
            if (expected.nShanten == nBestShanten)
                nMostUnseen = std::max(nMostUnseen, expected.nUnseen);
        }
        for (int nKind : vecKinds) {
            SCOPED_TRACE(nKind);
            const DiscardAdvice expected = bruteForce(p, nKind);
            const DiscardAdvice* pGot = hint.advice(nKind);
            ASSERT_NE(pGot, nullptr);
            EXPECT_EQ(pGot->nShanten, expected.nShanten);
            // Compares order as well as content, so the hint must list its tiles in the order of
            // hand::allTileKinds.
            EXPECT_EQ(pGot->vecTiles, expected.vecTiles);
            EXPECT_EQ(pGot->nUnseen, expected.nUnseen);
            EXPECT_EQ(pGot->bDealsIn, expected.bDealsIn);
            // In the first position both 71 and 91 leave the hand ready. Discarding 71 leaves two
            // unseen 91, discarding 91 leaves one unseen 71, so only the latter of these two is
            // marked.
            EXPECT_EQ(pGot->bBetterElsewhere,
                      expected.nShanten > nBestShanten || expected.nUnseen < nMostUnseen);
        }
    }
}

TEST(DiscardHintTest, FixedPointsOfThePositions)
{
    // Ready by giving up 91: the lone 71 has one copy left unseen.
    const DiscardHint ready = DiscardHint::compute(hintPosition(positions()[0]));
    // The expected values here are written out by hand, so an error shared by the hint and
    // bruteForce would still show.
    ASSERT_NE(ready.advice(91), nullptr);
    EXPECT_EQ(ready.advice(91)->vecTiles, (std::vector<UsefulTile>{{71, 1}}));
    // Every copy of both waits is on the table: still ready, nothing left to draw.
    const DiscardHint seen = DiscardHint::compute(hintPosition(positions()[2]));
    // Giving up 81 leaves 35 36 open on both sides. Four 34 and four 37 are on the table, so each
    // wait has 4 - 4 = 0 copies and still has to be listed.
    EXPECT_EQ(seen.advice(81)->vecTiles, (std::vector<UsefulTile>{{34, 0}, {37, 0}}));
    EXPECT_EQ(seen.advice(81)->nShanten, 0);
    // The laid-down hand 52 53 71 71 wins on 51 and 54.
    const DiscardHint laid = DiscardHint::compute(hintPosition(positions()[6]));
    EXPECT_TRUE(laid.advice(54)->bDealsIn);
    EXPECT_FALSE(laid.advice(91)->bDealsIn);
}

TEST(DiscardHintTest, AHandNotAboutToDiscardGetsNoAdvice)
{
    // Thirteen tiles are one short of a discard, and a back (-1) makes a hand of fourteen
    // unreadable. Each case must end in an empty list of advice.
    const struct {
        const char* pName;
        std::vector<int> vecHand;
    } cases[] = {
        {"thirteen tiles", {31, 32, 33, 34, 35, 36, 52, 53, 54, 57, 58, 59, 71}},
        {"a back among them", {31, 32, 33, 34, 35, 36, 52, 53, 54, 57, 58, 59, 71, -1}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        HintPosition position;
        position.vecHand = c.vecHand;
        EXPECT_TRUE(DiscardHint::compute(position).all().empty()) << c.pName;
    }
}

} // namespace
