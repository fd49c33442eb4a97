// Network answers come from real threads but reach the main thread through the Director's
// frames: step frames until done() holds, for at most fSeconds of real time.
#pragma once

#include "engine/scene/Director.h"

#include <chrono>
#include <functional>
#include <thread>

inline bool stepUntil(const std::function<bool()>& done, double dSeconds = 10.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Director::getInstance()->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
