#pragma once
// Who pays whom: wins and gangs. Every result sums to zero.
#include <array>

#include "rules/HandEvaluator.h"
#include "rules/Meld.h"

namespace rules {

constexpr int kSeats = 3;
using SeatScores = std::array<int, kSeats>;

int cappedRate(int nRate, int nGameType);

// nPayer is the discarder or the robbed seat; ignored for a self-drawn win.
SeatScores winPayments(int nWinner, WinKind eKind, int nPayer, int nShare);

// Paid as soon as the gang stands: an added gang 1 from each other seat, a concealed gang
// 2 from each, a gang on a discard 2 from the discarder.
SeatScores gangPayments(const Meld& gang, int nOwner);

} // namespace rules
