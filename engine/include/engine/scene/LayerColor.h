#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one RGBA colour; full window unless given a size. It paints its content
// size in getDisplayedColor() at getDisplayedOpacity(); draw() is defined by the render module,
// beside the renderer.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float fWidth, float fHeight);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float fWidth, float fHeight);

    void changeWidth(float fWidth);
    void changeHeight(float fHeight);
    void changeWidthAndHeight(float fWidth, float fHeight);

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    LayerColor() = default;
};

}  // namespace engine
