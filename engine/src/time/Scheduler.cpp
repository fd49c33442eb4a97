/*
 * Runs callbacks from update(), once a frame: first the queued functions, then the per-frame
 * updates by priority, then the timers. Entries belong to a target pointer that serves only as a
 * key and is not dereferenced here. During a frame, removal merely marks an entry dead and an
 * added entry is marked fresh, so that it waits for the next frame; the end of update() clears
 * both. Other threads enter through performFunctionInMainThread(), with the queue and the wake
 * handler guarded by m_mutexQueued. The scheduling methods themselves belong to the main thread.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/base/MainThread.h"

namespace engine {

namespace {

// A timer due within this much of its time fires now, so float frame steps that sum to
// 4.99999 s still fire a 5 s timer in the frame that reaches 5 s.
constexpr double TIME_EPSILON = 1e-4;

} // namespace

struct Scheduler::UpdateEntry {
    const void* pTarget;
    int nPriority;
    SchedulerFunc func;
    bool bDead = false;
    bool bFresh = false;
};

struct Scheduler::TimerEntry {
    const void* pTarget;
    std::string strKey;
    SchedulerFunc func;
    double dInterval;
    double dDelay;
    unsigned int nRepeat;
    double dElapsed = 0.0;
    unsigned long long nFired = 0;
    bool bDead = false;
    bool bFresh = false;

    // The delay replaces the interval for the first firing only. Interval 2 with delay 5 fires at
    // 5, 7 and 9 s; without a delay the first firing comes at 2 s.
    double nextWait() const { return (nFired == 0 && dDelay > 0.0) ? dDelay : dInterval; }
    // nRepeat counts the firings after the first: 0 fires once, 2 fires three times.
    bool exhausted() const { return nRepeat != REPEAT_FOREVER && nFired > nRepeat; }
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::countTarget(const void* pTarget, int nDelta)
{
    // The map counts live entries per target, updates and timers together, so calls for a target
    // without entries can return without a scan. Whoever marks an entry dead must also lower its
    // count.
    int& nCount = m_mapEntryCount[pTarget];
    nCount += nDelta;
    if (nCount <= 0) {
        m_mapEntryCount.erase(pTarget);
    }
}

bool Scheduler::isPausedInternal(const void* pTarget) const
{
    return !m_setPaused.empty() && m_setPaused.count(pTarget) != 0;
}

void Scheduler::scheduleUpdate(const void* pTarget, int nPriority, bool bPaused, SchedulerFunc func)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // A target has at most one live update, so scheduling again replaces the old one.
    unscheduleUpdate(pTarget);
    auto pEntry = std::make_shared<UpdateEntry>(UpdateEntry{pTarget, nPriority, std::move(func)});
    pEntry->bFresh = m_bUpdating;
    // Lower priorities run first. upper_bound places the entry after those of equal priority, so
    // they keep the order in which they were scheduled: a new 0 among 0, 0, 5 lands before the 5.
    auto it = std::upper_bound(
        m_vecUpdates.begin(), m_vecUpdates.end(), nPriority,
        [](int n, const std::shared_ptr<UpdateEntry>& p) { return n < p->nPriority; });
    m_vecUpdates.insert(it, std::move(pEntry));
    countTarget(pTarget, 1);
    if (bPaused) {
        // Pausing applies to the target, so this also holds back the entries it already had.
        pauseTarget(pTarget);
    }
}

void Scheduler::unscheduleUpdate(const void* pTarget)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_mapEntryCount.count(pTarget) == 0) {
        return;
    }
    for (auto& pEntry : m_vecUpdates) {
        if (pEntry->pTarget == pTarget && !pEntry->bDead) {
            pEntry->bDead = true;
            m_bHasDeadEntries = true;
            countTarget(pTarget, -1);
        }
    }
    purgeDeadEntries();
}

bool Scheduler::isUpdateScheduled(const void* pTarget) const
{
    ENGINE_ASSERT_MAIN_THREAD();
    return std::any_of(m_vecUpdates.begin(), m_vecUpdates.end(), [&](const auto& pEntry) {
        return pEntry->pTarget == pTarget && !pEntry->bDead;
    });
}

void Scheduler::schedule(SchedulerFunc func, const void* pTarget, float fInterval,
                         unsigned int nRepeat, float fDelay, bool bPaused,
                         const std::string& strKey)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The key and target together identify a timer; a second one with the same pair replaces the
    // first.
    unschedule(strKey, pTarget);
    auto pEntry = std::make_shared<TimerEntry>(
        TimerEntry{pTarget, strKey, std::move(func), std::max(0.0, static_cast<double>(fInterval)),
                   std::max(0.0, static_cast<double>(fDelay)), nRepeat});
    pEntry->bFresh = m_bUpdating;
    m_vecTimers.push_back(std::move(pEntry));
    countTarget(pTarget, 1);
    if (bPaused) {
        pauseTarget(pTarget);
    }
}

void Scheduler::schedule(SchedulerFunc func, const void* pTarget, float fInterval, bool bPaused,
                         const std::string& strKey)
{
    schedule(std::move(func), pTarget, fInterval, REPEAT_FOREVER, 0.0f, bPaused, strKey);
}

void Scheduler::scheduleOnce(SchedulerFunc func, const void* pTarget, float fDelay,
                             const std::string& strKey)
{
    // No repeats means a single firing; with a delay of 0 it comes in the next frame.
    schedule(std::move(func), pTarget, 0.0f, 0, fDelay, false, strKey);
}

std::shared_ptr<Scheduler::TimerEntry> Scheduler::findTimer(const std::string& strKey,
                                                            const void* pTarget) const
{
    if (m_mapEntryCount.count(pTarget) == 0) {
        return nullptr;
    }
    for (const auto& pEntry : m_vecTimers) {
        if (!pEntry->bDead && pEntry->pTarget == pTarget && pEntry->strKey == strKey) {
            return pEntry;
        }
    }
    return nullptr;
}

void Scheduler::unschedule(const std::string& strKey, const void* pTarget)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (auto pEntry = findTimer(strKey, pTarget)) {
        pEntry->bDead = true;
        m_bHasDeadEntries = true;
        countTarget(pTarget, -1);
        purgeDeadEntries();
    }
}

bool Scheduler::isScheduled(const std::string& strKey, const void* pTarget) const
{
    ENGINE_ASSERT_MAIN_THREAD();
    return findTimer(strKey, pTarget) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* pTarget)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_mapEntryCount.count(pTarget) != 0) {
        for (auto& pEntry : m_vecTimers) {
            if (pEntry->pTarget == pTarget) {
                pEntry->bDead = true;
            }
        }
        for (auto& pEntry : m_vecUpdates) {
            if (pEntry->pTarget == pTarget) {
                pEntry->bDead = true;
            }
        }
        // All of the target's entries are dead now, so its count goes at once instead of step by
        // step.
        m_mapEntryCount.erase(pTarget);
        m_bHasDeadEntries = true;
        purgeDeadEntries();
    }
    // Done even without entries, since a target can be paused before it has any. Otherwise a new
    // object at the same address would start out paused.
    m_setPaused.erase(pTarget);
}

void Scheduler::unscheduleAll()
{
    ENGINE_ASSERT_MAIN_THREAD();
    for (auto& pEntry : m_vecTimers) {
        pEntry->bDead = true;
    }
    for (auto& pEntry : m_vecUpdates) {
        // System updates survive; timers have no priority, so all of them go.
        if (pEntry->nPriority != PRIORITY_SYSTEM) {
            pEntry->bDead = true;
        }
    }
    m_mapEntryCount.clear();
    m_setPaused.clear();
    // Counts are rebuilt from the survivors, which also lose any pause.
    for (auto& pEntry : m_vecUpdates) {
        if (!pEntry->bDead) {
            countTarget(pEntry->pTarget, 1);
        }
    }
    m_bHasDeadEntries = true;
    purgeDeadEntries();
}

void Scheduler::pauseTarget(const void* pTarget)
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_setPaused.insert(pTarget);
}

void Scheduler::resumeTarget(const void* pTarget)
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_setPaused.erase(pTarget);
}

bool Scheduler::isTargetPaused(const void* pTarget) const
{
    ENGINE_ASSERT_MAIN_THREAD();
    return isPausedInternal(pTarget);
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(m_mutexQueued);
    m_vecQueued.push_back(std::move(fn));
    // One wake-up per batch: the main thread takes the whole queue at once.
    if (m_vecQueued.size() == 1) {
        m_cvQueued.notify_one();
        if (m_fnWake) {
            // The handler runs with m_mutexQueued held, on the thread that queued the function. It
            // must not call back into methods that take this mutex.
            m_fnWake();
        }
    }
}

void Scheduler::waitForQueuedFunction(double dSeconds)
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::unique_lock<std::mutex> lock(m_mutexQueued);
    // The predicate ignores spurious wake-ups and returns at once if something was queued before
    // the wait began.
    m_cvQueued.wait_for(lock, std::chrono::duration<double>(dSeconds),
                        [this] { return !m_vecQueued.empty(); });
}

void Scheduler::setWakeHandler(std::function<void()> fn)
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::lock_guard<std::mutex> lock(m_mutexQueued);
    m_fnWake = std::move(fn);
}

double Scheduler::getTimeUntilDue() const
{
    ENGINE_ASSERT_MAIN_THREAD();
    {
        std::lock_guard<std::mutex> lock(m_mutexQueued);
        if (!m_vecQueued.empty()) {
            return 0.0;
        }
    }
    // Any running update other than a system one needs the next frame right away. System updates
    // alone do not keep the loop awake.
    const bool bTicking =
        std::any_of(m_vecUpdates.begin(), m_vecUpdates.end(), [this](const auto& p) {
            return !p->bDead && p->nPriority != PRIORITY_SYSTEM && !isPausedInternal(p->pTarget);
        });
    return bTicking ? 0.0 : timeUntilTimer();
}

double Scheduler::timeUntilTimer() const
{
    double dNearest = std::numeric_limits<double>::infinity();
    // With time stopped no timer comes due; infinity says so and avoids a division by zero below.
    if (m_fTimeScale <= 0.0f) {
        return dNearest;
    }
    for (const auto& pTimer : m_vecTimers) {
        if (!pTimer->bDead && !isPausedInternal(pTimer->pTarget)) {
            dNearest = std::min(dNearest, std::max(0.0, pTimer->nextWait() - pTimer->dElapsed));
        }
    }
    // Converts scaled time back to real seconds: 3 s left at scale 2 is 1.5 s.
    return dNearest / m_fTimeScale;
}

void Scheduler::discardQueuedFunctions()
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::lock_guard<std::mutex> lock(m_mutexQueued);
    m_vecQueued.clear();
}

void Scheduler::setTimeScale(float fScale)
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_fTimeScale = fScale;
}

float Scheduler::getTimeScale() const
{
    ENGINE_ASSERT_MAIN_THREAD();
    return m_fTimeScale;
}

void Scheduler::update(float dt)
{
    ENGINE_ASSERT_MAIN_THREAD();
    const double dScaled = static_cast<double>(dt) * m_fTimeScale;
    m_bUpdating = true;
    runQueuedFunctions();
    runUpdates(dScaled);
    runTimers(dScaled);
    // Must be reset before purgeDeadEntries(), which does nothing while an update is running.
    m_bUpdating = false;
    for (auto& pEntry : m_vecUpdates) {
        pEntry->bFresh = false;
    }
    for (auto& pEntry : m_vecTimers) {
        pEntry->bFresh = false;
    }
    purgeDeadEntries();
}

void Scheduler::runQueuedFunctions()
{
    std::vector<std::function<void()>> vecRun;
    {
        std::lock_guard<std::mutex> lock(m_mutexQueued);
        // The batch is taken under the lock but run without it, so a function may queue another
        // one, which then waits for the next frame.
        vecRun.swap(m_vecQueued);
    }
    for (auto& fn : vecRun) {
        fn();
    }
}

void Scheduler::runUpdates(double dt)
{
    // Indexing, not iterators: a tick may schedule more entries.
    for (std::size_t i = 0; i < m_vecUpdates.size(); ++i) {
        // This copy keeps the entry and its callback alive if the callback makes the vector
        // reallocate.
        std::shared_ptr<UpdateEntry> pEntry = m_vecUpdates[i];
        if (pEntry->bDead || pEntry->bFresh || isPausedInternal(pEntry->pTarget)) {
            continue;
        }
        pEntry->func(static_cast<float>(dt));
    }
}

void Scheduler::runTimers(double dt)
{
    for (std::size_t i = 0; i < m_vecTimers.size(); ++i) {
        std::shared_ptr<TimerEntry> pTimer = m_vecTimers[i];
        if (pTimer->bDead || pTimer->bFresh || isPausedInternal(pTimer->pTarget)) {
            continue;
        }
        pTimer->dElapsed += dt;
        // Several firings in one long frame keep the timer on its schedule.
        while (!pTimer->bDead && pTimer->dElapsed + TIME_EPSILON >= pTimer->nextWait()) {
            const double dWait = pTimer->nextWait();
            const double dGiven = dWait > 0.0 ? dWait : pTimer->dElapsed;
            // The remainder is carried over: interval 1 with 2.5 s elapsed fires twice and keeps
            // 0.5. The clamp covers a firing that came slightly early within TIME_EPSILON.
            pTimer->dElapsed = dWait > 0.0 ? std::max(0.0, pTimer->dElapsed - dWait) : 0.0;
            ++pTimer->nFired;
            // A finished timer is marked dead before its last callback, so the callback can
            // schedule the same key again without the new timer being removed or counted wrongly.
            if (pTimer->exhausted()) {
                pTimer->bDead = true;
                m_bHasDeadEntries = true;
                countTarget(pTimer->pTarget, -1);
            }
            pTimer->func(static_cast<float>(dGiven));
            // A zero wait would satisfy the loop condition forever, so it fires once per frame. A
            // callback that pauses its own target also ends the catch-up, and the time left over
            // is kept.
            if (dWait <= 0.0 || isPausedInternal(pTimer->pTarget)) {
                break;
            }
        }
    }
}

void Scheduler::purgeDeadEntries()
{
    // The loops in update() index these vectors, so erasing waits until they have finished.
    if (m_bUpdating || !m_bHasDeadEntries) {
        return;
    }
    std::erase_if(m_vecUpdates, [](const auto& pEntry) { return pEntry->bDead; });
    std::erase_if(m_vecTimers, [](const auto& pEntry) { return pEntry->bDead; });
    m_bHasDeadEntries = false;
}

} // namespace engine
