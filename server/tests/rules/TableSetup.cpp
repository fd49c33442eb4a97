/*
 * Turns chosen hands and draws into a full wall, starts a round on it, and counts a round's tiles
 * back. The wall lists tiles in dealing order, so the hands come out as written only while Round
 * deals in this same order.
 */
#include "TableSetup.h"

#include <sstream>
#include <stdexcept>

namespace rules::test {

std::vector<Tile> tiles(const char* pText)
{
    std::istringstream in(pText);
    std::vector<Tile> vec;
    for (Tile tile; in >> tile;) vec.push_back(tile);
    return vec;
}

Wall TableSetup::wall() const
{
    // One tile per seat and turn, banker first: with banker 2 of three seats the order is 2, 0, 1.
    // A hand with under 13 tiles makes at() throw.
    std::vector<Tile> vecOrder;
    for (int n = 0; n < 13; ++n)
        for (int k = 0; k < kSeats; ++k) vecOrder.push_back(arrHands[(nBanker + k) % kSeats].at(n));
    vecOrder.push_back(arrHands[nBanker].at(13));
    vecOrder.insert(vecOrder.end(), vecDraws.begin(), vecDraws.end());
    TileCounts used(vecOrder);
    for (Tile tile : allTileKinds()) {
        if (used[tile] > kCopiesPerKind)
            throw std::logic_error("more than four of a tile in a set-up");
        // Tops each kind up to four: a kind used three times adds one more.
        vecOrder.insert(vecOrder.end(), kCopiesPerKind - used[tile], tile);
    }
    return Wall::fromTiles(vecOrder);
}

Round TableSetup::startedRound() const
{
    Round round(RoundConfig{nGameType, nBanker, 0}, wall());
    round.start();
    return round;
}

TileCounts census(const Round& round)
{
    TileCounts counts(round.wallTiles());
    for (int s = 0; s < kSeats; ++s) {
        const SeatState& seat = round.seat(s);
        for (Tile tile : seat.vecHand) counts.add(tile);
        for (Tile tile : seat.vecDiscards) counts.add(tile);
        for (const Meld& meld : seat.vecMelds) counts.add(meld.nTile, meld.size());
        // Each covered entry names a kind and stands for three tiles.
        for (Tile tile : seat.vecCovered) counts.add(tile, 3);
    }
    // An added gang waiting for robbing answers: its tile is in neither hand nor meld yet.
    if (round.phase() == Phase::RobWindow) counts.add(round.pendingTile());
    return counts;
}

} // namespace rules::test
