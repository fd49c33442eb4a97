/*
 * Takes the program from its command line to an exit code: it parses the options, launches, then
 * alternates one frame and one wait until something asks to quit. The options are stored before
 * the launching hook runs, and the window's callbacks are connected after it. Quitting is a flag
 * that the frame loop reads, so callbacks merely set it. Between frames the loop keeps the
 * animation pace or, when the director has no work due, sleeps until an event or a timer.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace engine {

namespace {

Application* s_pInstance = nullptr;

// The longest sleep with nothing due: signals (quit) still get through at this pace.
constexpr double MAX_IDLE_WAIT_SECONDS = 0.5;

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Application::Application() { s_pInstance = this; }

Application::~Application()
{
    // A newer instance may have taken the pointer over; destroying the older one must then leave
    // it set.
    if (s_pInstance == this) s_pInstance = nullptr;
}

Application* Application::getInstance() { return s_pInstance; }

bool Application::isHeadlessRun()
{
    // Unset, empty and "0" leave the choice to the options; other values, even "false", force
    // headless. The variable counts before an Application exists.
    const char* pszEnv = std::getenv("TESSALY_HEADLESS");
    if (pszEnv && *pszEnv && std::strcmp(pszEnv, "0") != 0) return true;
    return s_pInstance && s_pInstance->m_options.isHeadless();
}

int Application::run(int argc, const char* const* argv)
{
    setMainThread(); // the frame loop runs here
    AppOptions options;
    const char* pszProgram = argc > 0 ? argv[0] : "tessaly";
    switch (options.parse(argc, argv)) {
    case AppOptions::Outcome::Help:
        std::fputs(AppOptions::getHelpText(pszProgram).c_str(), stdout);
        return 0;
    case AppOptions::Outcome::Error:
        std::fprintf(stderr, "%s: %s (try --help)\n", pszProgram, options.getError().c_str());
        return 2;
    case AppOptions::Outcome::Run:
        break;
    }
    // applyWritableDir() sets 2 for a directory it cannot use; a failure that left the code at 0
    // is returned as 1.
    if (!launch(options)) return m_nExitCode != 0 ? m_nExitCode : 1;
    // Taken after launch(), so the first-frame time leaves out the launching work. A value above
    // zero also means that the first frame is still unreported.
    m_dLaunchedAt = nowSeconds();
    double dNextFrame = m_dLaunchedAt;
    while (runFrame()) waitForNextFrame(dNextFrame);
    return m_nExitCode;
}

bool Application::launch(const AppOptions& options)
{
    m_options = options;
    if (isHeadlessRun()) m_options.setHeadless(true);
    if (!applyWritableDir()) return false;
    if (!applicationDidFinishLaunching()) {
        log(LogLevel::Error, "application: launching failed");
        return false;
    }
    // Which content a run reads: an installed program's own or a development build's.
    for (const std::string& strDir : FileUtils::getInstance()->getSearchPaths())
        log(LogLevel::Info, "application: content from %s", strDir.c_str());
    connectWindow();
    return true;
}

bool Application::applyWritableDir()
{
    const std::string& strDir = m_options.getWritableDir();
    if (strDir.empty()) return true;
    if (!FileUtils::getInstance()->createDirectory(strDir)) {
        std::fprintf(stderr, "cannot use \"%s\" as the writable directory\n", strDir.c_str());
        m_nExitCode = 2;
        return false;
    }
    FileUtils::getInstance()->setWritablePath(strDir);
    return true;
}

void Application::connectWindow()
{
    Window* pWindow = Window::getCurrent();
    if (!pWindow) return;
    pWindow->setMinimizeCallback([this] { enterBackground(); });
    pWindow->setRestoreCallback([this] { enterForeground(); });
    pWindow->setQuitCallback([this] { onWindowClose(); });
}

bool Application::runFrame()
{
    if (Window* pWindow = Window::getCurrent()) pWindow->pollEvents();
    if (m_bQuit) return false;
    Director* pDirector = Director::getInstance();
    if (!pDirector->isAnimating()) return true;
    pDirector->mainLoop();
    if (m_dLaunchedAt > 0.0 && pDirector->getDrawnFrameCount() > 0) reportFirstFrame();
    // Equality, not >=, lets this match a single frame: those that run on while a screenshot is
    // pending do not ask for another. Passes that returned above, not animating, are not counted.
    if (++m_nFramesRun == m_options.getFrames()) onFramesDone();
    return !m_bQuit;
}

void Application::reportFirstFrame()
{
    // Start-up benchmarks read this line.
    log(LogLevel::Info, "application: first frame drawn, %.0f ms after launching",
        (nowSeconds() - m_dLaunchedAt) * 1000.0);
    m_dLaunchedAt = 0.0;
}

void Application::onFramesDone()
{
    const std::string& strFile = m_options.getScreenshotFile();
    if (strFile.empty()) {
        quit();
        return;
    }
    // The capture answers once the next frame is drawn; the loop runs until then.
    utils::captureScreen(
        [this](bool bSucceeded, const std::string& strPath) {
            if (!bSucceeded)
                log(LogLevel::Error, "application: cannot write the screenshot %s",
                    strPath.c_str());
            quit(bSucceeded ? 0 : 1);
        },
        strFile);
}

void Application::quit(int nExitCode)
{
    // Nothing stops here: the loop sees the flag and run() returns the code. A later call replaces
    // the code of an earlier one.
    m_bQuit = true;
    m_nExitCode = nExitCode;
}

void Application::onWindowClose()
{
    if (!m_closeGuard || m_closeGuard()) quit();
}

void Application::enterBackground()
{
    if (m_bInBackground) return;
    m_bInBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground()
{
    if (!m_bInBackground) return;
    m_bInBackground = false;
    applicationWillEnterForeground();
}

void Application::waitForNextFrame(double& dNextFrame)
{
    Director* pDirector = Director::getInstance();
    if (pDirector->isStepping()) return;
    // Counted frames (--frames) tick at the frame pace whatever they show.
    const bool bCounting = m_nFramesRun < m_options.getFrames();
    // Zero forces the paced branch below, so a still scene cannot hold up a --frames run.
    const double dIdle = bCounting ? 0.0 : pDirector->getTimeUntilWork();
    double dNow = nowSeconds();
    if (dIdle <= 0.0) {
        const double dInterval = pDirector->getAnimationInterval();
        // Advancing from the planned time rather than from now keeps small delays from adding up.
        // With a 20 ms interval and a plan of 100 ms, at 105 ms the next frame is due at 120 after
        // a sleep of 15; at 150 ms the plan restarts at 150, without a burst of catch-up frames.
        dNextFrame = dNextFrame + dInterval < dNow ? dNow : dNextFrame + dInterval;
        std::this_thread::sleep_for(std::chrono::duration<double>(dNextFrame - dNow));
        return;
    }
    waitForWork(std::min(dIdle, MAX_IDLE_WAIT_SECONDS));
    // The time slept reaches the timers before the events that ended the sleep are handled,
    // so what those events start counts from now.
    pDirector->mainLoop();
    // The pace restarts here, so the time spent idle is not made up in frames.
    dNextFrame = nowSeconds();
}

void Application::waitForWork(double dSeconds)
{
    // Without a window there are no window events to wake on, so a function queued on the
    // scheduler ends the wait instead.
    if (Window* pWindow = Window::getCurrent())
        pWindow->waitEvents(dSeconds);
    else
        Director::getInstance()->getScheduler()->waitForQueuedFunction(dSeconds);
}

} // namespace engine
