#include "rules/Bot.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "rules/HandShape.h"

namespace rules {

namespace {

struct View {
    TileCounts concealed;
    int nFixedSets;
};

View viewOf(const SeatState& seat) {
    return {TileCounts(seat.vecHand), static_cast<int>(seat.vecMelds.size() + seat.vecCovered.size())};
}

// How well a tile fits with its neighbours: kept tiles score high, the discard scores low.
int connection(const TileCounts& counts, Tile tile) {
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

// The discard from a hand of 3n+2 tiles that leaves it closest to ready.
Choice bestDiscard(const View& view) {
    Choice best;
    int nBestConnection = INT_MAX;
    for (Tile tile : allTileKinds()) {
        if (view.concealed[tile] == 0) continue;
        TileCounts rest = view.concealed;
        rest.remove(tile);
        int n = shanten(rest, view.nFixedSets);
        int c = connection(view.concealed, tile);
        if (n < best.nShanten || (n == best.nShanten && c < nBestConnection)) {
            best = {tile, n};
            nBestConnection = c;
        }
    }
    return best;
}

const LiangDaoChoice& widestWait(const SeatState& seat, const std::vector<LiangDaoChoice>& vecChoices) {
    const LiangDaoChoice* pBest = &vecChoices.front();
    std::size_t nBest = 0;
    TileCounts elsewhere = tilesOutsideHand(seat.vecMelds, seat.vecCovered);
    for (const LiangDaoChoice& choice : vecChoices) {
        View view = viewOf(seat);
        view.concealed.remove(choice.nPickOut);
        std::size_t n = waitingTiles(view.concealed, elsewhere, view.nFixedSets).size();
        if (n > nBest) {
            nBest = n;
            pBest = &choice;
        }
    }
    return *pBest;
}

Action make(ActionKind eKind, int nSeat, Tile nTile = kNoTile) { return {eKind, nSeat, nTile, {}}; }

// A gang that keeps the hand as close to ready as the best discard would.
std::optional<Action> worthwhileGang(const View& view, const Offer& offer, int nSeat, int nDiscardShanten) {
    for (Tile tile : offer.vecAnGang) {
        TileCounts rest = view.concealed;
        rest.remove(tile, kCopiesPerKind);
        if (shanten(rest, view.nFixedSets + 1) <= nDiscardShanten) return make(ActionKind::AnGang, nSeat, tile);
    }
    if (offer.bMingGang) {
        TileCounts rest = view.concealed;
        rest.remove(offer.nTile);
        if (shanten(rest, view.nFixedSets) <= nDiscardShanten) return make(ActionKind::MingGang, nSeat, offer.nTile);
    }
    return std::nullopt;
}

std::optional<Action> onTurn(const SeatState& seat, const Offer& offer, int nSeat) {
    if (offer.bZiMoHu) return make(ActionKind::ZiMoHu, nSeat);
    if (seat.bLiangDao) return make(ActionKind::Pass, nSeat);
    View view = viewOf(seat);
    Choice discard = bestDiscard(view);
    // Gang first: a laid-open hand may no longer gang.
    if (std::optional<Action> gang = worthwhileGang(view, offer, nSeat, discard.nShanten)) return gang;
    if (offer.bLiangDao) {
        const LiangDaoChoice& choice = widestWait(seat, offer.vecLiangDao);
        return Action{ActionKind::LiangDao, nSeat, choice.nPickOut, choice.vecCover};
    }
    return make(ActionKind::Discard, nSeat, discard.nTile);
}

std::optional<Action> onDiscard(const SeatState& seat, const Offer& offer, int nSeat) {
    if (offer.bFangPaoHu) return make(ActionKind::Hu, nSeat);
    View view = viewOf(seat);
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

}  // namespace

std::optional<Action> Bot::decide(const Round& round, int nSeat) {
    std::vector<int> vecAwaited = round.awaitedSeats();
    if (std::find(vecAwaited.begin(), vecAwaited.end(), nSeat) == vecAwaited.end()) return std::nullopt;
    Offer offer = round.offer(nSeat);
    const SeatState& seat = round.seat(nSeat);
    switch (offer.eKind) {
        case OfferKind::AfterDraw:
        case OfferKind::AfterPeng: return onTurn(seat, offer, nSeat);
        case OfferKind::OnDiscard: return onDiscard(seat, offer, nSeat);
        case OfferKind::RobGang: return make(ActionKind::QiangGangHu, nSeat);
        case OfferKind::None: break;
    }
    return make(ActionKind::Pass, nSeat);
}

}  // namespace rules
