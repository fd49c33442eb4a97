/*
 * Tallies seen tiles by kind and derives the unseen copies, dropping invalid codes before they
 * reach the counts.
 */
#include "Hint/TableSight.h"

#include <algorithm>

void TableSight::see(int nCode, int nCopies)
{
    if (hand::isValidTile(nCode)) m_seen.add(nCode, nCopies);
}

int TableSight::seen(int nCode) const { return hand::isValidTile(nCode) ? m_seen[nCode] : 0; }

int TableSight::unseen(int nCode) const { return std::max(0, hand::kCopiesPerKind - seen(nCode)); }
