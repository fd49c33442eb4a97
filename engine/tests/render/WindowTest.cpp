// The headless window: its event pump (SDL events pushed into the queue) and screen capture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "PixelTestSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

// Drives the window from outside, through SDL events pushed into the queue, and checks what comes
// out: touches, keys, typed text, window callbacks and captured pictures. The fixture makes a 320
// by 240 headless window but does not attach it to the director; tests that need a drawn frame run
// a scene and attach it themselves. Pushed events wait until pollEvents hands them on, and a
// capture waits for the next step. The tests after the fixture's own make their own environment,
// to compare a real desktop window with the headless one or to capture with no window at all.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pWindow = Window::create("test", 320, 240, true);
        ASSERT_NE(m_pWindow, nullptr);
        ASSERT_TRUE(m_pWindow->isHeadless());
    }

    static void push(SDL_Event event) { SDL_PushEvent(&event); }

    // x and y are window coordinates as SDL gives them, with y counted from the top.
    static void pushButton(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    static void pushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        // The motion says that the left button is held, whatever was pushed before. So after a
        // release the window cannot go by this mask alone to tell whether a touch is going on.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
        push(event);
    }

    static void pushKey(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        push(event);
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // Declared before the window, so it is made first and destroyed last.
    EngineTestEnv m_env;
    std::unique_ptr<Window> m_pWindow;
};

TEST_F(WindowTest, MouseBecomesTouchesInDesignUnitsYUp)
{
    std::vector<std::pair<char, Vec2>> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.emplace_back('b', t->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { seen.emplace_back('m', t->getLocation()); };
    listener->onTouchEnded = [&](Touch* t, Event*) { seen.emplace_back('e', t->getLocation()); };
    // No scene runs in this test, so the listener is added with a fixed priority and not for a
    // node.
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    pushButton(SDL_MOUSEBUTTONDOWN, 10, 40);
    pushMotion(20, 50);
    pushButton(SDL_MOUSEBUTTONUP, 30, 60);
    pushMotion(40, 70); // released: no touch
    m_pWindow->pollEvents();
    ASSERT_EQ(seen.size(), 3u);
    // y is turned round in the 240 high window: 240 - 40 = 200, then 190 and 180 for the two
    // events after it. x stays, as the design size equals the window's.
    EXPECT_EQ(seen[0], std::make_pair('b', Vec2(10, 200)));
    EXPECT_EQ(seen[1], std::make_pair('m', Vec2(20, 190)));
    EXPECT_EQ(seen[2], std::make_pair('e', Vec2(30, 180)));
}

TEST_F(WindowTest, KeysTextAndWindowChangesArrive)
{
    std::vector<KeyCode> keys;
    std::string typed;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode key, Event*) { keys.push_back(key); };
    dispatcher()->addEventListenerWithFixedPriority(keyboard, 1);
    auto* text = EventListenerTextInput::create();
    text->onTextInput = [&](const std::string& utf8, Event*) { typed += utf8; };
    dispatcher()->addEventListenerWithFixedPriority(text, 1);
    // The text listener is given the focus before the typed text is pumped.
    dispatcher()->setTextInputFocus(text);
    int nMinimized = 0, nRestored = 0, nQuit = 0;
    m_pWindow->setMinimizeCallback([&] { ++nMinimized; });
    m_pWindow->setRestoreCallback([&] { ++nRestored; });
    m_pWindow->setQuitCallback([&] { ++nQuit; });

    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_BACKSPACE);
    for (SDL_Keycode eLetter : {SDLK_p, SDLK_g, SDLK_h, SDLK_l}) pushKey(eLetter);
    pushKey(SDLK_a); // not an engine key
    SDL_Event input{};
    input.type = SDL_TEXTINPUT;
    // One character of three bytes in UTF-8, so the check below fails if the text is split or cut
    // on its way.
    SDL_strlcpy(input.text.text, "中", sizeof input.text.text);
    push(input);
    // Minimised or hidden, then restored or shown: each pair is one change.
    for (Uint8 change :
         {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
          SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}) {
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = change;
        push(window);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Everything pushed above is delivered in this one call, in the order it was pushed.
    m_pWindow->pollEvents();

    // Escape arrives as the back key, and SDLK_a leaves no entry at all.
    EXPECT_EQ(keys,
              (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_BACKSPACE, KeyCode::KEY_P,
                                    KeyCode::KEY_G, KeyCode::KEY_H, KeyCode::KEY_L}));
    EXPECT_EQ(typed, "中");
    // In order: the first restore is ignored, minimise counts 1, the hide after it adds nothing,
    // restore counts 1, hide makes the second minimise and show the second restore.
    EXPECT_EQ(nMinimized, 2);
    EXPECT_EQ(nRestored, 2); // a restore without a minimise first is no change
    EXPECT_EQ(nQuit, 1);
    EXPECT_TRUE(m_pWindow->isQuitRequested());
}

