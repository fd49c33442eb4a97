// Bot-only rounds on one core: rounds per second ("items_per_second").
#include <benchmark/benchmark.h>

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

void BM_BotRound(benchmark::State& state)
{
    std::uint64_t nSeed = 1;
    for (auto _ : state) playRound(nSeed++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BotRound);

// What the server asks after every draw: the offer to the seat that drew (a ready hand).
void BM_OfferAfterDraw(benchmark::State& state)
{
    rules::Round round(rules::RoundConfig{1, 0, 5});
    round.start();
    for (auto _ : state) benchmark::DoNotOptimize(round.offer(0).any());
}
BENCHMARK(BM_OfferAfterDraw);

void BM_LiangDaoChoices(benchmark::State& state)
{
    std::vector<rules::Tile> vecHand{31, 32, 33, 35, 36, 37, 71, 71, 71, 52, 52, 52, 53, 91};
    for (auto _ : state) benchmark::DoNotOptimize(rules::liangDaoChoices(vecHand, {}).size());
}
BENCHMARK(BM_LiangDaoChoices);

// The bots' inner loop: distance from ready of a 14-tile hand.
void BM_Shanten(benchmark::State& state)
{
    rules::TileCounts hand(
        std::vector<rules::Tile>{31, 32, 34, 36, 37, 39, 51, 52, 55, 57, 58, 71, 81, 91});
    for (auto _ : state) benchmark::DoNotOptimize(rules::shanten(hand, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Shanten);

} // namespace
