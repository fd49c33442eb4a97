#pragma once
// What each possible discard leaves of a hand of 3n+2 concealed tiles, and each possible draw of
// a hand of 3n+1, in one pass over the 21 kinds: the table entries of the untouched blocks are
// read once and reused.
#include <array>
#include <cstdint>

#include "hand/HandShape.h"

namespace hand {

constexpr int kNotHeld = 127; // in a shanten scan: the kind is not in the hand

// Per kind index: the hand's shanten after discarding that kind.
std::array<std::int8_t, kTileKinds> shantenAfterDiscards(const TileCounts& concealed,
                                                         int nFixedSets);

constexpr int kAllHeld = 127; // in a draw scan: the hand holds every copy of the kind

// Per kind index: the shanten of a hand of 3n+1 concealed tiles after drawing that kind, the
// same way (the bots' count of useful tiles).
std::array<std::int8_t, kTileKinds> shantenAfterDraws(const TileCounts& concealed, int nFixedSets);

// Per kind index: the waits after discarding that kind (0 for a kind not held).
std::array<TileMask, kTileKinds>
waitsAfterDiscards(const TileCounts& concealed, const TileCounts& ownedElsewhere, int nFixedSets);

} // namespace hand
