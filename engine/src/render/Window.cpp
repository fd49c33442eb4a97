/*
 * Runs the game's window: turns SDL events into touches, keys, text and scrolls for the
 * EventDispatcher, and shows the frames that an offscreen Renderer draws. Frames reach the screen
 * in one of two ways, as plain copies to the window surface or through a presenter that scales a
 * texture; the first switches to the second when the window is resized. Headless mode has the
 * renderer but no window, so its frames stay in the surface. Events may request a redraw, and the
 * Director then calls drawFrame() once attachToDirector() has been called.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "PresenterChoice.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {

Window* g_pCurrentWindow = nullptr;

// One row per SDL key; several keys may lead to the same KeyCode.
struct KeyMapping {
    SDL_Keycode eSdl;
    KeyCode eKey;
};

// Escape stands in for the phone's back key.
const KeyMapping kKeys[] = {
    {SDLK_ESCAPE, KeyCode::KEY_BACK},
    {SDLK_AC_BACK, KeyCode::KEY_BACK},
    {SDLK_MENU, KeyCode::KEY_MENU},
    {SDLK_RETURN, KeyCode::KEY_ENTER},
    {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
    {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
    {SDLK_DELETE, KeyCode::KEY_DELETE},
    {SDLK_TAB, KeyCode::KEY_TAB},
    {SDLK_SPACE, KeyCode::KEY_SPACE},
    {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
    {SDLK_RIGHT, KeyCode::KEY_RIGHT_ARROW},
    {SDLK_UP, KeyCode::KEY_UP_ARROW},
    {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
    {SDLK_HOME, KeyCode::KEY_HOME},
    {SDLK_END, KeyCode::KEY_END},
    {SDLK_F1, KeyCode::KEY_F1},
    {SDLK_F12, KeyCode::KEY_F12},
    {SDLK_g, KeyCode::KEY_G},
    {SDLK_h, KeyCode::KEY_H},
    {SDLK_l, KeyCode::KEY_L},
    {SDLK_p, KeyCode::KEY_P},
};

// Unlisted keys give KEY_NONE, which handleKey() drops.
KeyCode keyCodeOf(SDL_Keycode eSdl)
{
    for (const KeyMapping& mapping : kKeys)
        if (mapping.eSdl == eSdl) return mapping.eKey;
    return KeyCode::KEY_NONE;
}

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

// Any thread: a function queued for the main thread ends the window's event wait.
void pushWakeEvent()
{
    // SDL_PushEvent may be called from any thread. handleEvent() ignores this event type, so it
    // wakes the loop without causing a redraw.
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

} // namespace

// Returns null on failure; the half-built window is then destroyed, and its destructor undoes
// whatever init() had started.
std::unique_ptr<Window> Window::create(const std::string& title, int width, int height,
                                       bool bHeadless)
{
    if (width <= 0 || height <= 0) {
        log(LogLevel::Error, "Window: bad size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    if (!window->init(title, width, height, bHeadless)) return nullptr;
    // Set only after init() has succeeded, so getCurrent() never returns a window that failed to
    // open.
    g_pCurrentWindow = window.get();
    return window;
}

Window* Window::getCurrent() { return g_pCurrentWindow; }

void Window::setTextInputActive(bool bActive)
{
    // Headless mode starts no video, and text input belongs to SDL's video part.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (bActive)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool Window::init(const std::string& title, int width, int height, bool bHeadless)
{
    // Remembered so that the destructor quits exactly what was started here.
    m_nSubsystems = bHeadless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(m_nSubsystems) != 0) {
        log(LogLevel::Error, "Window: cannot start SDL: %s", SDL_GetError());
        // Nothing was started, so the destructor must not quit anything.
        m_nSubsystems = 0;
        return false;
    }
    // Both modes draw into this offscreen renderer at the design size.
    m_pRenderer = Renderer::createOffscreen(width, height);
    if (!m_pRenderer) return false;
    if (bHeadless) {
        Director::getInstance()->setWinSize(Size(float(width), float(height)));
        return true;
    }
    return openDesktopWindow(title, width, height);
}

bool Window::openDesktopWindow(const std::string& title, int width, int height)
{
    // Fit the design size into the usable screen area, never enlarging it.
    SDL_Rect usable{0, 0, width, height};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The tighter side decides, and 1 is the upper limit. A 2000 x 1000 design on a usable area of
    // 1000 x 800 gives min(1, 0.5, 0.8) = 0.5, a window of 1000 x 500. If SDL reports no bounds,
    // the preset design size gives 1.
    float fScale =
        std::min({1.0f, float(usable.w) / float(width), float(usable.h) / float(height)});
    int nPixelsW = std::max(1, int(float(width) * fScale)),
        nPixelsH = std::max(1, int(float(height) * fScale));
    m_pWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 nPixelsW, nPixelsH, SDL_WINDOW_RESIZABLE);
    if (!m_pWindow) {
        log(LogLevel::Error, "Window: cannot open a window: %s", SDL_GetError());
        return false;
    }
    // Null here is no error: it means that no GPU would draw, and the CPU paths below take over.
    m_pPresenter = presenter::createGpuPresenter(m_pWindow);
    // Without a GPU a window of the design size takes plain copies of what changed.
    m_bCopyToSurface = !m_pPresenter && nPixelsW == width && nPixelsH == height;
    // A window smaller than the design needs scaling, which plain copies can't do, so it gets a
    // presenter even without a GPU.
    if (!m_bCopyToSurface && !startPresenter()) return false;
    // SDL may begin with text input switched on; it stays off until setTextInputActive() asks for
    // it.
    SDL_StopTextInput();
    // Lets a function queued from another thread end waitEvents() early.
    scheduler()->setWakeHandler(pushWakeEvent);
    Director::getInstance()->setWinSize(Size(float(nPixelsW), float(nPixelsH)));
    return true;
}

// Runs on a partly opened window too, so each piece is checked. The order matters: the Director
// and Scheduler first lose their way back to this window, then the texture goes before its
// presenter, the presenter before the window, and SDL itself last.
Window::~Window()
{
    if (g_pCurrentWindow == this) g_pCurrentWindow = nullptr;
    if (m_bAttached) Director::getInstance()->setFrameDrawer(nullptr);
    if (m_pWindow) scheduler()->setWakeHandler(nullptr);
    m_pRenderer.reset();
    if (m_pFrameTexture) SDL_DestroyTexture(m_pFrameTexture);
    if (m_pPresenter) SDL_DestroyRenderer(m_pPresenter);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
    if (m_nSubsystems) SDL_QuitSubSystem(m_nSubsystems);
}

// Empties the queue without waiting.
void Window::pollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void Window::waitEvents(double dSeconds)
{
    // Headless mode has no wake event, so it waits on the Scheduler itself. With a window the time
    // is rounded up to whole milliseconds, at least 1: 0.0162 s becomes 17 ms. A timeout of 0
    // would return at once and keep the loop spinning.
    if (isHeadless()) {
        scheduler()->waitForQueuedFunction(dSeconds);
        return;
    }
    // A null event leaves what arrived in the queue for pollEvents().
    SDL_WaitEventTimeout(nullptr, std::max(1, int(std::ceil(dSeconds * 1000.0))));
}

void Window::handleEvent(const SDL_Event& event)
{
    // Asked before the event is handled, so a motion is judged by the touch state it arrived in.
    if (changesPicture(event)) Director::getInstance()->requestRedraw();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        handleMouse(event);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event);
        break;
    case SDL_TEXTINPUT:
        dispatcher()->dispatchTextInput(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_QUIT:
        // The flag is set before the callback runs, so the callback already sees the request.
        m_bQuitRequested = true;
        if (m_fnQuit) m_fnQuit();
        break;
    default:
        break;
    }
}

// The left button acts as a single finger with id 0. Ended is sent only after a matching Began, so
// a release that follows a cancelled touch is ignored.
void Window::handleMouse(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        // Followed even without a touch, because handleWheel() needs the position.
        m_pointer = toDesign(event.motion.x, event.motion.y);
        if (m_bTouching && (event.motion.state & SDL_BUTTON_LMASK))
            dispatcher()->dispatchTouch(TouchPhase::Moved, toDesign(event.motion.x, event.motion.y),
                                        0);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    Vec2 location = toDesign(event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN && !m_bTouching) {
        m_bTouching = true;
        dispatcher()->dispatchTouch(TouchPhase::Began, location, 0);
    } else if (event.type == SDL_MOUSEBUTTONUP && m_bTouching) {
        m_bTouching = false;
        dispatcher()->dispatchTouch(TouchPhase::Ended, location, 0);
    }
}

// The wheel has no position of its own: it turns over the last place the pointer moved to.
void Window::handleWheel(const SDL_Event& event)
{
    float fTurn = float(event.wheel.y);
    // With natural scrolling SDL reports the direction as flipped; negating makes -1 into 1, so
    // listeners get one convention. A purely sideways turn has y 0 and is dropped.
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) fTurn = -fTurn;
    if (fTurn != 0.0f) dispatcher()->dispatchMouseScroll(m_pointer, fTurn);
}

void Window::handleKey(const SDL_Event& event)
{
    KeyCode eKey = keyCodeOf(event.key.keysym.sym);
    // Held keys repeat only where repeating makes sense (deleting text).
    if (eKey == KeyCode::KEY_NONE || (event.key.repeat && eKey != KeyCode::KEY_BACKSPACE)) return;
    // Presses and releases share this call, the second argument telling them apart.
    dispatcher()->dispatchKey(eKey, event.type == SDL_KEYDOWN);
}

// Keeps m_bMinimized and m_bTouching in step with the window, so that the callbacks run once per
// change.
void Window::handleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (m_bMinimized) break; // hidden while minimised (or the reverse) is one change
        m_bMinimized = true;
        // The release may go to another window, so a touch still down is cancelled instead of left
        // hanging.
        if (m_bTouching) {
            m_bTouching = false;
            dispatcher()->cancelAllTouches();
        }
        if (m_fnMinimize) m_fnMinimize();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        // SDL also reports SHOWN when the window first opens; the flag is false then, and the
        // restore callback stays quiet.
        if (m_bMinimized && m_fnRestore) m_fnRestore();
        m_bMinimized = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Another window may get the release now, so the touch ends here without an Ended.
        if (m_bTouching) {
            m_bTouching = false;
            dispatcher()->cancelAllTouches();
        }
        break;
    default:
        break;
    }
}

// Moving the mouse without a touch doesn't count, so hovering causes no redraws. The listed window
// events are those after which the window needs its picture again.
bool Window::changesPicture(const SDL_Event& event) const
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return m_bTouching;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN;
    default:
        return false;
    }
}

// Flips y to point up: in a design 600 high, a mouse y of 100 becomes 500.
Vec2 Window::toDesign(int nX, int nY) const
{
    // SDL reports mouse positions in the presenter's logical (design) units, y down.
    return Vec2(float(nX), float(m_pRenderer->getHeight() - nY));
}

// Only what changed is drawn again, and only that is shown.
void Window::drawFrame(Scene* scene)
{
    std::vector<Rect> vecAreas;
    const bool bPart = m_pRenderer->drawChangedScene(scene, vecAreas);
    // Nothing changed, so the window keeps what it shows.
    if (bPart && vecAreas.empty()) return;
    // A null list stands for the whole frame. Headless mode has neither surface copies nor
    // presenter and takes no branch.
    if (m_bCopyToSurface)
        copyToSurface(bPart ? &vecAreas : nullptr);
    else if (m_pPresenter)
        showFrame(bPart ? &vecAreas : nullptr);
}

// The presenter only scales the finished frame to the window; SDL maps mouse positions back to
// design units through the logical size.
bool Window::startPresenter()
{
    // Called when the window opens or later from copyToSurface(). Clearing the flag makes the
    // change to the presenter permanent.
    m_bCopyToSurface = false;
    // A GPU presenter made earlier is kept; only without one is SDL's software renderer used.
    if (!m_pPresenter) m_pPresenter = presenter::createCpuPresenter(m_pWindow);
    if (m_pPresenter) {
        SDL_RenderSetLogicalSize(m_pPresenter, m_pRenderer->getWidth(), m_pRenderer->getHeight());
        // Same size and pixel format as the offscreen surface, so showFrame() can hand over its
        // bytes unconverted.
        m_pFrameTexture =
            SDL_CreateTexture(m_pPresenter, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              m_pRenderer->getWidth(), m_pRenderer->getHeight());
    }
    if (m_pFrameTexture) SDL_SetTextureScaleMode(m_pFrameTexture, SDL_ScaleModeLinear);
    if (!m_pFrameTexture) {
        log(LogLevel::Error, "Window: cannot show frames in the window: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Turns world areas into pixel rectangles with y down: in a frame 600 high, y 450 with height 50
// ends at 500, so its top row is 100.
std::vector<SDL_Rect> Window::changedPixels(const std::vector<Rect>* pWorldAreas) const
{
    const int nWidth = m_pRenderer->getWidth(), nHeight = m_pRenderer->getHeight();
    if (!pWorldAreas) return {SDL_Rect{0, 0, nWidth, nHeight}};
    // The areas are whole pixels inside the frame already.
    std::vector<SDL_Rect> vecRects;
    for (const Rect& area : *pWorldAreas) {
        vecRects.push_back(SDL_Rect{int(area.origin.x), nHeight - int(area.getMaxY()),
                                    int(area.size.width), int(area.size.height)});
    }
    return vecRects;
}

void Window::copyToSurface(const std::vector<Rect>* pWorldAreas)
{
    // Asked for on every frame, because SDL replaces the window surface when the window is
    // resized.
    SDL_Surface* target = SDL_GetWindowSurface(m_pWindow);
    if (!target) return;
    if (target->w != m_pRenderer->getWidth() || target->h != m_pRenderer->getHeight()) {
        // Resized away from the design size: from now on SDL's software renderer scales.
        if (startPresenter()) showFrame(nullptr);
        return;
    }
    SDL_Surface* frame = m_pRenderer->getSurface();
    // The frame's alpha can be slightly under 255; blending would let the old window content shine
    // through.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    const std::vector<SDL_Rect> vecRects = changedPixels(pWorldAreas);
    for (const SDL_Rect& rect : vecRects) {
        // SDL writes the clipped rectangle back into the target argument, so it gets a copy and
        // the list stays intact for the update below.
        SDL_Rect copied = rect;
        SDL_BlitSurface(frame, &rect, target, &copied);
    }
    SDL_UpdateWindowSurfaceRects(m_pWindow, vecRects.data(), int(vecRects.size()));
}

// The presenter scales the whole frame, but only the changed parts travel to its texture.
void Window::showFrame(const std::vector<Rect>* pWorldAreas)
{
    SDL_Surface* frame = m_pRenderer->getSurface();
    for (const SDL_Rect& rect : changedPixels(pWorldAreas)) {
        // Address of the rectangle's first pixel, at 4 bytes per pixel. The pitch passed on is
        // that of the full frame, so SDL skips correctly from row to row.
        const auto* pPixels = static_cast<const unsigned char*>(frame->pixels) +
            std::ptrdiff_t(rect.y) * frame->pitch + rect.x * 4;
        SDL_UpdateTexture(m_pFrameTexture, &rect, pPixels, frame->pitch);
    }
    // The logical size keeps the proportions of the design, so a window of another shape has bars
    // at its sides; this clear paints them black.
    SDL_SetRenderDrawColor(m_pPresenter, 0, 0, 0, 255);
    SDL_RenderClear(m_pPresenter);
    SDL_RenderCopy(m_pPresenter, m_pFrameTexture, nullptr, nullptr);
    SDL_RenderPresent(m_pPresenter);
}

void Window::attachToDirector()
{
    // The drawer captures this window by pointer; m_bAttached tells the destructor to remove it.
    Director::getInstance()->setFrameDrawer([this](Scene* scene) { drawFrame(scene); });
    m_bAttached = true;
}

} // namespace engine
