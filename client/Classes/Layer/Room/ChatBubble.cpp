/*
 * Works a seat's speech bubble through plain pointers to its widgets, which it does not own.
 * Except for of(), the methods use the pointers unchecked, so isComplete() has to hold first. A
 * message goes through open(), then its content and fit(), then closeAfter().
 */
#include "Layer/Room/ChatBubble.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kBubbleHeight = 60.0f;

} // namespace

ChatBubble ChatBubble::of(engine::Node* pBubble)
{
    ChatBubble bubble;
    if (pBubble == nullptr) return bubble;
    bubble.m_pBubble = pBubble;
    // A child of that name which is not a Text also ends up as null and makes the bubble
    // incomplete.
    bubble.m_pText = dynamic_cast<engine::ui::Text*>(pBubble->getChildByName("txt_chat_msg"));
    bubble.m_pSpeaker = pBubble->getChildByName("btn_voice_speaker");
    return bubble;
}

void ChatBubble::open(bool bVoice) const
{
    m_pSpeaker->setVisible(bVoice);
    m_pText->setVisible(!bVoice);
    m_pBubble->setVisible(true);
    // This drops a pending closeAfter() as well, and with it that call's done, which then never
    // runs.
    m_pBubble->stopAllActions();
    clear();
    // The text sizes itself, so the bubble can follow it.
    m_pText->setTextAreaSize(engine::Size(0, 0));
}

void ChatBubble::clear() const
{
    m_pText->setString("");
    m_pText->removeAllChildren();
}

void ChatBubble::fit(float fWidth, float fHeight) const
{
    m_pBubble->setContentSize(engine::Size(fWidth, fHeight));
    m_pText->setPosition(engine::Vec2(fWidth / 2, fHeight / 2));
    const float fSpeakerX = fWidth / 2;
    // The speaker mark keeps its height of 30 however tall the bubble is; only the text follows
    // fHeight.
    m_pSpeaker->setPosition(engine::Vec2(fSpeakerX, kBubbleHeight / 2));
}

void ChatBubble::closeAfter(float fSeconds, std::function<void()> done) const
{
    // The action holds its own copy, because this object may be gone when the time is up.
    const ChatBubble bubble = *this;
    m_pBubble->runAction(engine::Sequence::create(engine::DelayTime::create(fSeconds),
                                                  engine::CallFunc::create([bubble, done] {
                                                      bubble.m_pBubble->setVisible(false);
                                                      bubble.clear();
                                                      if (done) done();
                                                  })));
}
