/*
 * Wraps a single label that holds the text, font and colour, so the getters and setters pass
 * straight through to it. Changes to the text, font or text area are followed by fitToLabel(),
 * which makes the widget as large as the label. The label is not added as a child; draw() draws it
 * with the widget's own transform. Apart from the destructor, the methods use the label without a
 * test and so need a successful init().
 */
#include "engine/ui/Text.h"

namespace engine::ui {

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& font, float fSize)
{
    Text* widget = create();
    if (!widget) return nullptr;
    widget->m_pLabel->setSystemFontName(font);
    widget->m_pLabel->setSystemFontSize(fSize);
    // Comes last so that the size is measured with the final font.
    widget->setString(text);
    return widget;
}

bool Text::init()
{
    if (!Widget::init()) return false;
    m_pLabel = Label::createWithSystemFont("", "Arial", 20.0f);
    if (!m_pLabel) return false;
    m_pLabel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_pLabel->setDrawnBy(this);
    return true;
}

// The label may outlive the widget (getLabel()).
Text::~Text()
{
    // The label is null if init() failed before making it.
    if (m_pLabel) m_pLabel->setDrawnBy(nullptr);
}

void Text::fitToLabel() { setContentSize(m_pLabel->getContentSize()); }

void Text::setString(const std::string& text)
{
    m_pLabel->setString(text);
    fitToLabel();
}

const std::string& Text::getString() const { return m_pLabel->getString(); }

void Text::setFontName(const std::string& font)
{
    m_pLabel->setSystemFontName(font);
    fitToLabel();
}

const std::string& Text::getFontName() const { return m_pLabel->getSystemFontName(); }

void Text::setFontSize(float fSize)
{
    m_pLabel->setSystemFontSize(fSize);
    fitToLabel();
}

float Text::getFontSize() const { return m_pLabel->getSystemFontSize(); }

void Text::setTextColor(const Color4B& color) { m_pLabel->setTextColor(color); }

const Color4B& Text::getTextColor() const { return m_pLabel->getTextColor(); }

void Text::setTextHorizontalAlignment(TextHAlignment eAlign)
{
    m_pLabel->setHorizontalAlignment(eAlign);
}

void Text::setTextVerticalAlignment(TextVAlignment eAlign)
{
    m_pLabel->setVerticalAlignment(eAlign);
}

void Text::setTextAreaSize(const Size& size)
{
    m_pLabel->setDimensions(size.width, size.height);
    fitToLabel();
}

void Text::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    // Copied at each draw, so the label follows the widget's current colour and opacity.
    m_pLabel->setColor(getDisplayedColor());
    m_pLabel->setOpacity(getDisplayedOpacity());
    m_pLabel->draw(renderer, worldTransform);
}

} // namespace engine::ui
