#include "rules/Bot.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

#include "rules/HandShape.h"
#include "rules/SkilledBot.h"

namespace rules {

namespace {

struct View {
    TileCounts concealed;
    int nFixedSets = 0;
    TileCounts danger; // tiles an open (Liang Dao) hand of another seat wins on
};

View viewOf(const Round& round, int nSeat)
{
    const SeatState& seat = round.seat(nSeat);
    View view{TileCounts(seat.vecHand),
              static_cast<int>(seat.vecMelds.size() + seat.vecCovered.size()),
              {}};
    for (int s = 0; s < kSeats; ++s)
        if (s != nSeat && round.seat(s).bLiangDao)
            for (Tile tile : round.waits(s)) view.danger.add(tile);
    return view;
}

// How well a tile fits with its neighbours: kept tiles score high, the discard scores low.
int connection(const TileCounts& counts, Tile tile)
{
    int nScore = 4 * (counts[tile] - 1);
    if (isHonour(tile)) return nScore;
    for (int d : {-2, -1, 1, 2}) {
        int nRank = rankOf(tile) + d;
        if (nRank >= 1 && nRank <= 9) nScore += counts[tile + d] * (3 - std::abs(d));
    }
    return nScore + (rankOf(tile) == 1 || rankOf(tile) == 9 ? 0 : 1);
}

struct Choice {
    Tile nTile = kNoTile;
    int nShanten = INT_MAX;
};

// The discard from a hand of 3n+2 tiles: never one an open hand wins on while another tile
// will do, then the one that leaves the hand closest to ready, then the loneliest tile.
Choice bestDiscard(const View& view)
{
    Choice best;
    std::tuple<bool, int, int> bestKey{true, INT_MAX, INT_MAX};
    const auto arrShanten = hand::shantenAfterDiscards(view.concealed, view.nFixedSets);
    for (Tile tile : allTileKinds()) {
        if (view.concealed[tile] == 0) continue;
        int n = arrShanten[tileIndex(tile)];
        std::tuple<bool, int, int> key{view.danger[tile] > 0, n, connection(view.concealed, tile)};
        if (best.nTile == kNoTile || key < bestKey) {
            best = {tile, n};
            bestKey = key;
        }
    }
    return best;
}

// The safe Liang Dao discard with the most waits; null when every choice feeds an open hand.
const LiangDaoChoice* widestSafeWait(const SeatState& seat, const View& view,
                                     const std::vector<LiangDaoChoice>& vecChoices)
{
    const LiangDaoChoice* pBest = nullptr;
    std::size_t nBest = 0;
    TileCounts elsewhere = tilesOutsideHand(seat.vecMelds, seat.vecCovered);
    for (const LiangDaoChoice& choice : vecChoices) {
        if (view.danger[choice.nPickOut] > 0) continue;
        TileCounts rest = view.concealed;
        rest.remove(choice.nPickOut);
        std::size_t n = waitingTiles(rest, elsewhere, view.nFixedSets).size();
        if (pBest == nullptr || n > nBest) {
            nBest = n;
            pBest = &choice;
        }
    }
    return pBest;
}

Action make(ActionKind eKind, int nSeat, Tile nTile = kNoTile) { return {eKind, nSeat, nTile, {}}; }

// A gang that keeps the hand as close to ready as the best discard would.
std::optional<Action> worthwhileGang(const View& view, const Offer& offer, int nSeat,
                                     int nDiscardShanten)
{
    for (Tile tile : offer.vecAnGang) {
        TileCounts rest = view.concealed;
        rest.remove(tile, kCopiesPerKind);
        if (shanten(rest, view.nFixedSets + 1) <= nDiscardShanten)
            return make(ActionKind::AnGang, nSeat, tile);
    }
    if (offer.bMingGang) {
        TileCounts rest = view.concealed;
        rest.remove(offer.nTile);
        if (shanten(rest, view.nFixedSets) <= nDiscardShanten)
            return make(ActionKind::MingGang, nSeat, offer.nTile);
    }
    return std::nullopt;
}

std::optional<Action> onTurn(const SeatState& seat, const View& view, const Offer& offer, int nSeat)
{
    if (offer.bZiMoHu) return make(ActionKind::ZiMoHu, nSeat);
    if (seat.bLiangDao) return make(ActionKind::Pass, nSeat);
    Choice discard = bestDiscard(view);
    // Gang first: a laid-open hand may no longer gang.
    if (std::optional<Action> gang = worthwhileGang(view, offer, nSeat, discard.nShanten))
        return gang;
    if (offer.bLiangDao) {
        if (const LiangDaoChoice* pChoice = widestSafeWait(seat, view, offer.vecLiangDao))
            return Action{ActionKind::LiangDao, nSeat, pChoice->nPickOut, pChoice->vecCover};
    }
    return make(ActionKind::Discard, nSeat, discard.nTile);
}

std::optional<Action> onDiscard(const View& view, const Offer& offer, int nSeat)
{
    if (offer.bFangPaoHu) return make(ActionKind::Hu, nSeat);
    int nNow = shanten(view.concealed, view.nFixedSets);
    Tile tile = offer.nTile;
    if (offer.bFangGang) {
        TileCounts rest = view.concealed;
        rest.remove(tile, 3);
        if (shanten(rest, view.nFixedSets + 1) <= nNow) return make(ActionKind::FangGang, nSeat);
    }
    if (offer.bPeng) {
        View after = view;
        after.concealed.remove(tile, 2);
        ++after.nFixedSets;
        if (bestDiscard(after).nShanten <= nNow) return make(ActionKind::Peng, nSeat);
    }
    return make(ActionKind::Pass, nSeat);
}

} // namespace

std::optional<Action> Bot::decide(const Round& round, int nSeat, BotLevel eLevel)
{
    if (eLevel != BotLevel::Easy) return SkilledBot::decide(round, nSeat, eLevel);
    std::vector<int> vecAwaited = round.awaitedSeats();
    if (std::find(vecAwaited.begin(), vecAwaited.end(), nSeat) == vecAwaited.end())
        return std::nullopt;
    const Offer& offer = round.offer(nSeat);
    View view = viewOf(round, nSeat);
    switch (offer.eKind) {
    case OfferKind::AfterDraw:
    case OfferKind::AfterPeng:
        return onTurn(round.seat(nSeat), view, offer, nSeat);
    case OfferKind::OnDiscard:
        return onDiscard(view, offer, nSeat);
    case OfferKind::RobGang:
        return make(ActionKind::QiangGangHu, nSeat);
    case OfferKind::None:
        break;
    }
    return make(ActionKind::Pass, nSeat);
}

} // namespace rules
