// Delivered messages on their way back to the event thread, which frees them. glibc serves a
// thread's allocations fastest from memory that same thread freed; values parsed on the event
// thread and freed on the main thread left every parse on malloc's slow path.
#pragma once

#include <json/value.h>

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
    // Event thread: frees everything handed over so far.
    void freeAll();

private:
    std::mutex m_mutex;
    std::vector<Json::Value*> m_vecValues;
};
