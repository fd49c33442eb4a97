/*
 * Gives LayerColor a draw function that fills its content box with the displayed colour and
 * opacity; a static flag makes repeated calls harmless, so each new renderer may call it.
 */
#include "LayerColorDraw.h"

#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"

namespace engine {

void installLayerColorDrawing()
{
    static bool bInstalled = false;
    if (bInstalled) return;
    bInstalled = true;
    LayerColor::setDrawFunction(
        [](Renderer& renderer, const LayerColor& layer, const AffineTransform& world) {
            renderer.drawSolidRect(Rect(Vec2::ZERO, layer.getContentSize()), world,
                                   Color4B(layer.getDisplayedColor(), layer.getDisplayedOpacity()));
        });
}

} // namespace engine
