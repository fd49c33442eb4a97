/*
 * Shows one of three pictures, picked from the enabled and highlighted state at each draw, with an
 * optional title label over it. Loading the normal picture gives the button its size, and the
 * other two are drawn into that same rectangle. The label is made by the first title setter that
 * needs it. It is not added as a child node, so visit() has to centre, fade and draw it after the
 * Widget pass.
 */
#include "engine/ui/Button.h"

#include "engine/render/Label.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

namespace {

const char* kTitleFont = "Arial";
constexpr float kTitleSize = 24.0f;

} // namespace

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType eType)
{
    Button* button = create();
    if (!button) return nullptr;
    button->loadTextureNormal(normal, eType);
    button->loadTexturePressed(pressed, eType);
    button->loadTextureDisabled(disabled, eType);
    return button;
}

bool Button::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Button::~Button() = default;

void Button::loadTextureNormal(const std::string& name, TextureResType eType)
{
    m_normal.load(name, eType, getName());
    // A picture that is empty after loading leaves the size as it was.
    if (!m_normal.isEmpty()) setContentSize(m_normal.getSize());
    placeTitle();
}

void Button::loadTexturePressed(const std::string& name, TextureResType eType)
{
    m_pressed.load(name, eType, getName());
}

void Button::loadTextureDisabled(const std::string& name, TextureResType eType)
{
    m_disabled.load(name, eType, getName());
}

void Button::setTitleText(const std::string& text)
{
    if (!m_pTitle) {
        m_pTitle = Label::createWithSystemFont(text, kTitleFont, kTitleSize);
        if (!m_pTitle) return;
    }
    m_pTitle->setString(text);
    placeTitle();
}

std::string Button::getTitleText() const
{
    return m_pTitle ? m_pTitle->getString() : std::string();
}

void Button::setTitleFontName(const std::string& font)
{
    // The font needs a label to live on, so an empty title is made first. Later setTitleText()
    // calls reuse that label and keep its font; the second test covers a label that could not be
    // created.
    if (!m_pTitle) setTitleText("");
    if (m_pTitle) m_pTitle->setSystemFontName(font);
}

void Button::setTitleFontSize(float fSize)
{
    if (!m_pTitle) setTitleText("");
    if (m_pTitle) m_pTitle->setSystemFontSize(fSize);
}

void Button::setTitleColor(const Color3B& color)
{
    if (!m_pTitle) setTitleText("");
    if (m_pTitle) m_pTitle->setTextColor(Color4B(color, 255));
}

void Button::placeTitle()
{
    if (m_pTitle)
        m_pTitle->setPosition(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
}

const WidgetImage& Button::currentImage() const
{
    // Disabled is tested before highlighted. A state whose picture is empty falls through, in the
    // end to the normal picture.
    if (!isEnabled() && !m_disabled.isEmpty()) return m_disabled;
    if (isHighlighted() && !m_pressed.isEmpty()) return m_pressed;
    return m_normal;
}

void Button::visit(Renderer& renderer, const AffineTransform& parentTransform)
{
    Widget::visit(renderer, parentTransform);
    // The title sits above the picture and every child.
    if (m_pTitle && isVisible()) {
        // The content size may have changed since the last placeTitle().
        placeTitle();
        m_pTitle->setOpacity(getDisplayedOpacity());
        m_pTitle->visitAndTrack(renderer, parentTransform.concat(getNodeToParentTransform()));
    }
}

void Button::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    // A disabled picture is the disabled look; without one the normal picture is dimmed.
    bool bOwnDisabledLook = !isEnabled() && !m_disabled.isEmpty();
    Color4B color =
        bOwnDisabledLook ? Color4B(getDisplayedColor(), getDisplayedOpacity()) : drawColor();
    // With no pressed picture, a press shows as darkening to four fifths: a channel of 255 becomes
    // 204, 100 becomes 80. Alpha is kept.
    bool bDarken = isHighlighted() && m_pressed.isEmpty();
    if (bDarken)
        color = Color4B(std::uint8_t(color.r * 4 / 5), std::uint8_t(color.g * 4 / 5),
                        std::uint8_t(color.b * 4 / 5), color.a);
    currentImage().draw(renderer, worldTransform, Rect(Vec2::ZERO, getContentSize()), color);
}

} // namespace engine::ui
