// The bot levels against each other: 3 000 seeded rounds, each deal played once in every order
// of the three levels over the seats (500 deals x 6 orders). The tournament prints, per level,
// points per round with a 95 % interval, win rate, deal-ins into a laid-down hand's waits and
// the time of one decision (mean, 99th percentile, worst), and hard's lead over easy per round with its
// interval (paired by round). BM_Decide times one decision of each level on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rules/Bot.h"

namespace {

using rules::BotLevel;

constexpr int kDeals = 500;
constexpr int kLevels = 3;
constexpr BotLevel kAllLevels[kLevels] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

struct Sample {
    double dSum = 0, dSquares = 0;
    int n = 0;
    void add(double d)
    {
        dSum += d;
        dSquares += d * d;
        ++n;
    }
    double mean() const { return n ? dSum / n : 0; }
    double halfInterval() const
    {
        if (n < 2) return 0;
        double dVar = (dSquares - dSum * dSum / n) / (n - 1);
        return 1.96 * std::sqrt(std::max(0.0, dVar) / n);
    }
};

struct LevelStats {
    Sample points;
    int nWins = 0;
    int nDealIns = 0;       // discards a laid-down hand won on
    int nForcedDealIns = 0; // of them: laid down itself, or every tile held was a wait
    std::vector<double> vecDecisionNs;
    double meanNs() const
    {
        double d = 0;
        for (double x : vecDecisionNs) d += x;
        return vecDecisionNs.empty() ? 0 : d / double(vecDecisionNs.size());
    }
    // The q-quantile of the decision times (sorts them).
    double quantileNs(double q)
    {
        if (vecDecisionNs.empty()) return 0;
        std::sort(vecDecisionNs.begin(), vecDecisionNs.end());
        return vecDecisionNs[std::size_t(q * double(vecDecisionNs.size() - 1))];
    }
};

struct Tournament {
    std::array<LevelStats, kLevels> arrLevels{};
    Sample hardOverEasy;
    int nRounds = 0;
};

// A seat's last decision on its turn: the round as it saw it and what it did.
struct TurnDecision {
    rules::Round before{rules::RoundConfig{}};
    rules::Action action;
};

// How the winning discard of a round won on a discard came about.
enum class DealIn { None, Chosen, Forced };

// A deal-in into a laid-down hand: the winner had laid down when the tile went out. It was no
// choice of the discarder when it had laid down itself (its draws go out as they come) or when
// every tile it held was a winning tile of that hand.
DealIn dealInOf(const TurnDecision& last, const rules::Round& end)
{
    const rules::RoundResult& result = end.result();
    const bool bOwnPick = (last.action.eKind == rules::ActionKind::Discard ||
                           last.action.eKind == rules::ActionKind::LiangDao) &&
        last.action.nTile == result.nWinTile;
    if (!bOwnPick)
        return end.seat(result.nPayer).bLiangDao && end.seat(result.nWinner).bLiangDao
            ? DealIn::Forced
            : DealIn::None;
    if (!last.before.seat(result.nWinner).bLiangDao) return DealIn::None;
    std::vector<rules::Tile> vecWaits = last.before.waits(result.nWinner);
    for (rules::Tile tile : last.before.seat(result.nPayer).vecHand)
        if (std::find(vecWaits.begin(), vecWaits.end(), tile) == vecWaits.end())
            return DealIn::Chosen;
    return DealIn::Forced;
}

void playRound(std::uint64_t nSeed, const std::array<int, 3>& arrSeatLevel, Tournament& t)
{
    rules::Round round(rules::RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
    round.start();
    std::array<TurnDecision, 3> arrLast;
    while (!round.isOver()) {
        const int nSeat = round.awaitedSeats().front();
        LevelStats& stats = t.arrLevels[arrSeatLevel[nSeat]];
        auto start = std::chrono::steady_clock::now();
        std::optional<rules::Action> action =
            rules::Bot::decide(round, nSeat, kAllLevels[arrSeatLevel[nSeat]]);
        double dNs =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        stats.vecDecisionNs.push_back(dNs);
        if (round.phase() == rules::Phase::Turn) arrLast[nSeat] = {round, *action};
        round.apply(*action);
    }
    const rules::RoundResult& result = round.result();
    for (int s = 0; s < 3; ++s) {
        t.arrLevels[arrSeatLevel[s]].points.add(result.arrSeats[s].nTotal);
        if (result.nWinner == s) ++t.arrLevels[arrSeatLevel[s]].nWins;
    }
    if (result.eEnd == rules::EndType::Discard) {
        LevelStats& stats = t.arrLevels[arrSeatLevel[result.nPayer]];
        DealIn eDealIn = dealInOf(arrLast[result.nPayer], round);
        stats.nDealIns += eDealIn != DealIn::None;
        stats.nForcedDealIns += eDealIn == DealIn::Forced;
    }
    int nHard = 0, nEasy = 0;
    for (int s = 0; s < 3; ++s) {
        if (arrSeatLevel[s] == 2) nHard = result.arrSeats[s].nTotal;
        if (arrSeatLevel[s] == 0) nEasy = result.arrSeats[s].nTotal;
    }
    t.hardOverEasy.add(nHard - nEasy);
    ++t.nRounds;
}

void print(Tournament& t)
{
    std::printf("\n%d rounds (%d deals x 6 seat orders), rate cap of game type 2\n", t.nRounds,
                kDeals);
    std::printf("%-7s %18s %9s %17s %13s %13s %13s\n", "level", "points/round (95%)", "win rate",
                "laid-down deal-ins", "decide mean", "decide p99", "decide max");
    for (int l = 0; l < kLevels; ++l) {
        LevelStats& s = t.arrLevels[l];
        char szDealIns[32];
        std::snprintf(szDealIns, sizeof(szDealIns), "%d (%d forced)", s.nDealIns, s.nForcedDealIns);
        std::printf("%-7s %9.3f +- %5.3f %8.1f%% %17s %10.1f us %10.1f us %10.1f us\n",
                    rules::botLevelName(kAllLevels[l]), s.points.mean(), s.points.halfInterval(),
                    100.0 * s.nWins / s.points.n, szDealIns, s.meanNs() / 1000.0,
                    s.quantileNs(0.99) / 1000.0, s.quantileNs(1.0) / 1000.0);
    }
    std::printf("hard - easy per round: %.3f +- %.3f (95%%, paired by round)\n\n",
                t.hardOverEasy.mean(), t.hardOverEasy.halfInterval());
}

void BM_Tournament(benchmark::State& state)
{
    // The hand library builds its tables on first use: not a decision's time.
    Tournament warmUp;
    playRound(1, {0, 1, 2}, warmUp);
    for (auto _ : state) {
        Tournament t;
        std::array<int, 3> arrOrder{0, 1, 2};
        do {
            for (int d = 0; d < kDeals; ++d) playRound(1000 + d, arrOrder, t);
        } while (std::next_permutation(arrOrder.begin(), arrOrder.end()));
        print(t);
        state.counters["hard_minus_easy"] = t.hardOverEasy.mean();
        state.counters["hard_minus_easy_ci"] = t.hardOverEasy.halfInterval();
    }
}
BENCHMARK(BM_Tournament)->Iterations(1)->Unit(benchmark::kSecond);

// One decision of a level on the positions of ten rounds (every awaited move of them).
void BM_Decide(benchmark::State& state)
{
    const BotLevel eLevel = kAllLevels[state.range(0)];
    std::vector<std::pair<rules::Round, int>> vecPositions;
    for (std::uint64_t nSeed = 1; nSeed <= 10; ++nSeed) {
        rules::Round round(rules::RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
        round.start();
        while (!round.isOver()) {
            int nSeat = round.awaitedSeats().front();
            vecPositions.emplace_back(round, nSeat);
            round.apply(*rules::Bot::decide(round, nSeat, eLevel));
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        auto& [round, nSeat] = vecPositions[i++ % vecPositions.size()];
        benchmark::DoNotOptimize(rules::Bot::decide(round, nSeat, eLevel));
    }
    state.SetLabel(rules::botLevelName(eLevel));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Decide)->Arg(0)->Arg(1)->Arg(2);

} // namespace
