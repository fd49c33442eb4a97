/*
 * Draws a two-state box from a normal background, a cross and their optional variants, and flips
 * its state on a completed tap. Touch handling comes from Widget, whose onTouchEnded calls
 * onReleasedInside for a release within the box; that flips m_bSelected and tells the listener.
 * The next draw picks the pictures from the selected, highlighted and enabled state.
 */
#include "engine/ui/CheckBox.h"

namespace engine::ui {

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross,
                           TextureResType eType)
{
    CheckBox* box = create();
    if (!box) return nullptr;
    box->loadTextureBackGround(background, eType);
    box->loadTextureFrontCross(cross, eType);
    return box;
}

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType eType)
{
    m_background.load(name, eType, getName());
    // Only the normal background sets the widget's size; the other pictures are drawn into that
    // same area.
    if (!m_background.isEmpty()) setContentSize(m_background.getSize());
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType eType)
{
    m_backgroundSelected.load(name, eType, getName());
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType eType)
{
    m_cross.load(name, eType, getName());
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType eType)
{
    m_backgroundDisabled.load(name, eType, getName());
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType eType)
{
    m_crossDisabled.load(name, eType, getName());
}

void CheckBox::onReleasedInside()
{
    changeDrawn(m_bSelected, !m_bSelected);
    // The flip is already stored here, so the listener gets the new state: a box that was off
    // reports SELECTED.
    if (m_fnEvent) m_fnEvent(this, m_bSelected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    Rect area(Vec2::ZERO, getContentSize());
    Color4B color = drawColor();
    bool bDisabled = !isEnabled();
    const WidgetImage* box = &m_background;
    // A disabled box without a disabled picture falls through to the next test, so it can still
    // show the selected background.
    if (bDisabled && !m_backgroundDisabled.isEmpty())
        box = &m_backgroundDisabled;
    else if ((m_bSelected || isHighlighted()) && !m_backgroundSelected.isEmpty())
        box = &m_backgroundSelected;
    box->draw(renderer, worldTransform, area, color);
    if (!m_bSelected) return;
    const WidgetImage& cross = bDisabled && !m_crossDisabled.isEmpty() ? m_crossDisabled : m_cross;
    cross.draw(renderer, worldTransform, area, color);
}

} // namespace engine::ui
