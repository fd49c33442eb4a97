/*
 * Stacks widgets from top to bottom inside a ScrollView and reports which one is touched.
 * m_vecItems holds the order, while the inner container holds the same widgets as children;
 * inserting, removing, resizing or changing the margin runs doLayout to place them again. A touch
 * reaches select by two paths: onTouch methods when the list itself claims it, and
 * interceptTouchEvent when a widget inside an item does.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine::ui {

ListView* ListView::create() { return createAutoreleased<ListView>(); }

ListView::~ListView() = default;

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, int(m_vecItems.size())); }

void ListView::insertCustomItem(Widget* item, int nIndex)
{
    // A null item or one already listed is ignored, so an item has one index at most.
    if (!item || getIndex(item) >= 0) return;
    nIndex = std::clamp(nIndex, 0, int(m_vecItems.size()));
    // Held here as well as by the container, so an item removed behind the list's back
    // never leaves a dangling entry.
    m_vecItems.insert(m_vecItems.begin() + nIndex, RefPtr<Widget>(item));
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(int nIndex)
{
    // This reference keeps the item valid after the erase below drops the list's own.
    RefPtr<Widget> item = getItem(nIndex);
    if (!item) return;
    m_vecItems.erase(m_vecItems.begin() + nIndex);
    // The item may have been moved to another parent meanwhile, and must then stay there.
    if (item->getParent() == getInnerContainer()) item->removeFromParent();
    if (m_nCurSelectedIndex >= int(m_vecItems.size())) m_nCurSelectedIndex = -1;
    doLayout();
}

void ListView::removeLastItem() { removeItem(int(m_vecItems.size()) - 1); }

void ListView::removeAllItems()
{
    while (!m_vecItems.empty()) removeLastItem();
    m_nCurSelectedIndex = -1;
}

Widget* ListView::getItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < int(m_vecItems.size()) ? m_vecItems[size_t(nIndex)].get()
                                                          : nullptr;
}

int ListView::getIndex(Widget* item) const
{
    auto it = std::find(m_vecItems.begin(), m_vecItems.end(), item);
    return it == m_vecItems.end() ? -1 : int(it - m_vecItems.begin());
}

void ListView::setItemsMargin(float fMargin)
{
    m_fItemsMargin = fMargin;
    doLayout();
}

void ListView::setContentSize(const Size& size)
{
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::doLayout()
{
    // A size can be set before init has made the inner container.
    if (!getInnerContainer()) return;
    float fTotal = 0.0f;
    for (Widget* item : m_vecItems) fTotal += item->getContentSize().height * item->getScaleY();
    fTotal += m_vecItems.empty() ? 0.0f : m_fItemsMargin * float(m_vecItems.size() - 1);
    setInnerContainerSize(Size(getContentSize().width, fTotal));
    // Stacking starts from the real inner height, which is at least the view's, so a short list
    // sits at the top. Heights 40 and 60 with margin 10 total 110; in a view 200 high the items
    // span 160 to 200 and 90 to 150.
    float fTop = getInnerContainerSize().height;
    for (Widget* item : m_vecItems) {
        Size size(item->getContentSize().width * item->getScaleX(),
                  item->getContentSize().height * item->getScaleY());
        const Vec2& anchor = item->getAnchorPoint();
        // Position refers to the anchor point, so the anchor's share of the scaled size is added
        // to the wanted bottom left corner.
        item->setPosition(anchor.x * size.width, fTop - size.height + anchor.y * size.height);
        fTop -= size.height + m_fItemsMargin;
    }
}

int ListView::itemIndexHolding(Node* node) const
{
    // Climbs from a nested widget, such as a button in a row, to the direct child of the inner
    // container. Returns -1 if that child is not a listed item.
    for (; node && node != this; node = node->getParent())
        if (node->getParent() == getInnerContainer()) return getIndex(dynamic_cast<Widget*>(node));
    return -1;
}

int ListView::itemIndexAt(const Vec2& worldPoint) const
{
    for (size_t i = 0; i < m_vecItems.size(); ++i) {
        Widget* item = m_vecItems[i];
        if (Rect(Vec2::ZERO, item->getContentSize())
                .containsPoint(item->convertToNodeSpace(worldPoint)))
            return int(i);
    }
    return -1;
}

void ListView::select(int nIndex, EventType eType)
{
    // A touch in a margin or on a non-item gives -1, which keeps the current selection and sends
    // no event.
    if (nIndex < 0) return;
    m_nCurSelectedIndex = nIndex;
    if (m_fnEvent) m_fnEvent(this, eType);
}

bool ListView::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    select(itemIndexAt(touch->getLocation()), EventType::ON_SELECTED_ITEM_START);
    return true;
}

void ListView::onTouchEnded(Touch* touch, Event* event)
{
    // Read before the base handler, which clears the drag state; a drag must not count as a tap.
    bool bTapped = !hasDragged();
    // Callbacks run by the base handler may release this list, and select still uses it
    // afterwards.
    RefPtr<ListView> pKeepAlive(this);
    ScrollView::onTouchEnded(touch, event);
    if (bTapped) select(itemIndexAt(touch->getLocation()), EventType::ON_SELECTED_ITEM_END);
}

void ListView::interceptTouchEvent(TouchEventType eType, Widget* sender, Touch* touch)
{
    bool bTapped = !hasDragged();
    ScrollView::interceptTouchEvent(eType, sender, touch);
    if (eType == TouchEventType::BEGAN)
        select(itemIndexHolding(sender), EventType::ON_SELECTED_ITEM_START);
    else if (eType == TouchEventType::ENDED && bTapped)
        select(itemIndexHolding(sender), EventType::ON_SELECTED_ITEM_END);
}

} // namespace engine::ui
