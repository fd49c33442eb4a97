/*
 * Decides what a winning hand is worth: which named types it earns and the product of their
 * multipliers. evaluateWin leaves early when the tiles form no winning shape, then collects the
 * types that hold however the tiles are read, and builds one candidate set per reading, as seven
 * pairs or as sets and a pair. The candidate with the highest product is returned. Grouping is
 * judged on the concealed tiles, while suit and honour checks count melds and covered triplets
 * too.
 */
#include "rules/HandEvaluator.h"

#include <algorithm>

#include "rules/HandShape.h"

namespace rules {

namespace {

constexpr std::array<Tile, 3> kHonours = {71, 81, 91};

int fixedSets(const WinSituation& s)
{
    return static_cast<int>(s.vecMelds.size() + s.vecCovered.size());
}

TileCounts allTiles(const WinSituation& s, const TileCounts& concealed)
{
    // A gang adds four tiles here and a covered triplet three, so a winning hand with one gang
    // totals 15, not 14.
    TileCounts all = tilesOutsideHand(s.vecMelds, s.vecCovered);
    for (int i = 0; i < kTileKinds; ++i) all.add(tileAt(i), concealed.at(i));
    return all;
}

bool isOneSuit(const TileCounts& all)
{
    int nSuit = 0;
    for (int i = 0; i < kTileKinds; ++i) {
        if (all.at(i) == 0) continue;
        Tile tile = tileAt(i);
        // nSuit is 0 until the first tile is met; after that a tile of another suit ends the
        // check, as an honour does at once.
        if (isHonour(tile) || (nSuit != 0 && suitOf(tile) != nSuit)) return false;
        nSuit = suitOf(tile);
    }
    return true;
}

// Situation-only types: how and when the winning tile came.
void addCircumstances(const WinSituation& s, HandTypeSet& types)
{
    bool bSelf = s.eKind == WinKind::SelfDrawn;
    bool bDiscard = s.eKind == WinKind::Discard;
    // The situation carries its flags whatever the kind of win, so each flag is tested together
    // with the kind it belongs to.
    types.set(static_cast<int>(HandType::GangKai), bSelf && s.bReplacementDraw);
    types.set(static_cast<int>(HandType::GangShangPao), bDiscard && s.bDiscardAfterGang);
    types.set(static_cast<int>(HandType::QiangGangHu), s.eKind == WinKind::RobbedGang);
    types.set(static_cast<int>(HandType::HaiDiLaoYue), bSelf && s.bLastTile);
    types.set(static_cast<int>(HandType::HaiDiPao), bDiscard && s.bLastTile);
}

HandTypeSet sevenPairsTypes(const TileCounts& concealed)
{
    HandTypeSet types;
    bool bFour = false;
    for (int i = 0; i < kTileKinds; ++i) bFour = bFour || concealed.at(i) == 4;
    types.set(static_cast<int>(bFour ? HandType::HaoHuaQiDui : HandType::QiDui));
    return types;
}

// Types of a standard hand that do not depend on how its tiles are grouped.
HandTypeSet standardCountTypes(const WinSituation& s, const TileCounts& concealed,
                               const TileCounts& all)
{
    HandTypeSet types;
    int nDragonSets = 0;
    int nDragonPairs = 0;
    for (Tile tile : kHonours) {
        // A gang counts as a set because the test is >= 3. Two such sets and one pair give
        // XiaoSanYuan, three sets give DaSanYuan, never both.
        nDragonSets += all[tile] >= 3;
        nDragonPairs += all[tile] == 2;
    }
    types.set(static_cast<int>(HandType::DaSanYuan), nDragonSets == 3);
    types.set(static_cast<int>(HandType::XiaoSanYuan), nDragonSets == 2 && nDragonPairs == 1);
    bool bMing = false;
    for (const Meld& meld : s.vecMelds)
        bMing = bMing || (meld.eKind == MeldKind::Peng && concealed[meld.nTile] > 0);
    types.set(static_cast<int>(HandType::MingSiGui), bMing);
    bool bAng = false;
    for (Tile tile : allTileKinds()) bAng = bAng || concealed[tile] == 4;
    // A covered triplet is no longer among the concealed tiles, so a single standing tile of that
    // kind is its fourth.
    for (Tile tile : s.vecCovered) bAng = bAng || concealed[tile] == 1;
    types.set(static_cast<int>(HandType::AngSiGui), bAng);
    // Two concealed tiles, the winning one included, mean that all four sets are melded or
    // covered.
    types.set(static_cast<int>(HandType::ShouZhuaYi), concealed.total() == 2);
    return types;
}

HandTypeSet groupingTypes(const WinSituation& s, const Decomposition& d)
{
    HandTypeSet types;
    // Melds and covered triplets are of one kind each, so only concealed runs can rule this type
    // out.
    types.set(static_cast<int>(HandType::PengPengHu), d.vecSequences.empty());
    bool bTessaly = false;
    // Runs are stored by their lowest tile, so winning on the 5 inside 4-5-6 means a run that
    // starts at nWinTile - 1.
    if (!isHonour(s.nWinTile) && rankOf(s.nWinTile) == 5)
        for (Tile low : d.vecSequences) bTessaly = bTessaly || low == s.nWinTile - 1;
    types.set(static_cast<int>(HandType::Tessaly), bTessaly);
    return types;
}

} // namespace

HandValue evaluateWin(const WinSituation& s)
{
    TileCounts concealed(s.vecConcealed);
    int nFixed = fixedSets(s);
    HandValue value;
    if (!isWinningShape(concealed, nFixed)) return value;
    TileCounts all = allTiles(s, concealed);
    HandTypeSet common;
    addCircumstances(s, common);
    common.set(static_cast<int>(HandType::QingYiSe), isOneSuit(all));

    // Several readings may fit; the winner gets the most valuable one.
    std::vector<HandTypeSet> vecReadings;
    // Tiles like 11223344556677 are seven pairs and also split into 123 123 456 456 77, so both
    // readings compete.
    if (isSevenPairs(concealed, nFixed)) vecReadings.push_back(common | sevenPairsTypes(concealed));
    HandTypeSet counted = common | standardCountTypes(s, concealed, all);
    for (const Decomposition& d : decompositions(concealed, nFixed))
        vecReadings.push_back(counted | groupingTypes(s, d));

    value.bWin = true;
    for (const HandTypeSet& types : vecReadings) {
        int nRate = multiplierOf(types) * (s.bLiangDao ? kLiangDaoMultiplier : 1);
        // A plain win has the product 1, which beats the initial 0; of equal readings the first
        // one stays.
        if (nRate > value.nRate) {
            value.nRate = nRate;
            value.types = types;
        }
    }
    return value;
}

} // namespace rules
