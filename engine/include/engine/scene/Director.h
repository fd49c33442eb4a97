#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/DamageTracker.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

// The frame loop and the running scene.
//
// Threads: main thread only (checked in debug builds at every function that changes state),
// except getInstance(), getScheduler(), getActionManager() and getEventDispatcher(), which any
// thread may call once the main thread has made the Director (its first getInstance()); the
// three never change after that, and Scheduler says what other threads may do with it.
//
// One frame (mainLoop()): apply a pending scene change, advance the total time, run the
// scheduler (queued main-thread functions, actions, per-frame updates, timers), call the
// frame drawer with the running scene (only when something asked for a redraw since the
// last drawn frame), drain the autorelease pool.
//
// Time: normally the wall clock (the first frame after startAnimation() has dt 0). In
// stepping mode every frame advances exactly the set dt and the wall clock is never read.
class Director {
public:
    static Director* getInstance();

    // Scenes. runWithScene starts the first scene at once; replace, push and pop take
    // effect at the start of the next frame so a scene is never torn down under its own
    // callbacks.
    void runWithScene(Scene* pScene);
    void replaceScene(Scene* pScene);
    void pushScene(Scene* pScene);
    void popScene();
    Scene* getRunningScene() const { return m_pRunningScene; }
    std::size_t getSceneStackSize() const { return m_vecSceneStack.size(); }

    // The frame loop.
    void setAnimationInterval(double dSeconds);
    double getAnimationInterval() const { return m_dAnimationInterval; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_bAnimating; }
    // One frame; does nothing while the animation is stopped.
    void mainLoop();

    // Stepping mode: dt > 0 turns it on, 0 turns it off.
    void setStepping(double dDeltaTime);
    bool isStepping() const { return m_dStepDelta > 0.0; }
    double getDeltaTimeStep() const { return m_dStepDelta; }
    void step(int nFrames = 1);

    double getTotalTime() const { return m_dTotalTime; }
    double getDeltaTime() const { return m_dDeltaTime; }
    unsigned long long getFrameCount() const { return m_nFrameCount; }

    // Called after the updates of a frame that needs drawing; the render module draws here.
    void setFrameDrawer(std::function<void(Scene*)> drawer);
    // Something visible changed (the scene, an input, the window, a capture): the next frame
    // draws, all of it. Without it the window keeps showing the last frame.
    void requestRedraw()
    {
        m_bNeedsRedraw = true;
        m_damage.markWhole();
    }
    // Only what lies inside worldArea changed.
    void requestRedraw(const Rect& worldArea)
    {
        m_bNeedsRedraw = true;
        m_damage.addDamage(worldArea);
    }
    // A node changed: the next frame draws, and its measuring pass finds where.
    void requestChangedRedraw() { m_bNeedsRedraw = true; }
    bool needsRedraw() const { return m_bNeedsRedraw; }
    // What the next drawn frame must cover; the frame drawer takes its rectangles.
    DamageTracker* getDamageTracker() { return &m_damage; }
    // Frames the frame drawer has been called for.
    unsigned long long getDrawnFrameCount() const { return m_nDrawnFrames; }
    // Seconds until a frame has work: 0 while drawing, actions, per-frame updates or queued
    // functions are waiting, the wait for the next timer otherwise (infinity for none).
    double getTimeUntilWork() const;

    Scheduler* getScheduler() const { return m_pScheduler.get(); }
    ActionManager* getActionManager() const { return m_pActionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_pEventDispatcher.get(); }

    // Window and design resolution. setWinSize takes the window size in pixels. Under the
    // fixed-width policy the design width fills the window width and the visible height
    // follows the window's aspect ratio; getWinSize() is that visible area in design units
    // (the window size itself when no design resolution is set).
    void setWinSize(const Size& windowPixels);
    const Size& getWinSizeInPixels() const { return m_windowPixels; }
    Size getWinSize() const;
    void setDesignResolution(float fWidth, float fHeight);
    const Size& getDesignResolution() const { return m_designResolution; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window pixels per design unit.
    float getContentScale() const;
    // A window position in pixels (y down, origin top-left) to design units (y up).
    Vec2 convertToDesign(const Vec2& windowPixel) const;

    // Ends every scene, clears scheduler, actions, listeners and queued work, drains the
    // pool and restores defaults (stepping off, animating, no frame drawer). For tests and
    // shutdown.
    void reset();

private:
    Director();
    ~Director();

    enum class SceneChange { Replace, Push, Pop };
    struct PendingChange {
        SceneChange eChange;
        RefPtr<Scene> pScene;
    };

    void queueChange(SceneChange eChange, Scene* pScene);
    void applyPendingChanges();
    void applyChange(const PendingChange& change);
    void enterTop();
    void endScene(Scene* pScene, bool bCleanup);
    double nextDeltaTime();
    void installSystemUpdates();

    Scene* m_pRunningScene = nullptr; // the stack's top once entered
    std::vector<RefPtr<Scene>> m_vecSceneStack;
    std::vector<PendingChange> m_vecPending;

    // Destroyed in reverse order: listeners, then actions, then the scheduler that ticks them.
    std::unique_ptr<Scheduler> m_pScheduler;
    std::unique_ptr<ActionManager> m_pActionManager;
    std::unique_ptr<EventDispatcher> m_pEventDispatcher;
    std::function<void(Scene*)> m_frameDrawer;

    double m_dAnimationInterval = 1.0 / 60.0;
    bool m_bAnimating = true;
    double m_dStepDelta = 0.0;
    double m_dLastFrameTime = -1.0;
    double m_dTotalTime = 0.0;
    double m_dDeltaTime = 0.0;
    unsigned long long m_nFrameCount = 0;
    bool m_bNeedsRedraw = true;
    DamageTracker m_damage;
    unsigned long long m_nDrawnFrames = 0;

    Size m_windowPixels;
    Size m_designResolution;
};

} // namespace engine
