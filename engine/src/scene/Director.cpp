/*
 * Runs the frame loop and owns the scene stack, the scheduler, the action manager and the event
 * dispatcher. Requests to change scenes are queued and carried out at the start of the next frame;
 * then time advances, timers and actions run, and the running scene is drawn if a redraw is due.
 * The same object converts between window pixels and design units, and reset puts it back to its
 * starting state.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

#include <limits>

namespace engine {

namespace {

const Size DEFAULT_WINDOW_PIXELS(1280.0f, 720.0f);

} // namespace

Director* Director::getInstance()
{
    // Never destroyed: nodes released while statics go away at exit still reach it.
    static Director* s_pInstance = new Director();
    return s_pInstance;
}

Director::Director()
    : m_pScheduler(std::make_unique<Scheduler>()),
      m_pActionManager(std::make_unique<ActionManager>()),
      m_pEventDispatcher(std::make_unique<EventDispatcher>()), m_windowPixels(DEFAULT_WINDOW_PIXELS)
{
    installSystemUpdates();
}

Director::~Director() { reset(); }

void Director::installSystemUpdates()
{
    // Actions are driven as one more scheduled update, so they advance inside Scheduler::update
    // with the time step it passes on. That is why mainLoop has no separate call for them.
    ActionManager* pActions = m_pActionManager.get();
    m_pScheduler->scheduleUpdate(pActions, Scheduler::PRIORITY_SYSTEM, false,
                                 [pActions](float dt) { pActions->update(dt); });
}

// Scenes

void Director::runWithScene(Scene* pScene)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (pScene == nullptr) {
        log(LogLevel::Error, "Director::runWithScene: null scene ignored");
        return;
    }
    // Only the very first scene is entered at once. With a scene running or a change already
    // queued, this one joins the queue so that changes keep the order they were asked for.
    if (m_pRunningScene != nullptr || !m_vecPending.empty()) {
        replaceScene(pScene);
        return;
    }
    m_vecSceneStack.push_back(pScene);
    enterTop();
}

void Director::replaceScene(Scene* pScene)
{
    ENGINE_ASSERT_MAIN_THREAD();
    queueChange(SceneChange::Replace, pScene);
}

void Director::pushScene(Scene* pScene)
{
    ENGINE_ASSERT_MAIN_THREAD();
    queueChange(SceneChange::Push, pScene);
}

void Director::popScene()
{
    ENGINE_ASSERT_MAIN_THREAD();
    queueChange(SceneChange::Pop, nullptr);
}

void Director::queueChange(SceneChange eChange, Scene* pScene)
{
    if (eChange != SceneChange::Pop && pScene == nullptr) {
        log(LogLevel::Error, "Director: null scene ignored");
        return;
    }
    m_vecPending.push_back(PendingChange{eChange, pScene});
}

void Director::applyPendingChanges()
{
    std::vector<PendingChange> vecChanges;
    // Swapped out first, because onEnter and onExit may ask for further scene changes. Those land
    // in the emptied m_vecPending and wait for the next frame instead of growing the list being
    // walked.
    vecChanges.swap(m_vecPending);
    for (const PendingChange& change : vecChanges) {
        applyChange(change);
    }
}

void Director::applyChange(const PendingChange& change)
{
    // The bottom scene can't be popped, so a pop does not leave the stack empty.
    if (change.eChange == SceneChange::Pop && m_vecSceneStack.size() <= 1) {
        log(LogLevel::Warning, "Director::popScene: no scene below the running one; ignored");
        return;
    }
    Scene* pOld = m_vecSceneStack.empty() ? nullptr : m_vecSceneStack.back().get();
    if (pOld != nullptr) {
        const bool bKeep = change.eChange == SceneChange::Push;
        // Ended while the stack still holds it, so the scene stays alive through its exit and
        // cleanup steps. A pushed-over scene only exits: it keeps its place, its timers and its
        // actions for when it becomes the top again.
        endScene(pOld, !bKeep);
        if (!bKeep) {
            m_vecSceneStack.pop_back();
        }
    }
    if (change.pScene != nullptr) {
        m_vecSceneStack.push_back(change.pScene);
    }
    enterTop();
    requestRedraw();
}

void Director::enterTop()
{
    requestRedraw();
    m_pRunningScene = m_vecSceneStack.empty() ? nullptr : m_vecSceneStack.back();
    if (m_pRunningScene != nullptr && !m_pRunningScene->isRunning()) {
        m_pRunningScene->onEnter();
    }
}

void Director::endScene(Scene* pScene, bool bCleanup)
{
    // Touches are cancelled before onExit, while the scene that received them is still running.
    m_pEventDispatcher->cancelAllTouches();
    if (pScene->isRunning()) {
        pScene->onExit();
    }
    if (bCleanup) {
        pScene->cleanup();
    }
    if (pScene == m_pRunningScene) {
        m_pRunningScene = nullptr;
    }
}

// The frame loop

void Director::setAnimationInterval(double dSeconds)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (dSeconds > 0.0) {
        m_dAnimationInterval = dSeconds;
    }
}

void Director::startAnimation()
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_bAnimating = true;
    // A negative time means there is no earlier frame to measure from. The next delta is then 0,
    // not the whole time the loop stood still.
    m_dLastFrameTime = -1.0;
    requestRedraw();
}

void Director::stopAnimation()
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_bAnimating = false;
}

double Director::nextDeltaTime()
{
    if (isStepping()) {
        return m_dStepDelta;
    }
    const double dNow = steadyClockSeconds();
    const double dDelta = m_dLastFrameTime < 0.0 ? 0.0 : dNow - m_dLastFrameTime;
    m_dLastFrameTime = dNow;
    // A clock that did not move forward gives 0, so time does not run backwards for timers.
    return dDelta > 0.0 ? dDelta : 0.0;
}

void Director::mainLoop()
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (!m_bAnimating) {
        return;
    }
    // Changes come before the scheduler update, so a scene entered here gets its updates and its
    // drawing in the same frame.
    applyPendingChanges();
    m_dDeltaTime = nextDeltaTime();
    m_dTotalTime += m_dDeltaTime;
    ++m_nFrameCount;
    m_pScheduler->update(static_cast<float>(m_dDeltaTime));
    // Without a drawer or a running scene the redraw flag stays set, and the frame is drawn once
    // both are there.
    if (m_bNeedsRedraw && m_frameDrawer && m_pRunningScene != nullptr) {
        m_frameDrawer(m_pRunningScene);
        ++m_nDrawnFrames;
        // Cleared after drawing: what nodes settle while they draw is in this frame already.
        m_bNeedsRedraw = false;
    }
    // Emptied last, so autoreleased objects that were not retained still live until the frame that
    // made them is over.
    AutoreleasePool::getMain()->clear();
}

double Director::getTimeUntilWork() const
{
    if (!m_bAnimating) {
        return std::numeric_limits<double>::infinity();
    }
    // Anything a frame would have to handle now gives 0; otherwise the next timer decides how long
    // the caller may wait. A stopped loop gives infinity.
    if (m_bNeedsRedraw || !m_vecPending.empty() || m_pActionManager->hasActiveActions()) {
        return 0.0;
    }
    return m_pScheduler->getTimeUntilDue();
}

void Director::setStepping(double dDeltaTime)
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_dStepDelta = dDeltaTime > 0.0 ? dDeltaTime : 0.0;
    m_dLastFrameTime = -1.0;
}

void Director::step(int nFrames)
{
    ENGINE_ASSERT_MAIN_THREAD();
    for (int i = 0; i < nFrames; ++i) {
        mainLoop();
    }
}

void Director::setFrameDrawer(std::function<void(Scene*)> drawer)
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_frameDrawer = std::move(drawer);
    requestRedraw();
}

// Window and design resolution

void Director::setWinSize(const Size& windowPixels)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (windowPixels.width > 0.0f && windowPixels.height > 0.0f) {
        m_windowPixels = windowPixels;
        requestRedraw();
    }
}

void Director::setDesignResolution(float fWidth, float fHeight)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // One side of zero or less switches the design resolution off, and design units are window
    // pixels again.
    m_designResolution = (fWidth > 0.0f && fHeight > 0.0f) ? Size(fWidth, fHeight) : Size::ZERO;
    requestRedraw();
}

Size Director::getWinSize() const
{
    if (m_designResolution.width <= 0.0f) {
        return m_windowPixels;
    }
    // The width is fixed and the height follows the window: a design of 640x480 in a 1280x720
    // window has a scale of 2 and a size of 640x360.
    return Size(m_designResolution.width, m_windowPixels.height / getContentScale());
}

Size Director::getVisibleSize() const { return getWinSize(); }

Vec2 Director::getVisibleOrigin() const
{
    // The fixed-width policy shows the whole design width and never crops.
    return Vec2::ZERO;
}

float Director::getContentScale() const
{
    return m_designResolution.width > 0.0f ? m_windowPixels.width / m_designResolution.width : 1.0f;
}

Vec2 Director::convertToDesign(const Vec2& windowPixel) const
{
    const float fScale = getContentScale();
    // Window y runs down and design y runs up. With a scale of 2 and a design height of 360, pixel
    // (200, 100) becomes (100, 310).
    return Vec2(windowPixel.x / fScale, getWinSize().height - windowPixel.y / fScale);
}

// Reset

void Director::reset()
{
    ENGINE_ASSERT_MAIN_THREAD();
    m_vecPending.clear(); // scenes never entered, so nothing to end
    while (!m_vecSceneStack.empty()) {
        // The local reference keeps the scene alive while it ends, as the stack has already let go
        // of it.
        const RefPtr<Scene> pScene = std::move(m_vecSceneStack.back());
        m_vecSceneStack.pop_back();
        endScene(pScene, true);
    }
    m_pRunningScene = nullptr;
    m_pEventDispatcher->removeAllEventListeners();
    m_pActionManager->removeAllActions();
    m_pScheduler->unscheduleAll();
    m_pScheduler->discardQueuedFunctions();
    m_pScheduler->setTimeScale(1.0f);
    AutoreleasePool::getMain()->clear();
    m_frameDrawer = nullptr;
    m_dAnimationInterval = 1.0 / 60.0;
    m_bAnimating = true;
    m_dStepDelta = 0.0;
    m_dLastFrameTime = -1.0;
    m_dTotalTime = 0.0;
    m_dDeltaTime = 0.0;
    m_nFrameCount = 0;
    m_bNeedsRedraw = true;
    m_damage.clear();
    m_nDrawnFrames = 0;
    m_windowPixels = DEFAULT_WINDOW_PIXELS;
    m_designResolution = Size::ZERO;
}

} // namespace engine
