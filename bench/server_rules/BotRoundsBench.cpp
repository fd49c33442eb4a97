// Bot-only rounds on one core, rounds per second ("items_per_second"), with the hand library's
// tables and with the recursive search they replaced, side by side; the hand arithmetic's inner
// calls likewise; and what building the tables costs (time, "table_bytes").
#include <benchmark/benchmark.h>

#include "hand/ShapeTables.h"
#include "rules/Bot.h"
#include "rules/HandShape.h"
#include "rules/LiangDao.h"

namespace {

void playRound(std::uint64_t nSeed)
{
    rules::Round round(rules::RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
    round.start();
    while (!round.isOver()) {
        int nSeat = round.awaitedSeats().front();
        round.apply(*rules::Bot::decide(round, nSeat));
    }
    benchmark::DoNotOptimize(round.result().nWinner);
}

// Arg 0: the tables; 1: the recursive search.
void selectArithmetic(benchmark::State& state)
{
    const bool bTables = state.range(0) == 0;
    hand::selectArithmetic(bTables ? hand::Arithmetic::Tables : hand::Arithmetic::RecursiveSearch);
    state.SetLabel(bTables ? "tables" : "recursive search");
}

void BM_BotRound(benchmark::State& state)
{
    selectArithmetic(state);
    std::uint64_t nSeed = 1;
    for (auto _ : state) playRound(nSeed++);
    state.SetItemsProcessed(state.iterations());
    hand::selectArithmetic(hand::Arithmetic::Tables);
}
BENCHMARK(BM_BotRound)->Arg(0)->Arg(1);

// What the server asks after every draw (the round keeps each offer once computed): the
// Liang Dao choices of a ready hand.
void BM_LiangDaoChoices(benchmark::State& state)
{
    selectArithmetic(state);
    std::vector<rules::Tile> vecHand{31, 32, 33, 35, 36, 37, 71, 71, 71, 52, 52, 52, 53, 91};
    for (auto _ : state) benchmark::DoNotOptimize(rules::liangDaoChoices(vecHand, {}).size());
    hand::selectArithmetic(hand::Arithmetic::Tables);
}
BENCHMARK(BM_LiangDaoChoices)->Arg(0)->Arg(1);

// The bots' inner loop: distance from ready of a 14-tile hand.
void BM_Shanten(benchmark::State& state)
{
    selectArithmetic(state);
    rules::TileCounts hand(
        std::vector<rules::Tile>{31, 32, 34, 36, 37, 39, 51, 52, 55, 57, 58, 71, 81, 91});
    for (auto _ : state) benchmark::DoNotOptimize(rules::shanten(hand, 0));
    state.SetItemsProcessed(state.iterations());
    hand::selectArithmetic(hand::Arithmetic::Tables);
}
BENCHMARK(BM_Shanten)->Arg(0)->Arg(1);

// Building the tables, as the first use in a process does.
void BM_BuildTables(benchmark::State& state)
{
    std::size_t nBytes = 0;
    for (auto _ : state) {
        hand::ShapeTables tables;
        nBytes = tables.bytes();
        benchmark::DoNotOptimize(tables.suit(0));
    }
    state.counters["table_bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
