#pragma once
#include "game/Scheduler.h"

#include <functional>
#include <map>
#include <utility>

// Delayed work on a clock that only advance() moves: tasks run in the order they fall due
// (ties in the order they were given), so time-outs are tested without waiting.
class SteppedScheduler : public server::Scheduler {
public:
    TimerId after(int delayMs, std::function<void()> task) override
    {
        m_tasks.emplace(std::make_pair(m_nNow + delayMs, m_nNext), std::move(task));
        return m_nNext++;
    }
    void cancel(TimerId id) override
    {
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
            if (it->first.second == id) {
                m_tasks.erase(it);
                return;
            }
    }
    int64_t nowMs() const override { return m_nNow; }
    // Moves the clock to the first task due and runs it alone; false when none is pending.
    bool runNext()
    {
        if (m_tasks.empty()) return false;
        auto it = m_tasks.begin();
        m_nNow = it->first.first;
        std::function<void()> task = std::move(it->second);
        m_tasks.erase(it);
        task();
        return true;
    }
    // Moves the clock by ms, running every task due on the way.
    void advance(long long ms)
    {
        const long long end = m_nNow + ms;
        while (!m_tasks.empty() && m_tasks.begin()->first.first <= end) {
            auto it = m_tasks.begin();
            m_nNow = it->first.first;
            std::function<void()> task = std::move(it->second);
            m_tasks.erase(it);
            task();
        }
        m_nNow = end;
    }
    long long now() const { return m_nNow; }
    bool idle() const { return m_tasks.empty(); }

private:
    long long m_nNow = 0;
    TimerId m_nNext = 1;
    std::map<std::pair<long long, TimerId>, std::function<void()>> m_tasks;
};
