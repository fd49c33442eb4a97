#pragma once

namespace engine {

// Seconds on a monotonic wall clock (arbitrary origin). The frame loop's time source outside
// stepping mode; the run loop may use it to wait for the next frame. Any thread.
double steadyClockSeconds();

} // namespace engine
