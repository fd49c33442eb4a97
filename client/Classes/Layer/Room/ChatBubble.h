// A seat's speech bubble ("panel_chat" with its text "txt_chat_msg" and its speaker mark
// "btn_voice_speaker"): shown for a message, hidden again after the message's time. A new
// message for the same seat stops the previous one's timer.
#pragma once

#include <functional>

namespace engine {
class Node;
namespace ui {
class Text;
} // namespace ui
} // namespace engine

class ChatBubble {
public:
    // Null members when the bubble lacks them.
    static ChatBubble of(engine::Node* pBubble);

    bool isComplete() const { return m_pBubble && m_pText && m_pSpeaker; }
    // Shown with the text or the speaker mark, the previous timer stopped, the text and any
    // attached picture cleared.
    void open(bool bVoice) const;
    // The bubble's size; the text (or picture) centred in it.
    void fit(float fWidth, float fHeight) const;
    // After fSeconds: hidden, cleared, then done (may be empty).
    void closeAfter(float fSeconds, std::function<void()> done) const;
    void clear() const;

    engine::Node* bubble() const { return m_pBubble; }
    engine::ui::Text* text() const { return m_pText; }
    engine::Node* speaker() const { return m_pSpeaker; }

private:
    engine::Node* m_pBubble = nullptr;
    engine::ui::Text* m_pText = nullptr;
    engine::Node* m_pSpeaker = nullptr;
};
