#pragma once
// Told every drawing call the renderer hands to SDL, in SDL's terms, so a tool can count the
// calls of a frame or replay them with plain SDL.
#include <SDL.h>

#include "engine/base/Color.h"

namespace engine {

struct DrawCall {
    // A clear of the whole target; a clip change (source, empty when none); a plain copy; a
    // rectangle fill; two textured or coloured triangles.
    enum class Kind { Clear, Clip, Copy, Fill, Geometry };
    Kind eKind = Kind::Copy;
    SDL_Texture* pTexture = nullptr; // null for a fill and an untextured geometry
    SDL_Rect source{};               // texture pixels (copies) or the clip
    SDL_FRect target{};              // screen, y down (copies and fills)
    SDL_RendererFlip eFlip = SDL_FLIP_NONE;
    Color4B color; // tint and opacity, or the fill's or clear's colour
    SDL_BlendMode eBlend = SDL_BLENDMODE_BLEND;
    SDL_Vertex vertices[4]{}; // geometry: two triangles 0-1-2 and 0-2-3
};

class DrawListener {
public:
    virtual ~DrawListener() = default;
    virtual void onDraw(const DrawCall& call) = 0;
};

} // namespace engine
