#pragma once
// An editable text line. A release inside attaches it to the desktop's text input (IME,
// Chinese included); typed text is appended up to the maximum length in characters,
// Backspace deletes the last character, Enter or a touch elsewhere detaches. The placeholder
// shows while empty. While attached a caret blinks at the insertion point (the end of the text),
// CARET_BLINK_SECONDS on and as long off, starting on.
#include <functional>
#include <string>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/KeyCode.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    static constexpr float CARET_BLINK_SECONDS = 0.5f;
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& font, float fSize);
    bool init() override;
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_strText; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_strPlaceHolder; }
    void setFontName(const std::string& font);
    void setFontSize(float fSize);
    void setTextColor(const Color4B& color);
    void setPlaceHolderColor(const Color4B& color);
    void setMaxLengthEnabled(bool bEnabled) { m_bMaxLengthEnabled = bEnabled; }
    bool isMaxLengthEnabled() const { return m_bMaxLengthEnabled; }
    void setMaxLength(int nLength) { m_nMaxLength = nLength; }
    int getMaxLength() const { return m_nMaxLength; }
    // Shows one bullet per character.
    void setPasswordEnabled(bool bEnabled);
    void addEventListener(const ccTextFieldCallback& callback) { m_fnEvent = callback; }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return m_bAttached; }
    bool isCaretShown() const { return m_bCaretOn; }

    // An explicit size fixes the touch area; otherwise the field follows its text.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    void onExit() override;

protected:
    TextField() = default;
    void onReleasedInside() override;

private:
    void insertText(const std::string& text);
    void onKey(KeyCode eKey);
    void refreshLabel();
    void showCaret(bool bOn);
    void report(EventType eType);

    RefPtr<Label> m_pLabel;
    RefPtr<EventListenerTextInput> m_pTextListener;
    RefPtr<EventListenerKeyboard> m_pKeyListener;
    RefPtr<EventListenerTouchOneByOne> m_pOutsideListener;
    std::string m_strText;
    std::string m_strPlaceHolder;
    Color4B m_textColor = Color4B::WHITE;
    Color4B m_placeHolderColor = Color4B(166, 166, 166, 255);
    bool m_bMaxLengthEnabled = false;
    int m_nMaxLength = 0;
    bool m_bPassword = false;
    bool m_bAttached = false;
    bool m_bCaretOn = false;
    bool m_bFixedSize = false;
    ccTextFieldCallback m_fnEvent;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
