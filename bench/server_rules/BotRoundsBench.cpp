// Bot-only rounds on one core: rounds per second ("items_per_second").
#include <benchmark/benchmark.h>

#include "rules/Bot.h"
#include "rules/HandShape.h"

namespace {

void playRound(std::uint64_t nSeed) {
    rules::Round round(rules::RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
    round.start();
    while (!round.isOver()) {
        int nSeat = round.awaitedSeats().front();
        round.apply(*rules::Bot::decide(round, nSeat));
    }
    benchmark::DoNotOptimize(round.result().nWinner);
}

void BM_BotRound(benchmark::State& state) {
    std::uint64_t nSeed = 1;
    for (auto _ : state) playRound(nSeed++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BotRound);

// The bots' inner loop: distance from ready of a 14-tile hand.
void BM_Shanten(benchmark::State& state) {
    rules::TileCounts hand(std::vector<rules::Tile>{31, 32, 34, 36, 37, 39, 51, 52, 55, 57, 58, 71, 81, 91});
    for (auto _ : state) benchmark::DoNotOptimize(rules::shanten(hand, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Shanten);

}  // namespace
