/*
 * Opens the chat panel and shows incoming chat as bubbles at the seats. A broadcast is checked for
 * its room and seat, then waits in the queue, which calls showAtSeat; from there the message type
 * decides between a phrase with its voice, typed text and a picture. showText and showEmoji size
 * the bubble to what they put in it.
 */
#include "Layer/Room/GameRoomChat.h"

#include "ButtonSound.h"
#include "GameAudioEngine.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Room/ChatBubble.h"
#include "Layer/Room/ChatPanelLayer.h"
#include "Layer/Room/ChatTexts.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kTextMargin = 50.0f;
constexpr float kBubbleHeight = 60.0f;
constexpr float kLongestLine = 360.0f;
constexpr float kWrappedMargin = 20.0f;
constexpr float kEmojiScale = 0.5f;
const engine::Vec2 kEmojiAt(30, 10);
constexpr float kEmojiMargin = 40.0f;

// Sound files count from 1 while phrase tags count from 0, so tag 0 plays m1.m4a, or w1.m4a for a
// sender whose sex is 2. An unknown sender gets the m voice.
void playPhraseVoice(const PlayerInfo* pSender, int nIndex)
{
    char szPath[48];
    std::snprintf(szPath, sizeof szPath,
                  pSender != nullptr && pSender->sex == 2 ? "sound/chat/w%d.m4a"
                                                          : "sound/chat/m%d.m4a",
                  nIndex + 1);
    GameAudioEngine::getInstance()->playEffect(szPath);
}

void showText(const ChatBubble& bubble, const std::string& strText)
{
    engine::ui::Text* pText = bubble.text();
    pText->setString(strText);
    // A text 200 wide gives a bubble of 250 by 60. One of 400 is wrapped at 360 instead, which
    // makes the bubble 410 wide and as high as the wrapped text plus 20, but no lower than 60.
    if (pText->getContentSize().width <= kLongestLine) {
        bubble.fit(pText->getContentSize().width + kTextMargin, kBubbleHeight);
        return;
    }
    // A long typed text wraps, so the bubble stays beside its seat.
    pText->setTextAreaSize(engine::Size(kLongestLine, 0));
    bubble.fit(kLongestLine + kTextMargin,
               std::max(kBubbleHeight, pText->getContentSize().height + kWrappedMargin));
}

void showEmoji(const ChatBubble& bubble, int nEmoji)
{
    char szFrame[48];
    std::snprintf(szFrame, sizeof szFrame, ChatTexts::emojiFrameFormat(), nEmoji);
    engine::Sprite* pEmoji = engine::Sprite::createWithSpriteFrameName(szFrame);
    // Without its frame the picture is left out, and the bubble keeps the size it had.
    if (pEmoji == nullptr) return;
    pEmoji->setScale(kEmojiScale);
    pEmoji->setPosition(kEmojiAt);
    bubble.text()->addChild(pEmoji);
    const engine::Size size = pEmoji->getContentSize();
    // The content size does not include the scale, so it is applied here. A picture of 100 by 100
    // gives a bubble 90 wide and 50 high, and the text node moves to (45, 25) - (30, 10) = (15,
    // 15).
    const float fWidth = size.width * kEmojiScale + kEmojiMargin;
    const float fHeight = size.height * kEmojiScale;
    bubble.fit(fWidth, fHeight);
    // The picture hangs off the text node: move the node so the picture sits in the middle.
    bubble.text()->setPosition(engine::Vec2(fWidth / 2, fHeight / 2) - kEmojiAt);
}

} // namespace

GameRoomChat::GameRoomChat(GameBaseLayer& room, GameRoomModel& model, GameRoomWidgets& widgets)
    : m_room(room), m_model(model), m_widgets(widgets),
      m_queue(room, [this](PLAYER_DIR eDir, const Json::Value& msg) { showAtSeat(eDir, msg); })
{
}

void GameRoomChat::onChatBtnClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED || m_model.m_bReplay) return;
    playButtonClickSound();
    ChatPanelLayer* pPanel = ChatPanelLayer::create();
    if (pPanel == nullptr) return;
    pPanel->setRoomID(m_model.m_nRoomID);
    pPanel->showDialog(&m_room);
}

void GameRoomChat::onServerNormalChat(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    PLAYER_DIR eDir = DIR_MYSELF;
    if (!m_model.findSeatDirection(__func__, msg, eDir)) return;
    // The message is shown later from the queue, so the bubble's nodes are looked up then and not
    // here.
    m_queue.push(eDir, msg);
}

void GameRoomChat::showAtSeat(PLAYER_DIR eDir, const Json::Value& msg)
{
    const ChatBubble bubble = ChatBubble::of(m_widgets.seat(eDir).pChatPanel);
    if (!bubble.isComplete()) return;
    showNormalChatMessage(m_model.player(eDir), bubble, msg);
}

void GameRoomChat::showNormalChatMessage(const PlayerInfo* pSender, const ChatBubble& bubble,
                                         const Json::Value& msg)
{
    bubble.open(false);
    const int nTag = RoomJson::intMember(msg, "tag");
    switch (RoomJson::intMember(msg, "type")) {
    case ChatTexts::CHAT_PHRASE:
        // The tag comes from the network and indexes kPhrases, so it is checked first; a tag out
        // of range plays and shows nothing.
        if (nTag >= 0 && nTag < ChatTexts::PHRASE_COUNT) {
            playPhraseVoice(pSender, nTag);
            showText(bubble, StringUtility::GB2312ToUtf8(ChatTexts::kPhrases[nTag]));
        }
        break;
    case ChatTexts::CHAT_TEXT:
        showText(bubble, TextCut::chat(RoomJson::stringMember(msg, "message")));
        break;
    case ChatTexts::CHAT_EMOJI:
        // Picture tags count from 1, unlike phrase tags, and go into the frame name unchanged.
        if (nTag >= 1 && nTag <= ChatTexts::EMOJI_COUNT) showEmoji(bubble, nTag);
        break;
    default:
        break;
    }
    // Reached for unknown types and refused tags too, so a bubble opened above is closed in each
    // case.
    bubble.closeAfter(BUBBLE_SECONDS, nullptr);
}