TEST_F(WindowTest, ScreenCaptureWritesThePngAndCallsBack)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 100, 100));
    Director::getInstance()->runWithScene(scene);
    // The capture takes the frame the director draws, so the window has to be attached before the
    // step.
    m_pWindow->attachToDirector();
    bool bCalled = false, bOk = false;
    std::string path;
    utils::captureScreen(
        [&](bool bSucceeded, const std::string& strPath) {
            bCalled = true;
            bOk = bSucceeded;
            path = strPath;
        },
        "_share.png");
    EXPECT_FALSE(bCalled); // only once a frame is drawn
    EngineTestEnv::step();
    // Stops the test here if no callback came, as the path used below would be empty.
    ASSERT_TRUE(bCalled);
    EXPECT_TRUE(bOk);
    // The relative name given to the capture ends up under the writable directory.
    EXPECT_EQ(path, m_env.writableDir() + "_share.png");
    Image* saved = Image::createWithImageFile(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getWidth(), 320);
    // The picture counts y from the top, so row 230 of 240 is height 9 in the scene, inside the
    // 100 by 100 layer at the lower left. The pixel at (200, 10) is outside it and shows the black
    // background.
    EXPECT_TRUE(near(unpack(saved->getPixel(10, 230)), kBlue));
    EXPECT_TRUE(near(unpack(saved->getPixel(200, 10)), kBlack));
}

TEST_F(WindowTest, CaptureIntoAnUnwritablePlaceReportsFailure)
{
    Director::getInstance()->runWithScene(Scene::create());
    m_pWindow->attachToDirector();
    // Starts as true, so only a callback that reports the failure can make the check below pass.
    bool bCalled = false, bOk = true;
    utils::captureScreen(
        [&](bool bSucceeded, const std::string&) {
            bCalled = true;
            bOk = bSucceeded;
        },
        "no/such/dir/shot.png");
    EngineTestEnv::step();
    EXPECT_TRUE(bCalled);
    EXPECT_FALSE(bOk);
}

TEST(DesktopWindowTest, ShowsTheSamePixelsAsHeadless)
{
    EngineTestEnv env;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(200, 40, 90, 255), 60, 60));
    Director::getInstance()->runWithScene(scene);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // SDL's video start-up loads the system's GL libraries, whose leaks and threads are not ours.
    GTEST_SKIP() << "needs a video driver, skipped under sanitizers";
#endif
    std::vector<unsigned int> seen;
    for (bool bHeadless : {true, false}) {
        // Each window lives for one pass of the loop, so the headless one is gone before the
        // desktop one is made.
        std::unique_ptr<Window> window = Window::create("desktop", 160, 120, bHeadless);
        if (!window) GTEST_SKIP() << "no SDL video driver here";
        window->attachToDirector();
        utils::captureScreen(
            [&](bool bOk, const std::string& path) {
                Image* image = bOk ? Image::createWithImageFile(path) : nullptr;
                // Row 100 of 120 is height 19 in the scene, inside the 60 by 60 layer. A failed
                // capture adds 0, so the list still gets one entry per window.
                seen.push_back(image ? image->getPixel(20, 100) : 0u);
            },
            "window.png");
        EngineTestEnv::step();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    // Two failed captures would both give 0 and count as equal above; this check of the colour
    // rules that out.
    EXPECT_TRUE(near(unpack(seen[0]), Rgba{200, 40, 90, 255}));
}

