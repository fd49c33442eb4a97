/*
 * Fills its content box with an optional solid colour and a picture over it, and with clipping on
 * wraps the whole Widget pass in a clip rectangle of that box.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init()
{
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundImage(const std::string& image, TextureResType eType)
{
    m_backgroundImage.load(image, eType, getName());
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform)
{
    if (!m_bClipping || !isVisible()) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // Each push needs its pop after the pass; the early return above pushes nothing.
    renderer.pushClip(world.apply(Rect(Vec2::ZERO, getContentSize())));
    Widget::visit(renderer, parentTransform);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    Rect area(Vec2::ZERO, getContentSize());
    if (m_eColorType == BackGroundColorType::SOLID) {
        // Both opacities run up to 255, so their product is scaled back: 128 and 128 give 64.
        Color4B color(m_backgroundColor,
                      std::uint8_t(m_nBackgroundOpacity * getDisplayedOpacity() / 255));
        renderer.drawSolidRect(area, worldTransform, color);
    }
    m_backgroundImage.draw(renderer, worldTransform, area, drawColor());
}

} // namespace engine::ui
