#pragma once

#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

// Runs per-frame updates and keyed timers on the main thread, once per frame from
// Director::mainLoop(). Targets are opaque keys (usually a Node or a Ref; any object that
// outlives its entries). Time counts from the first frame after an entry was added, so a
// one-shot of 5 s added at any point of frame N fires in the frame that brings the
// accumulated time since frame N to 5 s.
//
// Threads: main thread only (checked in debug builds), except performFunctionInMainThread(),
// which any thread may call; it is how other threads reach the scheduler.
class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX;
    // Runs before every other per-frame update (the action manager uses it).
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One tick per frame for the target; lower priorities run first, equal ones in the order
    // they were added. Scheduling again replaces the function and priority.
    void scheduleUpdate(const void* pTarget, int nPriority, bool bPaused, SchedulerFunc func);
    void unscheduleUpdate(const void* pTarget);
    bool isUpdateScheduled(const void* pTarget) const;

    // A keyed timer: fires first after fDelay (or after fInterval when fDelay is 0), then every
    // fInterval (0 = every frame), (nRepeat + 1) times in all or forever. Scheduling an
    // existing (target, key) replaces it.
    void schedule(SchedulerFunc func, const void* pTarget, float fInterval, unsigned int nRepeat,
                  float fDelay, bool bPaused, const std::string& strKey);
    void schedule(SchedulerFunc func, const void* pTarget, float fInterval, bool bPaused,
                  const std::string& strKey);
    void scheduleOnce(SchedulerFunc func, const void* pTarget, float fDelay,
                      const std::string& strKey);
    void unschedule(const std::string& strKey, const void* pTarget);
    bool isScheduled(const std::string& strKey, const void* pTarget) const;

    // Timers and the update of one target.
    void unscheduleAllForTarget(const void* pTarget);
    // Everything, except entries at PRIORITY_SYSTEM.
    void unscheduleAll();

    // A paused target keeps its entries but gets no ticks and its timers stand still.
    void pauseTarget(const void* pTarget);
    void resumeTarget(const void* pTarget);
    bool isTargetPaused(const void* pTarget) const;

    // Any thread: queues fn to run on the main thread at the start of the next frame's
    // update, in the order queued. Another thread wakes a paused tick with
    // performFunctionInMainThread([=] { scheduler->resumeTarget(target); }).
    void performFunctionInMainThread(std::function<void()> fn);
    // Main thread: drops queued functions without running them (test resets).
    void discardQueuedFunctions();
    // Main thread: sleeps until a function is queued or dSeconds have passed.
    void waitForQueuedFunction(double dSeconds);
    // Main thread: also called (from the queuing thread) when a function is queued while none
    // was waiting, so that a loop sleeping elsewhere (in a window's event wait) wakes up.
    void setWakeHandler(std::function<void()> fn);

    // Seconds until an entry is due: 0 for queued functions, running per-frame updates
    // (outside PRIORITY_SYSTEM) and every-frame timers; infinity when nothing runs.
    double getTimeUntilDue() const;

    // Speeds up or slows down the time given to every entry (1 = real).
    void setTimeScale(float fScale);
    float getTimeScale() const;

    // One frame: queued functions, then updates by priority, then timers in the order added.
    void update(float dt);

private:
    struct UpdateEntry;
    struct TimerEntry;

    void runQueuedFunctions();
    void runUpdates(double dt);
    void runTimers(double dt);
    void purgeDeadEntries();
    void countTarget(const void* pTarget, int nDelta);
    bool isPausedInternal(const void* pTarget) const;
    std::shared_ptr<TimerEntry> findTimer(const std::string& strKey, const void* pTarget) const;

    std::vector<std::shared_ptr<UpdateEntry>> m_vecUpdates;
    std::vector<std::shared_ptr<TimerEntry>> m_vecTimers;
    std::unordered_map<const void*, int> m_mapEntryCount;
    std::unordered_set<const void*> m_setPaused;
    bool m_bUpdating = false;
    bool m_bHasDeadEntries = false;
    float m_fTimeScale = 1.0f;

    double timeUntilTimer() const;

    mutable std::mutex m_mutexQueued;
    std::condition_variable m_cvQueued;
    std::vector<std::function<void()>> m_vecQueued;
    std::function<void()> m_fnWake;
};

} // namespace engine
