/*
 * Tries each kind of tile in a hand about to discard and rates what is left without it. compute
 * checks the hand, merges the waits of the laid-down opponents into one mask, calls adviseOn for
 * each kind held, and only then compares the entries with one another. keepsMore is the one
 * ranking behind both bBetterElsewhere and best; dealing in is flagged but does not change the
 * ranking.
 */
#include "Hint/DiscardHint.h"

#include "hand/HandShape.h"

#include <algorithm>

namespace {

constexpr std::size_t kMostStandingTiles = 14;

bool isDiscardingHand(const std::vector<int>& vecHand)
{
    // Sizes 2, 5, 8, 11 and 14 pass; an empty hand fails, since 0 % 3 is 0. Codes are checked here
    // because compute builds its TileCounts from them unfiltered.
    return vecHand.size() % 3 == 2 && vecHand.size() <= kMostStandingTiles &&
        std::all_of(vecHand.begin(), vecHand.end(), hand::isValidTile);
}

hand::TileMask opponentsWaits(const std::vector<LaidDownHand>& vecLaidDown)
{
    hand::TileMask nWaits = 0;
    for (const LaidDownHand& laid : vecLaidDown) {
        // A waiting hand has 3n+1 standing tiles. One of another size, or with a code that is no
        // tile, is passed over whole and adds no waits, whereas a bad code among the melds drops
        // only itself.
        if (!std::all_of(laid.vecStanding.begin(), laid.vecStanding.end(), hand::isValidTile) ||
            laid.vecStanding.size() % 3 != 1)
            continue;
        std::vector<int> vecElsewhere;
        for (int nCode : laid.vecMeldTiles)
            if (hand::isValidTile(nCode)) vecElsewhere.push_back(nCode);
        // The masks are or-ed together, so a set bit says that some opponent wins on the kind, not
        // which one or how many.
        nWaits |= hand::waitMask(hand::TileCounts(laid.vecStanding), hand::TileCounts(vecElsewhere),
                                 laid.nFixedSets);
    }
    return nWaits;
}

// The kinds that lower the shanten of a hand of 3n+1 tiles, leaving out kinds whose four
// copies the player holds himself.
std::vector<int> helpingKinds(const hand::TileCounts& rest, const hand::TileCounts& owned,
                              int nFixedSets, int nShanten)
{
    std::vector<int> vecKinds;
    for (hand::Tile kind : hand::allTileKinds()) {
        // The copy limit counts melds as well, while the shanten below is taken from the standing
        // tiles alone; hence two separate counts.
        if (owned[kind] >= hand::kCopiesPerKind) continue;
        hand::TileCounts more = rest;
        more.add(kind);
        if (hand::shanten(more, nFixedSets) < nShanten) vecKinds.push_back(kind);
    }
    return vecKinds;
}

DiscardAdvice adviseOn(const HintPosition& position, const hand::TileCounts& counts,
                       const hand::TileCounts& meldTiles, hand::Tile discard)
{
    DiscardAdvice advice;
    advice.nDiscard = discard;
    // Works on a copy, so each discard starts from the full hand. Only one tile goes: from a pair,
    // the other stays in rest.
    hand::TileCounts rest = counts;
    rest.remove(discard);
    advice.nShanten = hand::shanten(rest, position.nFixedSets);
    std::vector<int> vecKinds;
    // A ready hand lists the tiles that complete it. From any other hand the list holds the kinds
    // that bring it closer, with owned adding the melds for the copy limit.
    if (advice.nShanten == 0) {
        vecKinds = hand::tilesOf(hand::waitMask(rest, meldTiles, position.nFixedSets));
    } else {
        hand::TileCounts owned = rest;
        for (hand::Tile kind : meldTiles.tiles()) owned.add(kind);
        vecKinds = helpingKinds(rest, owned, position.nFixedSets, advice.nShanten);
    }
    for (int nKind : vecKinds) {
        // A kind with no unseen copy stays in the list and adds nothing to the sum: kinds with 3,
        // 1 and 0 unseen give three entries and nUnseen 4.
        advice.vecTiles.push_back({nKind, position.sight.unseen(nKind)});
        advice.nUnseen += position.sight.unseen(nKind);
    }
    return advice;
}

bool keepsMore(const DiscardAdvice& a, const DiscardAdvice& b)
{
    // Shanten decides first: 1 with 4 unseen tiles beats 2 with 20. Equal entries give false both
    // ways, which max_element needs from its comparison.
    return a.nShanten < b.nShanten || (a.nShanten == b.nShanten && a.nUnseen > b.nUnseen);
}

} // namespace

DiscardHint DiscardHint::compute(const HintPosition& position)
{
    DiscardHint hint;
    if (!isDiscardingHand(position.vecHand)) return hint;
    std::vector<int> vecMelds;
    for (int nCode : position.vecMeldTiles)
        if (hand::isValidTile(nCode)) vecMelds.push_back(nCode);
    const hand::TileCounts counts(position.vecHand), meldTiles(vecMelds);
    const hand::TileMask nDealIns = opponentsWaits(position.vecLaidDown);
    // Going through the kinds instead of the hand gives a single entry for a tile held several
    // times.
    for (hand::Tile kind : hand::allTileKinds()) {
        if (counts[kind] == 0) continue;
        hint.m_vecAdvice.push_back(adviseOn(position, counts, meldTiles, kind));
        hint.m_vecAdvice.back().bDealsIn = (nDealIns >> hand::tileIndex(kind)) & 1u;
    }
    // Needs a second pass, since an entry can be judged only once all the others exist. Comparing
    // an entry with itself does no harm because keepsMore is strict.
    for (DiscardAdvice& advice : hint.m_vecAdvice)
        advice.bBetterElsewhere =
            std::any_of(hint.m_vecAdvice.begin(), hint.m_vecAdvice.end(),
                        [&advice](const DiscardAdvice& other) { return keepsMore(other, advice); });
    return hint;
}

const DiscardAdvice* DiscardHint::best() const
{
    if (m_vecAdvice.empty()) return nullptr;
    // max_element expects a less-than, hence the swapped arguments; on a tie the earliest kind
    // wins. The pointer leads into m_vecAdvice and is good only as long as this DiscardHint lives.
    return &*std::max_element(
        m_vecAdvice.begin(), m_vecAdvice.end(),
        [](const DiscardAdvice& a, const DiscardAdvice& b) { return keepsMore(b, a); });
}

const DiscardAdvice* DiscardHint::advice(int nDiscard) const
{
    for (const DiscardAdvice& advice : m_vecAdvice)
        if (advice.nDiscard == nDiscard) return &advice;
    return nullptr;
}
