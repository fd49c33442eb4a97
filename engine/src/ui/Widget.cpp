/*
 * Gives a Node touch input, press states and tinting for the controls built on it. The listener
 * made in init forwards to the virtual touch methods and is registered only while the widget is in
 * a running scene with touch enabled. A touch goes through hitTest, then to the widget's own
 * callbacks and, through propagate, to its ancestor widgets, which may take it over with
 * releaseTouchToParent. A release inside that was not taken over ends in the click callback and
 * onReleasedInside.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine::ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_pTouchListener = EventListenerTouchOneByOne::create();
    if (!m_pTouchListener) return false;
    // Passes on a choice made before the listener existed; later changes go through
    // setSwallowTouches.
    m_pTouchListener->setSwallowTouches(m_bSwallowTouches);
    m_pTouchListener->onTouchBegan = [this](Touch* touch, Event* event) {
        return onTouchBegan(touch, event);
    };
    m_pTouchListener->onTouchMoved = [this](Touch* touch, Event* event) {
        onTouchMoved(touch, event);
    };
    m_pTouchListener->onTouchEnded = [this](Touch* touch, Event* event) {
        onTouchEnded(touch, event);
    };
    m_pTouchListener->onTouchCancelled = [this](Touch* touch, Event* event) {
        onTouchCancelled(touch, event);
    };
    return true;
}

Widget::~Widget() { unregisterTouchListener(); }

void Widget::onEnter()
{
    Node::onEnter();
    if (m_bTouchEnabled) registerTouchListener();
}

void Widget::onExit()
{
    unregisterTouchListener();
    // A press cut short by leaving the scene must not still look pressed on return.
    changeDrawn(m_bHighlighted, false);
    Node::onExit();
}

void Widget::registerTouchListener()
{
    // Both onEnter and setTouchEnabled lead here, and the check prevents registering twice.
    if (m_pTouchListener && !m_pTouchListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            m_pTouchListener, this);
}

void Widget::unregisterTouchListener()
{
    if (m_pTouchListener && m_pTouchListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_pTouchListener);
}

void Widget::setTouchEnabled(bool bEnabled)
{
    if (bEnabled == m_bTouchEnabled) return;
    m_bTouchEnabled = bEnabled;
    // Outside a running scene only the flag is stored, and onEnter registers later.
    if (bEnabled && isRunning())
        registerTouchListener();
    else if (!bEnabled)
        unregisterTouchListener();
}

void Widget::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // Enabling also resets brightness, so a setBright call meant to differ has to follow this one.
    m_bBright = bEnabled;
    m_bHighlighted = false;
    requestRedraw();
    onPressStateChanged();
}

void Widget::setBright(bool bBright)
{
    changeDrawn(m_bBright, bBright);
    onPressStateChanged();
}

void Widget::setHighlighted(bool bHighlighted)
{
    // onTouchMoved calls this for every move, so an unchanged state must not cause a redraw or a
    // hook call.
    if (bHighlighted == m_bHighlighted) return;
    m_bHighlighted = bHighlighted;
    requestRedraw();
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool bSwallow)
{
    m_bSwallowTouches = bSwallow;
    if (m_pTouchListener) m_pTouchListener->setSwallowTouches(bSwallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    // The point must also lie inside the clipping ancestors, or an item scrolled out of view could
    // still be pressed.
    return Rect(Vec2::ZERO, size).containsPoint(local) && isInsideClippingAncestors(worldPoint);
}

bool Widget::isInsideClippingAncestors(const Vec2& worldPoint) const
{
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->clipsChildren() &&
            !Rect(Vec2::ZERO, widget->getContentSize())
                 .containsPoint(widget->convertToNodeSpace(worldPoint)))
            return false;
    }
    return true;
}

void Widget::releaseTouchToParent()
{
    // The flag holds until the next onTouchBegan. Meanwhile moves do not restore the highlight,
    // and the release is treated as outside.
    m_bReleasedToParent = true;
    setHighlighted(false);
}

Color4B Widget::drawColor() const
{
    Color3B c = getDisplayedColor();
    if (!m_bBright)
        c = Color3B(std::uint8_t(c.r * 3 / 5), std::uint8_t(c.g * 3 / 5),
                    std::uint8_t(c.b * 3 / 5));
    return Color4B(c, getDisplayedOpacity());
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // Returning false leaves the touch unclaimed, with no state changed and no callback run.
    if (!m_bEnabled || !m_bTouchEnabled || !hitTest(touch->getLocation())) return false;
    m_bReleasedToParent = false;
    m_touchBeganPosition = touch->getLocation();
    setHighlighted(true);
    fire(TouchEventType::BEGAN);
    propagate(TouchEventType::BEGAN, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    m_touchMovePosition = touch->getLocation();
    setHighlighted(!m_bReleasedToParent && hitTest(m_touchMovePosition));
    fire(TouchEventType::MOVED);
    propagate(TouchEventType::MOVED, touch);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    m_touchEndPosition = touch->getLocation();
    // Decided once, before any handler can move or resize the widget, so the steps below agree.
    bool bInside = !m_bReleasedToParent && hitTest(m_touchEndPosition);
    setHighlighted(false);
    // Ancestors are told first, while the parent chain is still intact; the widget's own handlers
    // may detach it.
    propagate(bInside ? TouchEventType::ENDED : TouchEventType::CANCELED, touch);
    // Kept alive: a handler may remove this widget from its parent.
    RefPtr<Widget> pKeepAlive(this);
    fire(bInside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    if (bInside && m_fnClick) m_fnClick(this);
    // Runs after the click callback, so a check box still holds its old state while that callback
    // runs.
    if (bInside) onReleasedInside();
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    setHighlighted(false);
    propagate(TouchEventType::CANCELED, touch);
    fire(TouchEventType::CANCELED);
}

void Widget::fire(TouchEventType eType)
{
    if (m_fnTouch) m_fnTouch(this, eType);
}

void Widget::propagate(TouchEventType eType, Touch* touch)
{
    // Plain nodes are skipped but do not stop the climb, so nested scroll views both hear about
    // the same touch.
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node))
            widget->interceptTouchEvent(eType, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {}

} // namespace engine::ui
