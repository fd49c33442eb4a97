// Delivered messages on their way back to the event thread, which frees them. glibc serves a
// thread's allocations fastest from memory that same thread freed; values parsed on the event
// thread and freed on the main thread left every parse on malloc's slow path. They are freed
// one before each parse rather than all at once: a frame's worth of freed values left waiting
// in malloc's fast bins is merged and sorted again by the next large allocation (each socket
// read allocates a buffer), a walk over memory long out of the cache, while a value freed just
// before a parse hands its memory straight to that parse.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <mutex>
#include <vector>

class TcpFreeList {
public:
    TcpFreeList() = default;
    ~TcpFreeList();
    TcpFreeList(const TcpFreeList&) = delete;
    TcpFreeList& operator=(const TcpFreeList&) = delete;

    // Main thread: hands the values over; vecValues is left empty.
    void giveBack(std::vector<Json::Value*>& vecValues);
    // Event thread: frees the oldest value handed over, if there is one.
    void freeOne();
    // Event thread: frees everything handed over so far.
    void freeAll();

private:
    void takeHandedOver();

    std::mutex m_mutex;
    std::vector<Json::Value*> m_vecValues; // handed over, guarded by m_mutex
    // Event thread only: taken from m_vecValues, freed from m_nNextOwned on.
    std::vector<Json::Value*> m_vecOwned;
    std::size_t m_nNextOwned = 0;
};
