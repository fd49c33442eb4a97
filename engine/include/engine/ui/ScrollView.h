#pragma once
// A scrolling panel: children go into an inner container that a drag moves inside the
// view (clipped by default). With bounce the content follows past its ends at half speed
// and springs back on release; without, it stops at the ends. A drag that starts on a
// child widget takes the touch over once it moves past a small threshold. The mouse wheel over
// the view scrolls it by WHEEL_STEP per notch, stopping at the ends.
#include "engine/events/EventListenerMouse.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    static constexpr float WHEEL_STEP = 60.0f;

    static ScrollView* create();
    bool init() override;

    // Children are added to (and removed from) the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int nLocalZOrder) override;
    void addChild(Node* child, int nLocalZOrder, int nTag) override;
    void addChild(Node* child, int nLocalZOrder, const std::string& strName) override;
    void removeChild(Node* child, bool bCleanup = true) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;

    Layout* getInnerContainer() const { return m_pInner; }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setDirection(Direction eDirection) { m_eDirection = eDirection; }
    Direction getDirection() const { return m_eDirection; }
    void setBounceEnabled(bool bEnabled) { m_bBounce = bEnabled; }
    bool isBounceEnabled() const { return m_bBounce; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Glides there over fSeconds of frame time.
    void scrollToTop(float fSeconds, bool bAttenuated);
    void scrollToBottom(float fSeconds, bool bAttenuated);
    bool isScrolling() const { return m_bDragging; }

    void setContentSize(const Size& size) override;

protected:
    ScrollView() = default;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType eType, Widget* sender, Touch* touch) override;
    // True once the current touch has moved the content.
    bool hasDragged() const { return m_bDragging; }

private:
    Vec2 minOffset() const;
    Vec2 clampOffset(const Vec2& offset) const;
    void beginTouch(const Vec2& location);
    void dragBy(const Vec2& delta);
    void endTouch();
    void onWheel(EventMouse* pEvent);
    void glideTo(const Vec2& target, float fSeconds, bool bAttenuated);
    void stepGlide(float dt);

    Layout* m_pInner = nullptr;
    RefPtr<EventListenerMouse> m_pWheel;
    Direction m_eDirection = Direction::VERTICAL;
    bool m_bBounce = false;
    bool m_bDragging = false;
    Vec2 m_touchStart;
    Vec2 m_glideFrom;
    Vec2 m_glideTo;
    float m_fGlideTime = 0.0f;
    float m_fGlideElapsed = 0.0f;
    bool m_bGlideAttenuated = false;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
