/*
 * Draws a scene tree into an offscreen 32-bit surface with SDL's software renderer. A changed
 * frame takes two passes: in the first the nodes make their usual draw calls, but only the bounds
 * go to the DamageTracker; the second repaints the changed areas or the whole frame. World
 * coordinates have y up and SDL has y down, so drawing and clipping flip y on the way. The clip
 * stack, the measuring flag and the pending clear are shared state that the draw calls consult
 * before painting. Presenting comes after the painting, and waiting pixel requests are answered
 * last.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "LayerColorDraw.h"
#include "engine/base/Log.h"
#include "engine/render/DrawListener.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Ids start at 1, so 0 can mean "no renderer" in Texture2D. An id is compared instead of a pointer
// because a new renderer may get the address of a destroyed one.
unsigned int g_nNextId = 1;
// Never destroyed: textures released during exit still ask it.
std::set<unsigned int>& aliveRenderers()
{
    static auto* alive = new std::set<unsigned int>();
    return *alive;
}
// The renderer initialised last. It becomes null when that one dies, even if an older one still
// lives.
Renderer* g_pCurrent = nullptr;

// The point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty). With b and c zero, axis-aligned
// rectangles stay axis-aligned, which the draw methods test for.
Vec2 apply(const AffineTransform& t, float x, float y)
{
    return Vec2(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty);
}

// Rounds the edges, not the size, so neighbours that share an edge still share it afterwards. With
// x 10.4 and width 10.4 the edges 10.4 and 20.8 become 10 and 21, width 11; a neighbour starting
// at 20.8 starts at 21 too.
SDL_Rect toSDLRect(const Rect& r)
{
    int x0 = int(std::lround(r.origin.x));
    int y0 = int(std::lround(r.origin.y));
    int x1 = int(std::lround(r.origin.x + r.size.width));
    int y1 = int(std::lround(r.origin.y + r.size.height));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rectangles that don't meet give a zero size, never a negative one: 0..10 and 20..30 give x0 =
// 20, x1 = 10, width 0.
Rect intersect(const Rect& a, const Rect& b)
{
    float x0 = std::max(a.origin.x, b.origin.x);
    float y0 = std::max(a.origin.y, b.origin.y);
    float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Every frame starts from an opaque clear, so the picture is opaque; SDL's fast blender leaves
// the alpha a little under 255 where translucent pictures were blended (RGBA bytes).
void makeOpaque(SDL_Surface* surface)
{
    for (int y = 0; y < surface->h; ++y) {
        // Rows are found through the pitch, which may be larger than width * 4.
        auto* p = static_cast<unsigned char*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) p[x * 4 + 3] = 255;
    }
}

} // namespace

// Returns null for a size that isn't positive and when SDL fails. Once init() has run, the
// Renderer owns both the SDL renderer and the surface; until then they are freed here.
std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, getPixelFormat());
    if (!surface) {
        log(LogLevel::Error, "Renderer: cannot create a %dx%d offscreen surface: %s", width, height,
            SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!sdlRenderer || !renderer->init(sdlRenderer, surface, width, height)) {
        log(LogLevel::Error, "Renderer: cannot create the offscreen renderer: %s", SDL_GetError());
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return renderer;
}

// Takes over both pointers and registers the id, so textures made from now on can be matched to
// this renderer.
bool Renderer::init(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height)
{
    m_pRenderer = renderer;
    m_pSurface = surface;
    m_nWidth = width;
    m_nHeight = height;
    m_nId = g_nNextId++;
    aliveRenderers().insert(m_nId);
    g_pCurrent = this;
    installLayerColorDrawing();
    return true;
}

// Shared by the surface here and the textures in Texture2D, so that plain copies need no
// conversion.
std::uint32_t Renderer::getPixelFormat() { return SDL_PIXELFORMAT_ARGB8888; }

Renderer* Renderer::getCurrent() { return g_pCurrent; }

bool Renderer::isAlive(unsigned int rendererId) { return aliveRenderers().count(rendererId) != 0; }

// The id goes first: SDL_DestroyRenderer frees its textures too, and a Texture2D released later
// must find the renderer gone and not free them again. The surface goes last because the software
// renderer draws into it.
Renderer::~Renderer()
{
    aliveRenderers().erase(m_nId);
    if (g_pCurrent == this) g_pCurrent = nullptr;
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
}

// Without an area the whole frame is drawn, with no clip; a single area takes the path of the list
// version.
void Renderer::drawScene(Node* root, const Rect* pWorldArea)
{
    if (pWorldArea) {
        drawScene(root, std::vector<Rect>{*pWorldArea});
        return;
    }
    m_vecClips.clear();
    applyClip();
    // Black under everything, cleared when the first drawing shows whether it is needed.
    m_bClearPending = true;
    if (root) root->visitAndTrack(*this, AffineTransform::IDENTITY);
    // If nothing has been drawn, the clear is still pending here. Without this an empty scene
    // would leave the previous frame standing.
    settleClear(false);
    present();
    answerPixelRequests();
}

// Walks the tree once per area, so many areas cost many visits. An empty list paints nothing, yet
// pixel requests are still answered from the picture as it stands.
void Renderer::drawScene(Node* root, const std::vector<Rect>& vecWorldAreas)
{
    for (const Rect& area : vecWorldAreas) visitArea(root, area);
    present();
    answerPixelRequests();
}

// A redrawn area: black under it at once, inside its clip, then whatever reaches into it.
void Renderer::visitArea(Node* root, const Rect& worldArea)
{
    // Starting from an empty stack makes the area itself the outermost clip; clips pushed by nodes
    // can only narrow it.
    m_vecClips.clear();
    pushClip(worldArea);
    clearClipped(Color4B(0, 0, 0, 255));
    if (root) root->visitAndTrack(*this, AffineTransform::IDENTITY);
    m_vecClips.clear();
    // Turns SDL's clip off again, so the area doesn't limit what is drawn later.
    applyClip();
}

// Runs the same visit as a real drawing, so the measured bounds follow the same transforms and
// clips. While m_bMeasuring is set, the draw methods stop at measured() and applyClip() leaves SDL
// alone; it must be lowered again before painting.
void Renderer::measureScene(Node* root)
{
    DamageTracker* pDamage = Director::getInstance()->getDamageTracker();
    m_vecClips.clear();
    m_bMeasuring = true;
    pDamage->beginMeasure();
    if (root) root->visitAndTrack(*this, AffineTransform::IDENTITY);
    pDamage->endMeasure();
    m_bMeasuring = false;
    m_vecClips.clear();
}

// Returns true when vecAreas holds the changed areas, and false when the whole frame was drawn.
// True with an empty list means that nothing was repainted.
bool Renderer::drawChangedScene(Node* root, std::vector<Rect>& vecAreas)
{
    measureScene(root);
    const Size screen{float(m_nWidth), float(m_nHeight)};
    const bool bPart = Director::getInstance()->getDamageTracker()->takeRects(screen, vecAreas);
    if (bPart)
        drawScene(root, vecAreas);
    else
        drawScene(root);
    return bPart;
}

// Returns true during the measuring pass even if the clip leaves nothing to report, because the
// caller must stop in either case. Target and clips are y down, the tracker gets y up: in a frame
// 600 high, y 100 with height 50 is reported as y 450.
bool Renderer::measured(const SDL_FRect& target) const
{
    if (!m_bMeasuring) return false;
    Rect screen(target.x, target.y, target.w, target.h);
    if (!m_vecClips.empty()) screen = intersect(screen, m_vecClips.back());
    if (screen.size.width > 0 && screen.size.height > 0) {
        Director::getInstance()->getDamageTracker()->addMeasured(
            Rect(screen.origin.x, float(m_nHeight) - screen.origin.y - screen.size.height,
                 screen.size.width, screen.size.height));
    }
    return true;
}

void Renderer::clear(const Color4B& color)
{
    DrawCall call;
    call.eKind = DrawCall::Kind::Clear;
    call.color = color;
    tell(call);
    SDL_SetRenderDrawColor(m_pRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_pRenderer);
}

// Must run before the first painting of a full frame. It acts once: the black fill is either done
// now or dropped because the coming picture hides it. Called after painting, it would wipe that
// picture out.
void Renderer::settleClear(bool bCoversAll)
{
    if (!m_bClearPending) return;
    m_bClearPending = false;
    if (!bCoversAll) clear(Color4B(0, 0, 0, 255));
}

// True only without any clip and when the target reaches all four edges of the frame; a single
// uncovered column would show the previous frame.
bool Renderer::coversAll(const SDL_FRect& target) const
{
    return m_vecClips.empty() && target.x <= 0.0f && target.y <= 0.0f &&
        target.x + target.w >= float(m_nWidth) && target.y + target.h >= float(m_nHeight);
}

void Renderer::clearClipped(const Color4B& color)
{
    // An empty clip must be caught here: applyClip() switches SDL's clipping off for it, and the
    // fill would then paint the whole surface.
    if (isClippedAway()) return;
    // SDL_RenderClear ignores the clip rectangle; a fill without blending keeps to it.
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(m_pRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
}

void Renderer::present() { SDL_RenderPresent(m_pRenderer); }

// Upright pictures are copied, while turned or skewed ones go to drawGeometry() as four corners.
// The quad is in the node's own units, textureRect in pixels of the picture.
void Renderer::drawTexture(Texture2D* texture, const Rect& textureRect, const Rect& quad,
                           const AffineTransform& t, const Color4B& color)
{
    if (!texture || color.a == 0 || isClippedAway()) return;
    float x0 = quad.origin.x, y0 = quad.origin.y;
    float x1 = x0 + quad.size.width, y1 = y0 + quad.size.height;
    if (t.b != 0.0f || t.c != 0.0f) {
        // World y points up, so y1 is the top edge; the order is the one drawGeometry() expects.
        Vec2 corners[4] = {apply(t, x0, y1), apply(t, x1, y1), apply(t, x1, y0), apply(t, x0, y0)};
        drawGeometry(texture, textureRect, corners, color);
        return;
    }
    // Axis-aligned: a plain (possibly flipped) copy, the fast path of the software renderer.
    Vec2 p0 = apply(t, x0, y0), p1 = apply(t, x1, y1);
    // A negative scale swaps the corners. With a = -1 and tx = 100 a quad from 0 to 40 runs from
    // 100 to 60; swapping gives 60..100, and the flip flag keeps the picture mirrored.
    int flip = SDL_FLIP_NONE;
    if (p0.x > p1.x) {
        std::swap(p0.x, p1.x);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (p0.y > p1.y) {
        std::swap(p0.y, p1.y);
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect src = toSDLRect(textureRect);
    // Whole-pixel edges: the backend truncates position and size apart, which would leave a
    // gap or an overlap between pictures that share an edge (the slices of a nine-slice).
    p0 = Vec2(std::round(p0.x), std::round(p0.y));
    p1 = Vec2(std::round(p1.x), std::round(p1.y));
    // After the swap p1 holds the upper edge in world terms, which is the top of the SDL
    // rectangle.
    SDL_FRect dst{p0.x, float(m_nHeight) - p1.y, p1.x - p0.x, p1.y - p0.y};
    // measured() must come first, since it ends the call in the measuring pass before any texture
    // is made or painted.
    if (measured(dst) || isOutsideClip(dst)) return;
    // Blending an opaque, untinted picture gives the plain copy's pixels at many times its cost.
    const bool bPlain =
        color == Color4B(255, 255, 255, 255) && texture->isOpaqueIn(src.x, src.y, src.w, src.h);
    // A scaled picture is stretched once and kept: drawn whole or cut by any clip, the copy at
    // its own size gives the same pixels, and costs a plain copy instead of a stretch.
    SDL_Texture* sdlTexture =
        texture->stretchedFor(m_pRenderer, m_nId, src, int(dst.w), int(dst.h));
    if (!sdlTexture) return;
    // A stretched picture holds just the region at its final size, so the source starts at 0, 0.
    // Sizes are compared as in stretchedFor(), because that test decides which kind of texture
    // came back.
    if (src.w != int(dst.w) || src.h != int(dst.h)) src = SDL_Rect{0, 0, int(dst.w), int(dst.h)};
    const SDL_BlendMode eBlend = bPlain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // A full-screen opaque background replaces the frame's clear.
    settleClear(bPlain && coversAll(dst));
    // Blend mode and tint stay on the SDL texture between draws, and several sprites may share it,
    // so they are set every time.
    SDL_SetTextureBlendMode(sdlTexture, eBlend);
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, color.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(m_pRenderer, sdlTexture, &src, &dst);
    else
        SDL_RenderCopyExF(m_pRenderer, sdlTexture, &src, &dst, 0.0, nullptr,
                          SDL_RendererFlip(flip));
    DrawCall call;
    call.pTexture = sdlTexture;
    call.source = src;
    call.target = dst;
    call.eFlip = SDL_RendererFlip(flip);
    call.color = color;
    call.eBlend = eBlend;
    tell(call);
}

// Draws four world corners as two triangles. A null texture gives a plain coloured quad, with 1 as
// its size to avoid a division by zero.
void Renderer::drawGeometry(Texture2D* texture, const Rect& r, const Vec2 (&corners)[4],
                            const Color4B& color)
{
    if (measureCorners(corners)) return;
    // Corners run top-left, top-right, bottom-right, bottom-left of the picture as shown.
    float w = float(texture ? texture->getPixelsWide() : 1),
          h = float(texture ? texture->getPixelsHigh() : 1);
    // Texture coordinates are fractions of the whole picture: a region at x 64, 64 wide, in a
    // picture 256 wide runs from 0.25 to 0.5. That is why the unstretched texture is used below.
    float u0 = r.origin.x / w, v0 = r.origin.y / h;
    float u1 = (r.origin.x + r.size.width) / w, v1 = (r.origin.y + r.size.height) / h;
    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = SDL_Vertex{{corners[i].x, float(m_nHeight) - corners[i].y}, c, uv[i]};
    // Both triangles share the diagonal from corner 0 to corner 2.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_Texture* sdlTexture = texture ? texture->textureFor(m_pRenderer, m_nId) : nullptr;
    settleClear(false);
    // A turned picture leaves uncovered corners in its bounds: always blended.
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        // The tint travels in the vertices, so the modulation that drawTexture() may have left
        // here is made neutral.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(m_pRenderer, sdlTexture, vertices, 4, kIndices, 6);
    DrawCall call;
    call.eKind = DrawCall::Kind::Geometry;
    call.pTexture = sdlTexture;
    call.color = color;
    std::copy(std::begin(vertices), std::end(vertices), std::begin(call.vertices));
    tell(call);
}

void Renderer::drawSolidRect(const Rect& quad, const AffineTransform& t, const Color4B& color)
{
    if (color.a == 0 || isClippedAway()) return;
    float x0 = quad.origin.x, y0 = quad.origin.y;
    float x1 = x0 + quad.size.width, y1 = y0 + quad.size.height;
    if (t.b != 0.0f || t.c != 0.0f) {
        Vec2 corners[4] = {apply(t, x0, y1), apply(t, x1, y1), apply(t, x1, y0), apply(t, x0, y0)};
        drawGeometry(nullptr, Rect(), corners, color);
        return;
    }
    Vec2 p0 = apply(t, x0, y0), p1 = apply(t, x1, y1);
    // Taking minimum and maximum handles mirrored transforms; a single colour needs no flip flag.
    SDL_FRect dst{std::min(p0.x, p1.x), float(m_nHeight) - std::max(p0.y, p1.y),
                  std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    if (measured(dst)) return;
    // An opaque colour fills; only a translucent one needs the blender.
    const SDL_BlendMode eBlend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    settleClear(color.a == 255 && coversAll(dst));
    SDL_SetRenderDrawBlendMode(m_pRenderer, eBlend);
    SDL_SetRenderDrawColor(m_pRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(m_pRenderer, &dst);
    DrawCall call;
    call.eKind = DrawCall::Kind::Fill;
    call.target = dst;
    call.color = color;
    call.eBlend = eBlend;
    tell(call);
}

// Edges that only touch count as outside: a clip ending at x 100 rejects a target starting at 100.
bool Renderer::isOutsideClip(const SDL_FRect& target) const
{
    if (m_vecClips.empty()) return false;
    const Rect& clip = m_vecClips.back();
    return target.x >= clip.origin.x + clip.size.width || target.x + target.w <= clip.origin.x ||
        target.y >= clip.origin.y + clip.size.height || target.y + target.h <= clip.origin.y;
}

void Renderer::tell(const DrawCall& call) const
{
    if (m_pDrawListener) m_pDrawListener->onDraw(call);
}

// Reports the upright box around the corners, which for a turned quad is larger than what gets
// painted. Returns false outside the measuring pass, so drawing goes on.
bool Renderer::measureCorners(const Vec2 (&corners)[4]) const
{
    if (!m_bMeasuring) return false;
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& corner : corners) {
        x0 = std::min(x0, corner.x);
        x1 = std::max(x1, corner.x);
        y0 = std::min(y0, corner.y);
        y1 = std::max(y1, corner.y);
    }
    return measured(SDL_FRect{x0, float(m_nHeight) - y1, x1 - x0, y1 - y0});
}

// Stores the clip in SDL's y-down coordinates, already cut by the one below it, so the top entry
// alone is the clip in force.
void Renderer::pushClip(const Rect& worldRect)
{
    Rect screen(worldRect.origin.x, float(m_nHeight) - worldRect.origin.y - worldRect.size.height,
                worldRect.size.width, worldRect.size.height);
    if (!m_vecClips.empty()) screen = intersect(screen, m_vecClips.back());
    if (screen.size.width <= 0 || screen.size.height <= 0) screen.size = Size(0, 0);
    // An empty clip is pushed as well, so that each pushClip() can be matched by one popClip().
    m_vecClips.push_back(screen);
    applyClip();
}

void Renderer::popClip()
{
    if (!m_vecClips.empty()) m_vecClips.pop_back();
    applyClip();
}

void Renderer::applyClip()
{
    if (m_bMeasuring) return;
    // SDL's clipping is off both for no clip and for an empty one. In the second case the draw
    // methods' isClippedAway() checks keep anything from being painted.
    const bool bNone = m_vecClips.empty() || isClippedAway();
    const SDL_Rect clip = bNone ? SDL_Rect{0, 0, 0, 0} : toSDLRect(m_vecClips.back());
    SDL_RenderSetClipRect(m_pRenderer, bNone ? nullptr : &clip);
    DrawCall call;
    call.eKind = DrawCall::Kind::Clip;
    call.source = clip;
    tell(call);
}

// Returns null on failure. The RGBA byte order is the one makeOpaque() relies on to find alpha in
// the fourth byte.
Image* Renderer::readPixels()
{
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, m_nWidth, m_nHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0) {
        log(LogLevel::Error, "Renderer: cannot read pixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    makeOpaque(surface);
    return Image::createWithSurface(surface);
}

// The callback runs later, at the end of a drawScene(), and must accept a null image.
void Renderer::requestPixels(std::function<void(Image*)> callback)
{
    m_vecPixelRequests.push_back(std::move(callback));
    // The pixels come from a drawn frame, even when nothing else changed.
    Director::getInstance()->requestRedraw();
}

void Renderer::answerPixelRequests()
{
    if (m_vecPixelRequests.empty()) return;
    std::vector<std::function<void(Image*)>> requests;
    // Swapped out first: a callback may call requestPixels() again, which then waits for the next
    // frame instead of growing the list being walked.
    requests.swap(m_vecPixelRequests);
    // One read serves every waiting callback, so they all get the same Image.
    Image* image = readPixels();
    for (auto& request : requests) request(image);
}

} // namespace engine
