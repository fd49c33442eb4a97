#pragma once

#include <functional>

#include "engine/app/AppOptions.h"

namespace engine {

// The application base: the game derives from it and the desktop entry calls run().
// Launching, background and foreground reach the subclass through the three hooks; the run
// loop drives the Director at its animation interval and the window's event pump, and turns
// the window's minimise and restore into background and foreground.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or null before one exists.
    static Application* getInstance();
    // True when running without a display: --headless, or TESSALY_HEADLESS set (tests, CI).
    static bool isHeadlessRun();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Parses the command line, launches and runs frames until the window closes, quit() is
    // called or --frames have run (then --screenshot is written). Returns the exit code.
    int run(int argc, const char* const* argv);

    // The parts of run(), for callers that drive frames themselves (tests).
    bool launch(const AppOptions& options);
    // One pass of the loop: events, then a frame unless the frame loop is stopped.
    // False once the application should end.
    bool runFrame();

    const AppOptions& getOptions() const { return m_options; }
    // Ends the loop after the current pass; the exit code of run() becomes nExitCode.
    void quit(int nExitCode = 0);
    // Asked when the player closes the window: false keeps the game running (the guard asks
    // the player and quits itself when confirmed). Without a guard, closing quits.
    using CloseGuard = std::function<bool()>;
    void setCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }
    void onWindowClose();

    // Window hidden or minimised / shown again. Each hook runs once per change.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_bInBackground; }

private:
    bool applyWritableDir();
    void connectWindow();
    void onFramesDone();
    void reportFirstFrame();
    // Sleeps at the frame pace while something moves, else until the next timer, an event or
    // a function queued for the main thread.
    void waitForNextFrame(double& dNextFrame);
    void waitForWork(double dSeconds);

    AppOptions m_options;
    CloseGuard m_closeGuard;
    bool m_bQuit = false;
    int m_nExitCode = 0;
    bool m_bInBackground = false;
    int m_nFramesRun = 0;
    double m_dLaunchedAt = 0.0; // until the first frame is drawn
};

} // namespace engine
