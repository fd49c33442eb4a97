// tessaly-demo: runs a small scene on the engine core and prints what it did. With --headless
// the frames are stepped (virtual time); otherwise they follow the wall clock.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "DemoOptions.h"
#include "DemoScene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

void waitForNextFrame(double dFrameStart, double dInterval)
{
    // Example: a frame that began at 10.000 with an interval of 0.016, checked at 10.005, leaves
    // 0.011 s to sleep. A frame that overran gives zero or less and returns at once; the delay is
    // not made up later, since the loop takes a new start time on each pass.
    const double dLeft = dFrameStart + dInterval - steadyClockSeconds();
    if (dLeft > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(dLeft));
    }
}

// A click on the demo's button halfway through, as the desktop mouse would send it.
void clickButtonAt(int nFrame, int nFrames)
{
    // Integer division picks exactly one frame: 300 frames click at index 150, and a run of a
    // single frame clicks at index 0. A run that is quit before the halfway frame gets no click.
    if (nFrame == nFrames / 2) {
        EventDispatcher* pDispatcher = Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchTouch(TouchPhase::Began, Vec2(100.0f, 70.0f), 0);
        pDispatcher->dispatchTouch(TouchPhase::Ended, Vec2(100.0f, 70.0f), 0);
    }
}

// Saves the next frame as a PNG (a path relative to the working directory).
void writeScreenshot(const std::string& strFile)
{
    bool bDone = false;
    utils::captureScreen(
        [&bDone](bool bOk, const std::string& strPath) {
            bDone = true;
            std::printf("tessaly-demo: %s %s\n", bOk ? "screenshot written to" : "could not write",
                        strPath.c_str());
        },
        std::filesystem::absolute(strFile).string());
    // This is one frame beyond the requested count, run so that the capture can be served. The
    // callback sets bDone, which tells a failed write (reported there) from a callback that did
    // not run during this frame.
    Director::getInstance()->mainLoop();
    if (!bDone) {
        std::printf("tessaly-demo: no screenshot was taken\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    DemoOptions options;
    if (!options.parse(argc, argv)) {
        return 2;
    }
    Director* pDirector = Director::getInstance();
    pDirector->setDesignResolution(1280.0f, 720.0f);
    // With stepped time the frames need no pacing, so the loop below skips its wait in headless
    // mode.
    if (options.m_bHeadless) {
        pDirector->setStepping(pDirector->getAnimationInterval());
    }
    std::unique_ptr<Window> pWindow =
        Window::create("Tessaly demo", 1280, 720, options.m_bHeadless);
    if (!pWindow) {
        std::fprintf(stderr, "tessaly-demo: cannot open a window (try --headless)\n");
        return 1;
    }
    pWindow->attachToDirector();
    DemoScene* pScene = DemoScene::create();
    if (pScene == nullptr) {
        std::fprintf(stderr, "tessaly-demo: cannot build the demo scene\n");
        return 1;
    }
    pDirector->runWithScene(pScene);
    std::printf("tessaly-demo: %d frames, %s\n", options.m_nFrames,
                options.m_bHeadless ? "headless (stepped time)" : "real time");
    // The quit request is tested only between passes, so a quit that arrives in pollEvents() still
    // lets the current frame finish.
    for (int i = 0; i < options.m_nFrames && !pWindow->isQuitRequested(); ++i) {
        // Taken before the events are polled, so that polling and drawing both count against the
        // frame's interval.
        const double dStart = steadyClockSeconds();
        pWindow->pollEvents();
        clickButtonAt(i, options.m_nFrames);
        pDirector->mainLoop();
        if (!options.m_bHeadless) {
            waitForNextFrame(dStart, pDirector->getAnimationInterval());
        }
    }
    std::printf("tessaly-demo: ran %llu frames, %.3f s of engine time, %zu events\n",
                pDirector->getFrameCount(), pDirector->getTotalTime(), pScene->getJournal().size());
    // Comes after the summary line, so the extra frame of the capture is not in the printed count.
    if (!options.m_strScreenshot.empty()) {
        writeScreenshot(options.m_strScreenshot);
    }
    // Runs while pWindow still exists; the window is destroyed when main returns.
    pDirector->reset();
    return 0;
}
