/*
 * Turns a win or a gang into score changes per seat. Both payment functions take each amount from
 * the payer and give it to the receiver in the same loop pass, which keeps the sum at zero
 * whatever the amount.
 */
#include "rules/Scoring.h"

#include <algorithm>

namespace rules {

int cappedRate(int nRate, int nGameType) { return std::min(nRate, rateCap(nGameType)); }

SeatScores winPayments(int nWinner, WinKind eKind, int nPayer, int nShare)
{
    SeatScores arr{};
    for (int s = 0; s < kSeats; ++s) {
        if (s == nWinner) continue;
        // The self-drawn case: with nShare 4 both others pay 4 and the winner gets 8. The tests
        // below narrow it to nPayer alone, who pays 4 for a discard and 8 for a robbed gang.
        int nPaid = nShare;
        if (eKind == WinKind::Discard) nPaid = (s == nPayer) ? nShare : 0;
        // The robbed seat pays the shares of both others, as if the tile had been self-drawn.
        if (eKind == WinKind::RobbedGang) nPaid = (s == nPayer) ? nShare * (kSeats - 1) : 0;
        arr[s] -= nPaid;
        arr[nWinner] += nPaid;
    }
    return arr;
}

SeatScores gangPayments(const Meld& gang, int nOwner)
{
    SeatScores arr{};
    for (int s = 0; s < kSeats; ++s) {
        if (s == nOwner) continue;
        int nPaid = 0;
        if (gang.eKind == MeldKind::AddedGang) nPaid = 1;
        if (gang.eKind == MeldKind::ConcealedGang) nPaid = 2;
        if (gang.eKind == MeldKind::DiscardGang && s == gang.nFromSeat) nPaid = 2;
        arr[s] -= nPaid;
        arr[nOwner] += nPaid;
    }
    return arr;
}

} // namespace rules
