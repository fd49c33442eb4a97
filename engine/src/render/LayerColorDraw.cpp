// The scene module declares LayerColor::draw; drawing lives here, beside the renderer.
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    renderer.drawSolidRect(Rect(Vec2::ZERO, getContentSize()), worldTransform,
                           Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace engine
