// Bounded blocking FIFO between the client's threads. Elements are stored by value (pointers
// here); ownership of what they point to passes from the putting to the taking thread.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>

template <typename T>
class SyncQueue {
public:
    explicit SyncQueue(int maxSize) : m_nMaxSize(maxSize) {}
    SyncQueue(const SyncQueue&) = delete;
    SyncQueue& operator=(const SyncQueue&) = delete;

    // Appends x; blocks while the queue is full. The signal follows the unlock so the woken
    // taker does not at once block again on the mutex still held here.
    void Put(const T& x)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (isFullLocked()) {
            std::puts("the blocking queue is full,waiting...");
            m_notFull.wait(lock);
        }
        m_listQueue.push_back(x);
        lock.unlock();
        m_notEmpty.notify_one();
    }

    // Removes the oldest element into x; blocks while the queue is empty. Signals after the
    // unlock, like Put.
    void Take(T& x)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_listQueue.empty()) {
            std::puts("the blocking queue is empty,wating...");
            m_notEmpty.wait(lock);
        }
        x = m_listQueue.front();
        m_listQueue.pop_front();
        lock.unlock();
        m_notFull.notify_one();
    }

    bool IsFull() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return isFullLocked();
    }

    bool IsEmpty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listQueue.empty();
    }

private:
    bool isFullLocked() const { return static_cast<int>(m_listQueue.size()) >= m_nMaxSize; }

    std::list<T> m_listQueue;
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    const int m_nMaxSize;
};
