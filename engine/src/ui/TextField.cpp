/*
 * A one-line input field that keeps the real text in m_strText and shows it, a masked form or the
 * placeholder through one label. A tap attaches it: text, key and outside-touch listeners are
 * registered, the window's text input is switched on and the caret starts to blink. Typed text and
 * backspace change m_strText, then refresh the label, then report an event. Enter, a touch
 * elsewhere, leaving the scene or destruction detaches it, which undoes all of that.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Utf8.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"

namespace engine::ui {

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

const char* kCaretKey = "TextField.caret";
constexpr float kCaretWidth = 2.0f;

} // namespace

TextField* TextField::create() { return createAutoreleased<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& font, float fSize)
{
    TextField* field = create();
    if (!field) return nullptr;
    field->m_pLabel->setSystemFontName(font);
    field->m_pLabel->setSystemFontSize(fSize);
    // Comes after the font, since it refreshes the label and with it the field's size.
    field->setPlaceHolder(placeholder);
    return field;
}

bool TextField::init()
{
    if (!Widget::init()) return false;
    m_pLabel = Label::createWithSystemFont("", "Arial", 20.0f);
    m_pTextListener = EventListenerTextInput::create();
    m_pKeyListener = EventListenerKeyboard::create();
    m_pOutsideListener = EventListenerTouchOneByOne::create();
    if (!m_pLabel || !m_pTextListener || !m_pKeyListener || !m_pOutsideListener) return false;
    // Sees every touch first while attached and never claims it: a touch elsewhere ends editing.
    m_pOutsideListener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!hitTest(touch->getLocation())) detachWithIME();
        return false;
    };
    m_pLabel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_pLabel->setDrawnBy(this);
    m_pTextListener->onTextInput = [this](const std::string& text, Event*) { insertText(text); };
    m_pKeyListener->onKeyPressed = [this](KeyCode eKey, Event*) { onKey(eKey); };
    setTouchEnabled(true);
    return true;
}

// The listeners and the blink callback capture this, so they must be gone before the object is.
TextField::~TextField() { detachWithIME(); }

void TextField::onExit()
{
    detachWithIME();
    Widget::onExit();
}

void TextField::setString(const std::string& text)
{
    // The limit counts characters, not bytes, and a negative one acts as 0: with a limit of 3,
    // "abcd" becomes "abc".
    m_strText = m_bMaxLengthEnabled ? utf8::prefix(text, size_t(std::max(0, m_nMaxLength))) : text;
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text)
{
    m_strPlaceHolder = text;
    refreshLabel();
}

void TextField::setFontName(const std::string& font)
{
    m_pLabel->setSystemFontName(font);
    refreshLabel();
}

void TextField::setFontSize(float fSize)
{
    m_pLabel->setSystemFontSize(fSize);
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color)
{
    m_textColor = color;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color)
{
    m_placeHolderColor = color;
    refreshLabel();
}

void TextField::setPasswordEnabled(bool bEnabled)
{
    m_bPassword = bEnabled;
    refreshLabel();
}

// Every change of text, font, colour or password mode ends here, so the label cannot lag behind
// the fields.
void TextField::refreshLabel()
{
    bool bEmpty = m_strText.empty();
    std::string shown;
    if (!m_bPassword)
        shown = m_strText;
    else
        for (size_t i = 0, n = utf8::length(m_strText); i < n; ++i) shown += "\xE2\x80\xA2";
    m_pLabel->setString(bEmpty ? m_strPlaceHolder : shown);
    m_pLabel->setTextColor(bEmpty ? m_placeHolderColor : m_textColor);
    // Goes to Node directly, because this class's setContentSize() would mark the size as fixed
    // and stop it from following the text.
    if (!m_bFixedSize) Node::setContentSize(m_pLabel->getContentSize());
}

void TextField::setContentSize(const Size& size)
{
    // From here on refreshLabel() leaves the size alone.
    m_bFixedSize = true;
    Node::setContentSize(size);
}

void TextField::onReleasedInside() { attachWithIME(); }

void TextField::attachWithIME()
{
    // A second tap while editing must not register the listeners again.
    if (m_bAttached) return;
    m_bAttached = true;
    dispatcher()->addEventListenerWithFixedPriority(m_pTextListener, 1);
    dispatcher()->addEventListenerWithFixedPriority(m_pKeyListener, 1);
    dispatcher()->addEventListenerWithFixedPriority(m_pOutsideListener, -1);
    dispatcher()->setTextInputFocus(m_pTextListener);
    Window::setTextInputActive(true);
    showCaret(true);
    schedule([this](float) { showCaret(!m_bCaretOn); }, CARET_BLINK_SECONDS, kCaretKey);
    // Reported last, when everything is set up, so a handler may detach at once.
    report(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME()
{
    if (!m_bAttached) return;
    // Cleared first, so a handler that calls detachWithIME() again returns immediately.
    m_bAttached = false;
    dispatcher()->clearTextInputFocus(m_pTextListener);
    dispatcher()->removeEventListener(m_pTextListener);
    dispatcher()->removeEventListener(m_pKeyListener);
    dispatcher()->removeEventListener(m_pOutsideListener);
    Window::setTextInputActive(false);
    unschedule(kCaretKey);
    showCaret(false);
    report(EventType::DETACH_WITH_IME);
}

void TextField::showCaret(bool bOn) { changeDrawn(m_bCaretOn, bOn); }

void TextField::insertText(const std::string& text)
{
    std::string joined = m_strText + text;
    // With a limit of 5, "abcd" plus "xyz" becomes "abcdx".
    if (m_bMaxLengthEnabled && utf8::length(joined) > size_t(std::max(0, m_nMaxLength)))
        joined = utf8::prefix(joined, size_t(std::max(0, m_nMaxLength)));
    // In a full field the cut gives back the old text, and no event is sent.
    if (joined == m_strText) return;
    m_strText = joined;
    refreshLabel();
    report(EventType::INSERT_TEXT);
}

void TextField::onKey(KeyCode eKey)
{
    if (eKey == KeyCode::KEY_BACKSPACE && !m_strText.empty()) {
        // Removes a whole character, which may be several bytes.
        m_strText = utf8::dropLast(m_strText);
        refreshLabel();
        report(EventType::DELETE_BACKWARD);
    } else if (eKey == KeyCode::KEY_ENTER) {
        detachWithIME();
    }
}

void TextField::report(EventType eType)
{
    if (m_fnEvent) m_fnEvent(this, eType);
}

void TextField::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    m_pLabel->setColor(getDisplayedColor());
    m_pLabel->setOpacity(getDisplayedOpacity());
    // Text sits on the left, centred in the field's height.
    float fLift = (getContentSize().height - m_pLabel->getContentSize().height) / 2.0f;
    // A label 24 high in a field 40 high is raised by 8.
    m_pLabel->draw(renderer, worldTransform.concat(AffineTransform::translation(0.0f, fLift)));
    if (!m_bCaretOn) return;
    // After the text; at the start while only the placeholder shows.
    const float fX = m_strText.empty() ? 0.0f : m_pLabel->getContentSize().width;
    // Taken from the font size rather than the label's height, so the caret does not depend on
    // there being any text; the minimum keeps it visible at size 0.
    const float fHeight = std::max(m_pLabel->getSystemFontSize(), 1.0f);
    const float fBottom = (getContentSize().height - fHeight) / 2.0f;
    Color4B color = m_textColor;
    // Replaces the text colour's own alpha, so the caret fades with the field.
    color.a = getDisplayedOpacity();
    renderer.drawSolidRect(Rect(fX, fBottom, kCaretWidth, fHeight), worldTransform, color);
}

} // namespace engine::ui
