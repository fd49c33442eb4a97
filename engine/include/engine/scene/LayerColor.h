#pragma once

#include <functional>

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one RGBA colour; full window unless given a size. The scene module
// cannot draw, so the render module installs the fill with setDrawFunction(); it paints
// getContentSize() in getDisplayedColor() at getDisplayedOpacity().
// Threads: main thread only, as every node (setDrawFunction() too, before the first frame).
class LayerColor : public Layer {
public:
    using DrawFunction =
        std::function<void(Renderer&, const LayerColor&, const AffineTransform& worldTransform)>;
    static void setDrawFunction(DrawFunction drawFunction);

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

} // namespace engine
