/*
 * Lets the user pick a whole percentage from 0 to 100 by pressing or dragging along a bar. The
 * touch methods pass the finger's position to slideTo, which stores a changed percent and reports
 * it; draw then places the progress picture and the ball from that percent. A press reports
 * ON_SLIDEBALL_DOWN first, then any percent changes, and finally ON_SLIDEBALL_UP or
 * ON_SLIDEBALL_CANCEL.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

Slider* Slider::create() { return createAutoreleased<Slider>(); }

bool Slider::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType eType)
{
    m_bar.load(name, eType, getName());
    // The bar picture alone decides the widget's size, and with it the track length slideTo
    // measures against.
    if (!m_bar.isEmpty()) setContentSize(m_bar.getSize());
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType eType)
{
    m_progress.load(name, eType, getName());
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType eType)
{
    m_ballNormal.load(name, eType, getName());
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType eType)
{
    m_ballPressed.load(name, eType, getName());
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType eType)
{
    m_ballDisabled.load(name, eType, getName());
}

// Setting the percent from code sends no event; only slideTo reports a change.
void Slider::setPercent(int nPercent) { changeDrawn(m_nPercent, std::clamp(nPercent, 0, 100)); }

bool Slider::hitTest(const Vec2& worldPoint) const
{
    if (Widget::hitTest(worldPoint)) return true;
    Vec2 local = convertToNodeSpace(worldPoint);
    Size ball = m_ballNormal.getSize();
    // The ball sticks out beyond the bar, by half its width at either end. For a 200 by 10 bar and
    // a 30 by 30 ball, the reach is -15 to 215 across and -10 to 20 up.
    Rect reach(-ball.width / 2.0f, std::min(0.0f, (getContentSize().height - ball.height) / 2.0f),
               getContentSize().width + ball.width, std::max(getContentSize().height, ball.height));
    return reach.containsPoint(local);
}

void Slider::slideTo(const Vec2& worldPoint)
{
    float fWidth = getContentSize().width;
    // Without a width the division below has no meaning.
    if (fWidth <= 0) return;
    float x = convertToNodeSpace(worldPoint).x;
    // On a 300 wide bar, x 200 gives 66.67 and rounds to 67, while x -20 is clamped to 0.
    int nPercent = std::clamp(int(std::lround(x / fWidth * 100.0f)), 0, 100);
    // Small moves within one percent stay silent, so the listener hears only real changes.
    if (nPercent == m_nPercent) return;
    changeDrawn(m_nPercent, nPercent);
    report(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::report(EventType eType)
{
    if (m_fnEvent) m_fnEvent(this, eType);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event)) return false;
    report(EventType::ON_SLIDEBALL_DOWN);
    slideTo(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    slideTo(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    // A handler run by the base may drop the last reference, and report still needs this object.
    RefPtr<Slider> pKeepAlive(this);
    Widget::onTouchEnded(touch, event);
    report(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    report(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    const Size& size = getContentSize();
    Color4B color = drawColor();
    m_bar.draw(renderer, worldTransform, Rect(Vec2::ZERO, size), color);
    float fFilled = size.width * float(m_nPercent) / 100.0f;
    // At 0 percent there is no filled part to clip.
    if (!m_progress.isEmpty() && fFilled > 0) {
        // The filled part is the progress picture cut at the percent, not squeezed.
        renderer.pushClip(worldTransform.apply(Rect(0, 0, fFilled, size.height)));
        m_progress.draw(renderer, worldTransform, Rect(Vec2::ZERO, size), color);
        renderer.popClip();
    }
    const WidgetImage* ball = &m_ballNormal;
    if (!isEnabled() && !m_ballDisabled.isEmpty())
        ball = &m_ballDisabled;
    else if (isHighlighted() && !m_ballPressed.isEmpty())
        ball = &m_ballPressed;
    Size ballSize = ball->getSize();
    // The ball is centred on the end of the filled part and drawn after popClip, so the progress
    // clip does not cut it.
    Rect ballArea(fFilled - ballSize.width / 2.0f, (size.height - ballSize.height) / 2.0f,
                  ballSize.width, ballSize.height);
    ball->draw(renderer, worldTransform, ballArea, color);
}

} // namespace engine::ui
