#pragma once
#include "game/Scheduler.h"

#include <deque>
#include <functional>
#include <utility>

// Runs every task as soon as drain() is called, in order, whatever its delay: bots at full
// speed without an event loop.
class ImmediateScheduler : public server::Scheduler {
public:
    TimerId after(int, std::function<void()> task) override
    {
        m_tasks.emplace_back(m_nNext, std::move(task));
        return m_nNext++;
    }
    void cancel(TimerId id) override
    {
        for (auto& t : m_tasks)
            if (t.first == id) t.second = nullptr;
    }
    void drain()
    {
        while (!m_tasks.empty()) {
            auto task = std::move(m_tasks.front().second);
            m_tasks.pop_front();
            if (task) task();
        }
    }

private:
    TimerId m_nNext = 1;
    std::deque<std::pair<TimerId, std::function<void()>>> m_tasks;
};