// Frames drawn in part reach the window in part: what it shows is the whole frame all the same.
TEST(DesktopWindowTest, ShowsEveryFrameDrawnInPartWhole)
{
    EngineTestEnv env;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "needs a video driver, skipped under sanitizers";
#endif
    std::unique_ptr<Window> window = Window::create("desktop", 160, 120, false);
    if (!window) GTEST_SKIP() << "no SDL video driver here";
    window->attachToDirector();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 90, 200, 255), 160, 120));
    LayerColor* pMover = LayerColor::create(Color4B(230, 200, 30, 255), 20, 14);
    scene->addChild(pMover);
    Director::getInstance()->runWithScene(scene);
    // Draws the first frame before the surfaces are fetched and the mover is moved, so each move
    // below has an earlier frame to draw over.
    EngineTestEnv::step();
    // SDL owns the window's surface, so it is not freed here. It is fetched once and read again
    // after each move.
    SDL_Surface* pWindowSurface = SDL_GetWindowSurface(window->getSDLWindow());
    SDL_Surface* pFrame = window->getRenderer()->getSurface();
    ASSERT_TRUE(pWindowSurface && pFrame);
    // Pixels can be compared one to one only when both surfaces have the same size.
    if (pWindowSurface->w != pFrame->w || pWindowSurface->h != pFrame->h)
        GTEST_SKIP() << "the window is scaled here";
    for (const Vec2& at : {Vec2(30, 40), Vec2(90, 20), Vec2(120, 80)}) {
        pMover->setPosition(at);
        EngineTestEnv::step();
        // Without rectangles the frame was drawn whole, and the comparison would say nothing about
        // drawing in part.
        ASSERT_FALSE(Director::getInstance()->getDamageTracker()->getLastRects().empty());
        // The window may use another pixel format than the frame. The copy brings both to the
        // frame's format, so their pixels can be compared as numbers.
        SDL_Surface* pShown = SDL_ConvertSurfaceFormat(pWindowSurface, pFrame->format->format, 0);
        ASSERT_NE(pShown, nullptr);
        int nDiffering = 0;
        for (int y = 0; y < pFrame->h; ++y) {
            // The pitch is the length of a row in bytes and may include padding. Divided by 4 it
            // counts 32-bit pixels, which is the step the pointer needs to reach row y.
            const auto* pA =
                static_cast<const std::uint32_t*>(pShown->pixels) + y * pShown->pitch / 4;
            const auto* pB =
                static_cast<const std::uint32_t*>(pFrame->pixels) + y * pFrame->pitch / 4;
            // Only the low 24 bits of each pixel are compared; the top byte may differ.
            for (int x = 0; x < pFrame->w; ++x)
                nDiffering += (pA[x] & 0xFFFFFF) != (pB[x] & 0xFFFFFF);
        }
        // The converted copy belongs to the test and is made anew for each position, so it is
        // freed in each pass, before the check.
        SDL_FreeSurface(pShown);
        EXPECT_EQ(nDiffering, 0) << at.x << ", " << at.y;
    }
}

// No window is attached here, so no frame can be drawn for the capture. The request must still be
// answered on the next step, and not be left waiting for a frame.
TEST(ScreenCaptureTest, NothingDrawingReportsFailureNextFrame)
{
    EngineTestEnv env;
    bool bCalled = false, bOk = true;
    utils::captureScreen(
        [&](bool bSucceeded, const std::string&) {
            bCalled = true;
            bOk = bSucceeded;
        },
        "shot.png");
    // The failure is not reported from inside captureScreen: the callback comes with the step,
    // just as it does for a capture that succeeds.
    EXPECT_FALSE(bCalled);
    EngineTestEnv::step();
    EXPECT_TRUE(bCalled);
    EXPECT_FALSE(bOk);
}

} // namespace
} // namespace engine::testing
