// Delivered messages on their way back to the event thread, which parses the next messages into
// them. glibc serves a thread's allocations fastest from memory that same thread freed; values
// parsed on the event thread and freed on the main thread left every parse on malloc's slow path
// (and the main thread's frees on the event thread's arena lock). So the main thread gives each
// value back as soon as its pass has delivered it, and the event thread empties one right
// before each parse: the memory it frees goes straight to that parse, and the value itself is
// used again.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <mutex>
#include <vector>

class TcpValuePool {
public:
    TcpValuePool() = default;
    ~TcpValuePool();
    TcpValuePool(const TcpValuePool&) = delete;
    TcpValuePool& operator=(const TcpValuePool&) = delete;

    // Main thread: values done with; vecValues is left empty.
    void giveBack(std::vector<Json::Value*>& vecValues);
    // Event thread: an empty value to parse into, the oldest given back or a new one; null when
    // out of memory. Ownership passes to the caller.
    Json::Value* take();
    // Event thread: frees every value given back so far (the traffic stopped).
    void freeAll();

private:
    void takeGivenBack();

    std::mutex m_mutex;
    std::vector<Json::Value*> m_vecGiven; // given back, guarded by m_mutex
    // Event thread only: taken from m_vecGiven, handed out from m_nNextOwned on.
    std::vector<Json::Value*> m_vecOwned;
    std::size_t m_nNextOwned = 0;
};
