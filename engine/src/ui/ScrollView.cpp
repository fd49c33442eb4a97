/*
 * Scrolls by moving one inner container, which holds the content, behind the view's own clipped
 * box. Since y points up, the container's y is 0 at the bottom of the content and view height
 * minus inner height at the top. Touches on the view itself and touches passed on by child widgets
 * both end up in beginTouch(), dragBy() and endTouch(), while the wheel moves the container
 * directly. Timed movement is a scheduled glide under one key, which a touch, wheel notch, jump or
 * new glide cancels first so that two sources never fight over the position.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine::ui {

namespace {

constexpr float kDragThreshold = 10.0f;
constexpr float kBounceBackSeconds = 0.25f;
const char* kGlideKey = "ScrollView.glide";

} // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    m_pInner = Layout::create();
    if (!m_pInner) return false;
    // Called on Node because this class's own addChild() would put the container into itself.
    Node::addChild(m_pInner, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    m_pWheel = EventListenerMouse::create();
    if (!m_pWheel) return false;
    m_pWheel->onMouseScroll = [this](EventMouse* pEvent) { onWheel(pEvent); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pWheel,
                                                                                          this);
    return true;
}

// A notch towards the top shows what lies above; a horizontal view takes the wheel sideways.
void ScrollView::onWheel(EventMouse* pEvent)
{
    if (!hitTest(pEvent->getLocation())) return;
    pEvent->stopPropagation();
    // Otherwise the next glide step would overwrite the wheel's movement.
    unschedule(kGlideKey);
    const float fShift = pEvent->getScrollY() * WHEEL_STEP;
    // Moving the container down uncovers what is above, hence the minus. The wheel stops hard at
    // the limits, even with bounce on.
    const Vec2 step =
        m_eDirection == Direction::HORIZONTAL ? Vec2(fShift, 0.0f) : Vec2(0.0f, -fShift);
    m_pInner->setPosition(clampOffset(m_pInner->getPosition() + step));
}

void ScrollView::addChild(Node* child) { m_pInner->addChild(child); }

void ScrollView::addChild(Node* child, int nLocalZOrder)
{
    m_pInner->addChild(child, nLocalZOrder);
}

void ScrollView::addChild(Node* child, int nLocalZOrder, int nTag)
{
    m_pInner->addChild(child, nLocalZOrder, nTag);
}

void ScrollView::addChild(Node* child, int nLocalZOrder, const std::string& strName)
{
    m_pInner->addChild(child, nLocalZOrder, strName);
}

void ScrollView::removeChild(Node* child, bool bCleanup)
{
    // Content lives in the inner container; a null or a direct child of the view goes to the base
    // class.
    if (child && child->getParent() == m_pInner)
        m_pInner->removeChild(child, bCleanup);
    else
        Layout::removeChild(child, bCleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool bCleanup)
{
    // The container itself must stay, since the other methods use it without a test.
    m_pInner->removeAllChildrenWithCleanup(bCleanup);
}

void ScrollView::setContentSize(const Size& size)
{
    Layout::setContentSize(size);
    // The size can be set before init() has made the container.
    if (!m_pInner) return;
    // Passing the current size again enforces the minimum: the container is at least as large as
    // the view.
    setInnerContainerSize(m_pInner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size& view = getContentSize();
    // With a view 100 high and a container 300 high at y -200, the top edge is at 100. Growing the
    // container to 500 gives y 100 - 500 = -400, so the top edge stays at 100.
    float fOldTop = m_pInner->getPositionY() + m_pInner->getContentSize().height;
    m_pInner->setContentSize(
        Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // Keep the top edge where it was, so the first rows stay in view.
    m_pInner->setPosition(
        clampOffset(Vec2(m_pInner->getPositionX(), fOldTop - m_pInner->getContentSize().height)));
}

const Size& ScrollView::getInnerContainerSize() const { return m_pInner->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    // Taken as given, without clampOffset().
    m_pInner->setPosition(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return m_pInner->getPosition(); }

Vec2 ScrollView::minOffset() const
{
    const Size& view = getContentSize();
    const Size& inner = m_pInner->getContentSize();
    // A view of 100 over a container of 300 gives -200. The cap at 0 keeps low from exceeding high
    // in clampOffset(), which std::clamp requires.
    return Vec2(std::min(0.0f, view.width - inner.width),
                std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const
{
    Vec2 low = minOffset();
    return Vec2(std::clamp(offset.x, low.x, 0.0f), std::clamp(offset.y, low.y, 0.0f));
}

void ScrollView::jumpToTop()
{
    unschedule(kGlideKey);
    m_pInner->setPositionY(minOffset().y);
}

void ScrollView::jumpToBottom()
{
    unschedule(kGlideKey);
    m_pInner->setPositionY(0.0f);
}

void ScrollView::jumpToLeft()
{
    unschedule(kGlideKey);
    m_pInner->setPositionX(0.0f);
}

void ScrollView::jumpToRight()
{
    unschedule(kGlideKey);
    m_pInner->setPositionX(minOffset().x);
}

void ScrollView::scrollToTop(float fSeconds, bool bAttenuated)
{
    glideTo(Vec2(m_pInner->getPositionX(), minOffset().y), fSeconds, bAttenuated);
}

void ScrollView::scrollToBottom(float fSeconds, bool bAttenuated)
{
    glideTo(Vec2(m_pInner->getPositionX(), 0.0f), fSeconds, bAttenuated);
}

void ScrollView::glideTo(const Vec2& target, float fSeconds, bool bAttenuated)
{
    unschedule(kGlideKey);
    // Besides jumping at once, this keeps a zero duration out of the division in stepGlide().
    if (fSeconds <= 0) {
        m_pInner->setPosition(target);
        return;
    }
    m_glideFrom = m_pInner->getPosition();
    m_glideTo = target;
    m_fGlideTime = fSeconds;
    m_fGlideElapsed = 0.0f;
    m_bGlideAttenuated = bAttenuated;
    schedule([this](float dt) { stepGlide(dt); }, kGlideKey);
}

void ScrollView::stepGlide(float dt)
{
    m_fGlideElapsed += dt;
    // Capped so that a long frame lands exactly on the target instead of passing it.
    float t = std::min(1.0f, m_fGlideElapsed / m_fGlideTime);
    // Attenuated glides start fast and slow down: halfway through the time, t = 0.5 gives 0.75 of
    // the way.
    float eased = m_bGlideAttenuated ? 1.0f - (1.0f - t) * (1.0f - t) : t;
    m_pInner->setPosition(m_glideFrom.lerp(m_glideTo, eased));
    if (t >= 1.0f) unschedule(kGlideKey);
}

void ScrollView::beginTouch(const Vec2& location)
{
    unschedule(kGlideKey);
    m_touchStart = location;
    m_bDragging = false;
}

void ScrollView::dragBy(const Vec2& delta)
{
    // A vertical view drops the sideways part and a horizontal one the upright part; other
    // directions keep both.
    Vec2 step(m_eDirection == Direction::VERTICAL ? 0.0f : delta.x,
              m_eDirection == Direction::HORIZONTAL ? 0.0f : delta.y);
    Vec2 target = m_pInner->getPosition() + step;
    Vec2 clamped = clampOffset(target);
    // Without bounce the content stops at the limit. With it, a step that would leave the range
    // counts half, so a drag of 10 from the limit moves 5, and endTouch() later brings the content
    // back.
    if (!m_bBounce)
        target = clamped;
    else if (target != clamped)
        target = m_pInner->getPosition() + step * 0.5f;
    m_pInner->setPosition(target);
}

void ScrollView::endTouch()
{
    Vec2 clamped = clampOffset(m_pInner->getPosition());
    // Inside the range nothing happens; there is no glide after a normal drag.
    if (clamped != m_pInner->getPosition()) glideTo(clamped, kBounceBackSeconds, true);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Layout::onTouchBegan(touch, event)) return false;
    beginTouch(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    // Small movements stay a tap. Once the threshold is passed, only the latest delta is applied,
    // so the content does not leap by the distance already covered.
    if (!m_bDragging && touch->getLocation().distance(m_touchStart) > kDragThreshold)
        m_bDragging = true;
    if (m_bDragging) dragBy(touch->getDelta());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    endTouch();
    Layout::onTouchEnded(touch, event);
    m_bDragging = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    endTouch();
    Layout::onTouchCancelled(touch, event);
    m_bDragging = false;
}

// Runs a touch that belongs to a child widget through the same steps as the view's own touch
// handlers.
void ScrollView::interceptTouchEvent(TouchEventType eType, Widget* sender, Touch* touch)
{
    switch (eType) {
    case TouchEventType::BEGAN:
        beginTouch(touch->getLocation());
        break;
    case TouchEventType::MOVED:
        if (!m_bDragging && touch->getLocation().distance(m_touchStart) > kDragThreshold) {
            m_bDragging = true;
            // Done once per drag, as m_bDragging then stays set until the touch ends.
            sender->releaseTouchToParent();
        }
        if (m_bDragging) dragBy(touch->getDelta());
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        endTouch();
        m_bDragging = false;
        break;
    }
}

} // namespace engine::ui
