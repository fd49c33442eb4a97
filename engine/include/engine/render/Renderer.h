#pragma once
// Draws the scene graph with SDL2's software renderer into a surface, in design units with y
// pointing up. A window shows that surface, so headless screenshots and tests see exactly
// the pixels a player sees.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"

struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class DrawListener;
struct DrawCall;
class Image;
class Node;
class Texture2D;

class Renderer {
public:
    // Software drawing into an offscreen surface of width x height; null on failure.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    // The renderer created last and still alive (the screen capture draws from it).
    static Renderer* getCurrent();
    static bool isAlive(unsigned int rendererId);
    // The SDL pixel format of every target (ARGB8888).
    static std::uint32_t getPixelFormat();

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    SDL_Renderer* getSDLRenderer() const { return m_pRenderer; }
    // The drawn pixels (ARGB8888), valid after a frame has been presented.
    SDL_Surface* getSurface() const { return m_pSurface; }
    unsigned int getId() const { return m_nId; }

    // One frame: clear, visit the tree from its root, then answer pending pixel requests.
    // With pWorldArea only that part is cleared and drawn again; the rest keeps its pixels.
    void drawScene(Node* root, const Rect* pWorldArea = nullptr);
    // The same for each of the world areas in turn; the rest keeps its pixels.
    void drawScene(Node* root, const std::vector<Rect>& vecWorldAreas);
    // The frame's measuring pass (see DamageTracker): the tree is visited, nothing is drawn,
    // and every node learns the area it covers. Only the renderer that shows the frames runs it.
    void measureScene(Node* root);
    // A frame of the window that shows this renderer: measures, then draws the changed areas
    // only (vecAreas, world units) or, returning false, the whole frame.
    bool drawChangedScene(Node* root, std::vector<Rect>& vecAreas);
    void clear(const Color4B& color);
    // Finishes the drawing queued so far into the surface.
    void present();

    // A texture region (texture pixels, y down) drawn onto quad (node space, y up) through
    // the node's world transform.
    void drawTexture(Texture2D* texture, const Rect& textureRect, const Rect& quad,
                     const AffineTransform& transform, const Color4B& color);
    void drawSolidRect(const Rect& quad, const AffineTransform& transform, const Color4B& color);

    // Rectangular clipping in world space; nested clips intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Told every call handed to SDL from now on (null stops it); the listener outlives it.
    void setDrawListener(DrawListener* pListener) { m_pDrawListener = pListener; }

    // The pixels drawn so far (top row first); null on failure.
    Image* readPixels();
    // Called once with the pixels at the end of the next drawScene.
    void requestPixels(std::function<void(Image*)> callback);

private:
    Renderer() = default;
    bool init(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);
    bool isClippedAway() const { return !m_vecClips.empty() && m_vecClips.back().size.width <= 0; }
    void applyClip();
    void clearClipped(const Color4B& color);
    void drawGeometry(Texture2D* texture, const Rect& textureRect, const Vec2 (&corners)[4],
                      const Color4B& color);
    void answerPixelRequests();
    void visitArea(Node* root, const Rect& worldArea);
    // In the measuring pass: the screen rectangle (y down) a drawing would cover, as far as the
    // clip lets it; true when measuring, so nothing is drawn.
    bool measured(const SDL_FRect& target) const;
    bool measureCorners(const Vec2 (&corners)[4]) const;
    void tell(const DrawCall& call) const;
    // The frame's clear, done before the first drawing unless that drawing covers it all.
    void settleClear(bool bCoversAll);
    bool coversAll(const SDL_FRect& target) const;
    // A picture wholly outside the clip: skipped before the software renderer, which would
    // still copy a scaled or tinted picture whole before clipping it.
    bool isOutsideClip(const SDL_FRect& target) const;

    DrawListener* m_pDrawListener = nullptr;
    bool m_bClearPending = false;
    bool m_bMeasuring = false;
    SDL_Renderer* m_pRenderer = nullptr;
    SDL_Surface* m_pSurface = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    unsigned int m_nId = 0;
    std::vector<Rect> m_vecClips; // screen rects, y down
    std::vector<std::function<void(Image*)>> m_vecPixelRequests;
};

} // namespace engine
