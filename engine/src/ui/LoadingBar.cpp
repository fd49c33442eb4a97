/*
 * Shows a picture cut to a percentage of its width, growing from the left or the right edge.
 * setPercent stores the clamped value and draw turns it into a clip rectangle around the full-size
 * picture.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& image, float fPercent)
{
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(image);
    bar->setPercent(fPercent);
    return bar;
}

void LoadingBar::loadTexture(const std::string& image, TextureResType eType)
{
    m_image.load(image, eType, getName());
    if (!m_image.isEmpty()) setContentSize(m_image.getSize());
}

void LoadingBar::setPercent(float fPercent)
{
    // Values outside the range are pulled in: 130 is stored as 100 and -5 as 0.
    changeDrawn(m_fPercent, std::clamp(fPercent, 0.0f, 100.0f));
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    const Size& size = getContentSize();
    float fShown = size.width * m_fPercent / 100.0f;
    if (fShown <= 0) return;
    // The picture is cut at the percent, not squeezed into it.
    float x = m_eDirection == Direction::LEFT ? 0.0f : size.width - fShown;
    // At 25 percent of a 200 wide bar the clip runs from 0 to 50 for LEFT and from 150 to 200
    // otherwise.
    renderer.pushClip(worldTransform.apply(Rect(x, 0, fShown, size.height)));
    m_image.draw(renderer, worldTransform, Rect(Vec2::ZERO, size), drawColor());
    renderer.popClip();
}

} // namespace engine::ui
