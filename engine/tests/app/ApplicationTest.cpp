/*
 * Drives an Application subclass through launch, frames, window events and exit. Most tests go
 * through run with a command line and check the exit code; the minimising test calls launch and
 * runFrame itself so that it can queue SDL events between frames. TestApp logs each lifecycle hook
 * by name, and the Director's frame counter shows whether a frame really ran. The fixture's
 * environment supplies the writable directory for files.
 */
#include "engine/app/Application.h"

#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Behaves as the game does: a window and a scene at launch, the frame loop stopped in the
// background and restarted in the foreground.
class TestApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        // Logged before the launch can fail, so a failed launch still leaves a trace that sets it
        // apart from one that was never tried.
        m_vecHooks.push_back("launch");
        if (!m_bLaunchSucceeds) return false;
        if (m_bWithWindow) {
            m_pWindow = engine::Window::create("Tessaly", 320, 180, getOptions().isHeadless());
            if (!m_pWindow) return false;
            m_pWindow->attachToDirector();
        }
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override
    {
        m_vecHooks.push_back("background");
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override
    {
        m_vecHooks.push_back("foreground");
        engine::Director::getInstance()->startAnimation();
    }

    int runWith(std::vector<const char*> vecArgs)
    {
        // The program name goes first, as in a real argv, so the options start at index 1.
        vecArgs.insert(vecArgs.begin(), "tessaly");
        return run(static_cast<int>(vecArgs.size()), vecArgs.data());
    }

    bool m_bLaunchSucceeds = true;
    bool m_bWithWindow = false;
    // Owned by the app, so the window goes away with it at the end of the test body, before the
    // fixture's environment is torn down.
    std::unique_ptr<engine::Window> m_pWindow;
    std::vector<std::string> m_vecHooks;
};

void pushWindowEvent(Uint8 nEvent)
{
    // SDL copies the event into its queue, so a local one is enough. It takes effect when a later
    // runFrame reads the queue.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = nEvent;
    SDL_PushEvent(&event);
}

unsigned long long frames() { return engine::Director::getInstance()->getFrameCount(); }

class ApplicationTest : public ::testing::Test {
protected:
    engine::EngineTestEnv m_env;
};

TEST_F(ApplicationTest, RunsTheAskedFramesThenEnds)
{
    TestApp app;
    EXPECT_EQ(engine::Application::getInstance(), &app);
    // The counter belongs to the shared Director and may not start at zero, so the test compares
    // the difference.
    unsigned long long nBefore = frames();
    EXPECT_EQ(app.runWith({"--frames", "5", "--headless"}), 0);
    EXPECT_EQ(frames() - nBefore, 5u);
    EXPECT_EQ(app.m_vecHooks, (std::vector<std::string>{"launch"}));
}

TEST_F(ApplicationTest, ExitCodesForHelpBadOptionsAndAFailedLaunch)
{
    struct Case {
        std::vector<const char*> vecArgs;
        bool bLaunchSucceeds;
        int nExitCode;
        bool bLaunched;
    };
    // Help ends with 0, a bad option with 2 and a failed launch with 1. Only the last case gets as
    // far as the launch hook.
    const Case cases[] = {
        {{"--help"}, true, 0, false},
        {{"--frames", "none"}, true, 2, false},
        {{"--frames", "1"}, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vecArgs.front());
        TestApp app;
        app.m_bLaunchSucceeds = c.bLaunchSucceeds;
        EXPECT_EQ(app.runWith(c.vecArgs), c.nExitCode);
        EXPECT_EQ(!app.m_vecHooks.empty(), c.bLaunched);
    }
}

TEST_F(ApplicationTest, TheWritableDirectoryOptionIsCreatedAndUsed)
{
    // Two levels that the run has to create, "profile" and "one" inside it. The path is given
    // without a final slash, and getWritablePath returns it with one.
    std::string strDir = m_env.writableDir() + "profile/one";
    TestApp app;
    EXPECT_EQ(app.runWith({"--frames", "1", "--writable-dir", strDir.c_str()}), 0);
    EXPECT_TRUE(std::filesystem::is_directory(strDir));
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), strDir + "/");
}

TEST_F(ApplicationTest, MinimisingStopsTheFrameLoopUntilRestored)
{
    TestApp app;
    app.m_bWithWindow = true;
    engine::AppOptions options;
    options.setHeadless(true);
    ASSERT_TRUE(app.launch(options));
    ASSERT_TRUE(app.runFrame());
    unsigned long long nBefore = frames();

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // The repeated event must not call the background hook again: the hook list at the end holds
    // "background" once.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // In the background runFrame still returns true, meaning carry on, while the Director's count
    // stands still.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.runFrame());
    EXPECT_TRUE(app.isInBackground());
    EXPECT_EQ(frames(), nBefore);

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // The call that reads the restore event also runs a frame, so the count rises by exactly one.
    ASSERT_TRUE(app.runFrame());
    EXPECT_FALSE(app.isInBackground());
    EXPECT_EQ(frames(), nBefore + 1);
    EXPECT_EQ(app.m_vecHooks, (std::vector<std::string>{"launch", "background", "foreground"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event is what makes runFrame return false, which tells the caller to leave the loop.
    EXPECT_FALSE(app.runFrame());
}

TEST_F(ApplicationTest, WritesTheScreenshotAfterTheLastFrame)
{
    TestApp app;
    app.m_bWithWindow = true;
    std::string strShot = m_env.writableDir() + "shot.png";
    EXPECT_EQ(app.runWith({"--headless", "--frames", "2", "--screenshot", strShot.c_str()}), 0);
    EXPECT_TRUE(std::filesystem::exists(strShot));
}

} // namespace
