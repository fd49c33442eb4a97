#pragma once
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace bench {

// A case that runs once against real processes and reports its own figures (in counters),
// timed in wall-clock milliseconds.
inline void registerOneShot(const char* name, void (*fn)(benchmark::State&),
                            const std::vector<int64_t>& vecArgs)
{
    benchmark::RegisterBenchmark(name, fn)
        ->Args(vecArgs)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace bench
