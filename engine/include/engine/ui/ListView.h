#pragma once
// A vertical list: item widgets stacked from the top with a margin between them, inside a
// scroll view. Touching an item reports ON_SELECTED_ITEM_START with its index; releasing it
// without having scrolled reports ON_SELECTED_ITEM_END.
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    ~ListView() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int nIndex);
    void removeItem(int nIndex);
    void removeLastItem();
    void removeAllItems();
    // Null outside 0..count-1.
    Widget* getItem(int nIndex) const;
    const std::vector<RefPtr<Widget>>& getItems() const { return m_vecItems; }
    // -1 when the widget is not an item.
    int getIndex(Widget* item) const;

    void setItemsMargin(float fMargin);
    float getItemsMargin() const { return m_fItemsMargin; }
    // Places the items again (after an item changed its size).
    void doLayout();

    void addEventListener(const ccListViewCallback& callback) { m_fnEvent = callback; }
    // -1 before any selection.
    int getCurSelectedIndex() const { return m_nCurSelectedIndex; }

    void setContentSize(const Size& size) override;

protected:
    ListView() = default;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType eType, Widget* sender, Touch* touch) override;

private:
    int itemIndexAt(const Vec2& worldPoint) const;
    int itemIndexHolding(Node* node) const;
    void select(int nIndex, EventType eType);

    std::vector<RefPtr<Widget>> m_vecItems;
    float m_fItemsMargin = 0.0f;
    int m_nCurSelectedIndex = -1;
    ccListViewCallback m_fnEvent;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
