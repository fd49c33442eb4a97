#pragma once
// The game's window and its SDL event pump. Every frame is drawn into the offscreen surface;
// a desktop window then shows it scaled to the window, a headless one (no display) stops
// there, so both give the same pixels. The headless event pump still delivers events pushed
// into SDL's queue (tests). A frame is drawn only when something changed; in between the
// window keeps showing the last one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace engine {

class Renderer;
class Scene;

class Window {
public:
    // width x height design units. On a desktop the window is scaled down to fit the
    // screen, keeping the aspect ratio. Null (and a log line) when SDL cannot make it.
    static std::unique_ptr<Window> create(const std::string& title, int width, int height,
                                          bool bHeadless);
    // The window created last and still open; null without one.
    static Window* getCurrent();
    // Turns the desktop's text input (IME) on or off; the text field calls it on focus.
    static void setTextInputActive(bool bActive);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool isHeadless() const { return m_pWindow == nullptr; }
    Renderer* getRenderer() const { return m_pRenderer.get(); }
    // The desktop window; null when headless.
    SDL_Window* getSDLWindow() const { return m_pWindow; }

    // Drains SDL's queue: the left mouse button becomes touch id 0 (design units, y up), the
    // wheel a mouse scroll over the pointer, keys become key events (Escape is the back key),
    // typed text goes to the focused text field, and minimise, restore and quit go to the
    // callbacks.
    void pollEvents();
    bool isQuitRequested() const { return m_bQuitRequested; }
    // Sleeps until an event arrives, a function is queued for the main thread or dSeconds
    // have passed; the events stay queued for pollEvents().
    void waitEvents(double dSeconds);

    // Draws the scene and shows it.
    void drawFrame(Scene* scene);
    // Makes the Director draw every frame into this window (until the window closes).
    void attachToDirector();

    void setMinimizeCallback(std::function<void()> callback) { m_fnMinimize = std::move(callback); }
    void setRestoreCallback(std::function<void()> callback) { m_fnRestore = std::move(callback); }
    void setQuitCallback(std::function<void()> callback) { m_fnQuit = std::move(callback); }

private:
    Window() = default;
    bool init(const std::string& title, int width, int height, bool bHeadless);
    bool openDesktopWindow(const std::string& title, int width, int height);
    void handleEvent(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    // Input and window events that change or uncover what the window shows.
    bool changesPicture(const SDL_Event& event) const;
    Vec2 toDesign(int nX, int nY) const;

    bool startPresenter();
    // What changed, in window pixels (y down): every area, or the whole frame for none.
    std::vector<SDL_Rect> changedPixels(const std::vector<Rect>* pWorldAreas) const;
    void copyToSurface(const std::vector<Rect>* pWorldAreas);
    void showFrame(const std::vector<Rect>* pWorldAreas);

    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pPresenter = nullptr;
    SDL_Texture* m_pFrameTexture = nullptr;
    std::unique_ptr<Renderer> m_pRenderer;
    unsigned int m_nSubsystems = 0;
    Vec2 m_pointer; // where the mouse last moved (design units): the wheel turns there
    bool m_bTouching = false;
    bool m_bMinimized = false;
    bool m_bQuitRequested = false;
    bool m_bAttached = false;
    bool m_bCopyToSurface = false; // no presenter: frames are copied to the window surface
    std::function<void()> m_fnMinimize;
    std::function<void()> m_fnRestore;
    std::function<void()> m_fnQuit;
};

} // namespace engine
