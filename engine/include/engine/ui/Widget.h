#pragma once
// Base of every UI widget: touch handling with the four phases, enabled and bright states,
// a hit test over the content box, and swallowing. "Ended" comes only for a release inside
// the widget; a release outside (or a touch taken over by a scrolling parent) is "cancelled".
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class Touch;
}

namespace engine::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    void setTouchEnabled(bool bEnabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool bEnabled);
    bool isEnabled() const { return m_bEnabled; }
    void setBright(bool bBright);
    bool isBright() const { return m_bBright; }
    // The pressed look while a touch is held inside.
    void setHighlighted(bool bHighlighted);
    bool isHighlighted() const { return m_bHighlighted; }
    void setSwallowTouches(bool bSwallow);
    bool isSwallowTouches() const { return m_bSwallowTouches; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { m_fnTouch = callback; }
    // Called on "ended", after the touch callback.
    void addClickEventListener(const ccWidgetClickCallback& callback) { m_fnClick = callback; }

    // True when the world point lies in the content box and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return m_touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_touchEndPosition; }

    // A scrolling parent took the touch over: no "ended" for it, only "cancelled".
    void releaseTouchToParent();

    // A widget that clips its children (panels, lists) reports it for hit tests.
    virtual bool clipsChildren() const { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    Widget() = default;

    // Widgets above a touched widget (lists) see its phases through this.
    virtual void interceptTouchEvent(TouchEventType eType, Widget* sender, Touch* touch);
    virtual void onPressStateChanged() {}
    // A touch released inside, after the touch and click callbacks (check boxes toggle).
    virtual void onReleasedInside() {}
    // The colour and opacity the widget draws with (dimmed when not bright).
    Color4B drawColor() const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    void registerTouchListener();
    void unregisterTouchListener();
    void fire(TouchEventType eType);
    void propagate(TouchEventType eType, Touch* touch);
    bool isInsideClippingAncestors(const Vec2& worldPoint) const;

    RefPtr<EventListenerTouchOneByOne> m_pTouchListener;
    bool m_bTouchEnabled = false;
    bool m_bEnabled = true;
    bool m_bBright = true;
    bool m_bHighlighted = false;
    bool m_bSwallowTouches = true;
    bool m_bReleasedToParent = false;
    Vec2 m_touchBeganPosition;
    Vec2 m_touchMovePosition;
    Vec2 m_touchEndPosition;
    ccWidgetTouchCallback m_fnTouch;
    ccWidgetClickCallback m_fnClick;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
