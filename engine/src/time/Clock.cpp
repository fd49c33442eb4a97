/*
 * Gives seconds from a monotonic clock, meaningful only as differences between calls.
 */
#include "engine/time/Clock.h"

#include <chrono>

namespace engine {

double steadyClockSeconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

} // namespace engine
