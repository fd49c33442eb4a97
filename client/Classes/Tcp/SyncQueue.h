// Bounded blocking FIFO between the client's threads. Elements are stored by value (pointers
// here); ownership of what they point to passes from the putting to the taking thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <list>
#include <mutex>
#include <vector>

#include "Tcp/LogThrottle.h"
#include "Utility/LogUtility.h"

template <typename T>
class SyncQueue {
public:
    explicit SyncQueue(int maxSize) : m_nMaxSize(maxSize) {}
    SyncQueue(const SyncQueue&) = delete;
    SyncQueue& operator=(const SyncQueue&) = delete;

    // Appends x; blocks while the queue is full. False (x not taken) once the queue is closed.
    // A taker is signalled only when one waits: a busy taker finds x on its next Take without
    // a wake-up, and the signal follows the unlock so the woken taker does not at once block
    // again on the mutex still held here.
    bool Put(const T& x)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (isFullLocked() && !m_bClosed) {
            std::puts("the blocking queue is full,waiting...");
            waitLocked(m_notFull, m_nPuttersWaiting, lock);
        }
        if (m_bClosed) {
            return false;
        }
        m_listQueue.push_back(x);
        const bool bTakerWaits = m_nTakersWaiting > 0;
        lock.unlock();
        if (bTakerWaits) {
            m_notEmpty.notify_one();
        }
        return true;
    }

    // Removes the oldest element into x; blocks while the queue is empty. False (x untouched)
    // when the queue is closed and empty. Signals like Put.
    bool Take(T& x)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_listQueue.empty() && !m_bClosed) {
            logEmptyWaitLocked();
            waitLocked(m_notEmpty, m_nTakersWaiting, lock);
        }
        if (m_listQueue.empty()) {
            return false;
        }
        x = m_listQueue.front();
        m_listQueue.pop_front();
        const bool bPutterWaits = m_nPuttersWaiting > 0;
        lock.unlock();
        if (bPutterWaits) {
            m_notFull.notify_one();
        }
        return true;
    }

    // Put for each element of vecItems in order, with one lock and one signal for each run that
    // fits: a thread handing over several elements wakes the taker once, not once per element.
    // The count appended, short of the size only once the queue is closed.
    std::size_t PutAll(const std::vector<T>& vecItems)
    {
        std::size_t nPut = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (nPut < vecItems.size()) {
            while (isFullLocked() && !m_bClosed) {
                std::puts("the blocking queue is full,waiting...");
                waitLocked(m_notFull, m_nPuttersWaiting, lock);
            }
            if (m_bClosed) {
                break;
            }
            while (nPut < vecItems.size() && !isFullLocked()) {
                m_listQueue.push_back(vecItems[nPut++]);
            }
            if (m_nTakersWaiting > 0) {
                m_notEmpty.notify_one();
            }
        }
        return nPut;
    }

    // Take for every element there is: appends them all to vecOut, oldest first, blocking while
    // the queue is empty. False (vecOut untouched) when the queue is closed and empty.
    bool TakeAll(std::vector<T>& vecOut)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_listQueue.empty() && !m_bClosed) {
            logEmptyWaitLocked();
            waitLocked(m_notEmpty, m_nTakersWaiting, lock);
        }
        if (m_listQueue.empty()) {
            return false;
        }
        vecOut.insert(vecOut.end(), m_listQueue.begin(), m_listQueue.end());
        m_listQueue.clear();
        const bool bPutterWaits = m_nPuttersWaiting > 0;
        lock.unlock();
        if (bPutterWaits) {
            m_notFull.notify_all();
        }
        return true;
    }

    // For a stop only: wakes every waiter; later puts fail, takes get what is left, then fail.
    void Close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClosed = true;
        }
        m_notEmpty.notify_all();
        m_notFull.notify_all();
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

    // A debug line, at most once a second: a taker waits at every lull of the traffic.
    void logEmptyWaitLocked()
    {
        if (LogUtility::isLevelOn(LogUtility::LOG_DEBUG) &&
            m_emptyWaitLog.allow(std::chrono::steady_clock::now())) {
            TLOG_DEBUG("the blocking queue is empty,wating...");
        }
    }

    static void waitLocked(std::condition_variable& condition, int& nWaiting,
                           std::unique_lock<std::mutex>& lock)
    {
        ++nWaiting;
        condition.wait(lock);
        --nWaiting;
    }

    std::list<T> m_listQueue;
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    const int m_nMaxSize;
    int m_nTakersWaiting = 0;   // guarded by m_mutex
    int m_nPuttersWaiting = 0;  // guarded by m_mutex
    bool m_bClosed = false;     // guarded by m_mutex
    LogThrottle m_emptyWaitLog; // guarded by m_mutex
};
