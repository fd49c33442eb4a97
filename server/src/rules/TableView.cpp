/*
 * Counts the tiles one seat can see, derives how many copies of each kind are still to come, and
 * scores hands against that remainder. The view is a snapshot: the counting methods read only what
 * of() stored, so it must be built anew after the table changes.
 */
#include "rules/TableView.h"

#include "rules/HandShape.h"

namespace rules {

TableView TableView::of(const Round& round, int nSeat)
{
    const SeatState& me = round.seat(nSeat);
    TableView view;
    view.concealed = TileCounts(me.vecHand);
    view.ownedElsewhere = tilesOutsideHand(me.vecMelds, me.vecCovered);
    view.nFixedSets = static_cast<int>(me.vecMelds.size() + me.vecCovered.size());
    TileCounts seen = view.concealed;
    for (Tile tile : allTileKinds()) seen.add(tile, view.ownedElsewhere[tile]);
    for (int s = 0; s < kSeats; ++s) {
        if (s == nSeat) continue;
        const SeatState& other = round.seat(s);
        for (Tile tile : other.vecDiscards) seen.add(tile);
        for (const Meld& meld : other.vecMelds) seen.add(meld.nTile, meld.size());
        if (!other.bLiangDao) continue;
        view.bOpponentDown = true;
        for (Tile tile : other.vecHand) seen.add(tile);
        for (Tile tile : round.waits(s)) view.danger.add(tile);
    }
    for (Tile tile : me.vecDiscards) seen.add(tile);
    // The floor at zero keeps a kind that was counted more often than it has copies from lowering
    // the sums taken over unseen.
    for (Tile tile : allTileKinds())
        view.unseen.add(tile, std::max(0, kCopiesPerKind - seen[tile]));
    return view;
}

int TableView::usefulTiles(const TileCounts& hand) const
{
    const int nNow = shanten(hand, nFixedSets);
    if (nNow == 0) return liveWaits(hand);
    int nUseful = 0;
    // One call gives the shanten number after drawing each kind, in tile index order; a kind that
    // lowers it adds all its unseen copies.
    const auto arrAfter = hand::shantenAfterDraws(hand, nFixedSets);
    for (int i = 0; i < kTileKinds; ++i)
        if (arrAfter[i] < nNow) nUseful += unseen.at(i);
    return nUseful;
}

int TableView::liveWaits(const TileCounts& hand) const
{
    int nLive = 0;
    for (Tile tile : waitingTiles(hand, ownedElsewhere, nFixedSets)) nLive += unseen[tile];
    return nLive;
}

int TableView::liveDanger() const
{
    int nLive = 0;
    // A kind counts once however many opponents wait on it: danger 2 with 3 copies unseen adds 3,
    // not 6.
    for (Tile tile : allTileKinds())
        if (danger[tile] > 0) nLive += unseen[tile];
    return nLive;
}

} // namespace rules
