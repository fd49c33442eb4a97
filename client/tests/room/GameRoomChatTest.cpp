// Table chat: the chat panel's tabs, sending and closing, and the bubbles the server's chat
// broadcast puts at the sender's seat for 3 s.
#include "RoomLayerFixture.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Room/ChatPanelLayer.h"
#include "Layer/Room/ChatTexts.h"
#include "Layer/Room/GameRoomModel.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

#include <algorithm>

namespace {

using Kind = engine::AudioEvent::Kind;

// Builds the server's chat broadcast as JSON: chat(1, 1, 0) is seat 1 sending type 1, tag 0, with
// an empty message. strMessage goes between the quotes unescaped, so pass plain text without
// quotes or backslashes.
std::string chat(int nSeat, int nType, int nTag, const std::string& strMessage = "")
{
    return R"({"cmd": 2028, "roomid": 345678, "seatid": )" + std::to_string(nSeat) +
        R"(, "type": )" + std::to_string(nType) + R"(, "tag": )" + std::to_string(nTag) +
        R"(, "message": ")" + strMessage + R"("})";
}

// Every test starts at a table of three in room 345678, with uid 100 as the local player. What the
// table sends is read from the server's requests, and what it receives is read from the seats'
// bubbles and the audio log.
class GameRoomChatTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        // The base SetUp goes first, because it provides the room that the two deliveries below
        // are meant for.
        RoomLayerFixture::SetUp();
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
    }
    // The panel on screen after a press of the chat button (null when none opened).
    ChatPanelLayer* openPanel()
    {
        tap(m_pRoom->getWidgets().getChatButton());
        advance(0.3f);
        // Looks only at the room's direct children, the same place panelOpen() looks.
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pPanel = dynamic_cast<ChatPanelLayer*>(pChild)) return pPanel;
        return nullptr;
    }
    // Checks without pressing anything, so a test can see that the panel has closed; openPanel()
    // would open it again.
    bool panelOpen()
    {
        const auto& children = m_pRoom->getChildren();
        return std::any_of(children.begin(), children.end(), [](engine::Node* pChild) {
            return dynamic_cast<ChatPanelLayer*>(pChild) != nullptr;
        });
    }
    engine::Node* bubble(PLAYER_DIR eDir) { return m_pRoom->getWidgets().seat(eDir).pChatPanel; }
    engine::ui::Text* bubbleText(PLAYER_DIR eDir)
    {
        // Found by name inside the bubble; the result is null if that child is absent or is not a
        // Text, and the callers use it unchecked.
        return dynamic_cast<engine::ui::Text*>(bubble(eDir)->getChildByName("txt_chat_msg"));
    }
    // Sends a whole touch through the dispatcher instead of to a chosen node, so it reaches
    // whatever listeners are registered, including any left over from a removed panel.
    static void touchAt(const engine::Vec2& point)
    {
        auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchTouch(engine::TouchPhase::Began, point);
        pDispatcher->dispatchTouch(engine::TouchPhase::Ended, point);
    }
    // Keeps only the chat requests, in the order of requests(), so other traffic does not disturb
    // the counts and back() is the latest chat.
    std::vector<Json::Value> chats() const
    {
        std::vector<Json::Value> vecChats;
        for (const Json::Value& sent : requests())
            if (sent["cmd"].asInt() == TcpCmd::REQ_CHAT) vecChats.push_back(sent);
        return vecChats;
    }
};

TEST_F(GameRoomChatTest, EachWayOfChoosingSendsOneMessageAndClosesThePanel)
{
    struct Case {
        const char* pName;
        std::function<void(ChatPanelLayer&)> choose;
        int nType, nTag;
        const char* pMessage;
    };
    // The type tells the kind and the tag tells which one: item 2 of the phrases gives type 1, tag
    // 2, and emoji 7 gives type 2, tag 7. Typed text is type 3 with tag -1, and only there does
    // the message carry words.
    const Case cases[] = {
        {"a phrase", [](ChatPanelLayer& p) { tap(p.getPhraseList()->getItem(2)); }, 1, 2, ""},
        {"an emoji",
         [](ChatPanelLayer& p) {
             // The panel opens on the phrases, so the tab has to change before an emoji can be
             // tapped.
             tap(p.getEmojiTab());
             tap(p.getEmoji(7));
         },
         2, 7, ""},
        {"a typed text",
         [](ChatPanelLayer& p) {
             p.getInput()->setString("gg");
             tap(p.getSendButton());
         },
         3, -1, "gg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // Requests pile up over the cases, so each one is measured against its own start: 0 to 1,
        // 1 to 2, 2 to 3.
        const std::size_t nBefore = chats().size();
        ChatPanelLayer* pPanel = openPanel();
        ASSERT_NE(pPanel, nullptr);
        if (std::string(c.pName) == "a phrase") picture("room_chat_panel.png");
        c.choose(*pPanel);
        // The request travels over a connection, hence the pumping. Testing for equality means a
        // choice that sent two messages at once would fail here.
        ASSERT_TRUE(pump([&] { return chats().size() == nBefore + 1; }));
        const Json::Value sent = chats().back();
        EXPECT_EQ(sent["uid"].asInt(), 100);
        EXPECT_EQ(sent["roomid"].asInt(), 345678);
        EXPECT_EQ(sent["type"].asInt(), c.nType);
        EXPECT_EQ(sent["tag"].asInt(), c.nTag);
        EXPECT_EQ(sent["message"].asString(), c.pMessage);
        advance(0.1f);
        EXPECT_FALSE(panelOpen());
    }
}

TEST_F(GameRoomChatTest, AnEmptySendTheTabsAndTheTabButtonsKeepThePanelAndOnlyOutsideClosesIt)
{
    ChatPanelLayer* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    // The button of the tab being shown is disabled and the other one is enabled; the pair swaps
    // when the tab changes.
    EXPECT_FALSE(pPanel->getPhraseTab()->isEnabled());
    tap(pPanel->getSendButton());
    tap(pPanel->getEmojiTab());
    EXPECT_EQ(pPanel->getTab(), ChatPanelLayer::TAB_EMOJI);
    picture("room_chat_emoji.png");
    EXPECT_TRUE(pPanel->getPhraseTab()->isEnabled());
    EXPECT_FALSE(pPanel->getEmojiTab()->isEnabled());
    tap(pPanel->getPhraseTab());
    EXPECT_EQ(pPanel->getTab(), ChatPanelLayer::TAB_PHRASES);
    tap(pPanel->getEmojiTab());
    advance(0.1f);
    EXPECT_TRUE(panelOpen()) << "the send with nothing typed and the tabs keep it open";
    touchAt(engine::Vec2(20, 20));
    advance(0.1f);
    EXPECT_FALSE(panelOpen());
    // More time passes before the check that nothing was sent, so a late request would still be
    // noticed.
    advance(0.2f);
    EXPECT_TRUE(chats().empty());
}

TEST_F(GameRoomChatTest, EveryKindShowsABubbleAtTheSendersSeatForThreeSecondsFromItsOwnArrival)
{
    // The starting values mean nothing; findUidDirection() fills in the side where each uid sits
    // and returns false for a uid it cannot find.
    PLAYER_DIR eLan = DIR_MYSELF, eBo = DIR_MYSELF;
    ASSERT_TRUE(m_pRoom->getModel().findUidDirection(200, eLan));
    ASSERT_TRUE(m_pRoom->getModel().findUidDirection(300, eBo));
    // Drops the sounds of the setup, so the list read below holds only what the chats played.
    m_pAudio->clearEvents();
    deliver(chat(1, 1, 0));
    deliver(chat(2, 2, 5));
    deliver(chat(0, 3, 0, "hello there"));
    advance(0.3f);
    picture("room_chat_bubbles.png");
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        EXPECT_TRUE(bubble(eDir)->isVisible());
    // The phrases are stored in GB2312 while the widget holds UTF-8, so the expected text is
    // converted first.
    EXPECT_EQ(bubbleText(eLan)->getString(), StringUtility::GB2312ToUtf8(ChatTexts::kPhrases[0]));
    EXPECT_FALSE(bubbleText(eBo)->getChildren().empty()) << "the emoji hangs on the text";
    EXPECT_EQ(bubbleText(DIR_MYSELF)->getString(), "hello there");
    // Tag 0 is matched by the file w1: tags count from zero, the sound files from one. The whole
    // list is searched because other effects may have played as well.
    const auto vecPlayed = m_pAudio->getPlayedPaths(Kind::EffectPlay);
    EXPECT_NE(std::find(vecPlayed.begin(), vecPlayed.end(), "sound/chat/w1.m4a"), vecPlayed.end())
        << "Lan is a woman";
    EXPECT_FLOAT_EQ(bubble(DIR_MYSELF)->getContentSize().width,
                    bubbleText(DIR_MYSELF)->getContentSize().width + 50);

    // The first three bubbles are now 2.0 s old. At 3.2 s they must be gone, while the message
    // sent here is only 1.2 s old and stays; 2.0 s later it is 3.2 s old and gone too. A timer
    // left from the first message would hide it early.
    advance(1.7f);
    deliver(chat(1, 3, -1, "again"));
    advance(1.2f);
    EXPECT_FALSE(bubble(eBo)->isVisible());
    EXPECT_FALSE(bubble(DIR_MYSELF)->isVisible());
    EXPECT_TRUE(bubble(eLan)->isVisible()) << "the second message keeps its own 3 s";
    advance(2.0f);
    EXPECT_FALSE(bubble(eLan)->isVisible());
    EXPECT_TRUE(bubbleText(eLan)->getString().empty());

    // A long text wraps instead of running off the table.
    deliver(chat(2, 3, -1,
                 "this is a rather long message typed by a player who has a lot to say today"));
    advance(0.3f);
    EXPECT_LE(bubble(eBo)->getContentSize().width, 420.0f);
    EXPECT_GT(bubble(eBo)->getContentSize().height, 60.0f);
    picture("room_chat_long_text.png");
}

TEST_F(GameRoomChatTest, TagsOutOfRangeAnotherRoomAndReplayShowNothingToHearOrOpen)
{
    m_pAudio->clearEvents();
    // Phrase tag 6 and emoji tag 16 lie outside their ranges. The bubble still appears, but with
    // no text and no sound.
    deliver(chat(1, 1, 6));
    deliver(chat(2, 2, 16));
    PLAYER_DIR eLan = DIR_MYSELF;
    ASSERT_TRUE(m_pRoom->getModel().findUidDirection(200, eLan));
    EXPECT_TRUE(bubble(eLan)->isVisible());
    EXPECT_TRUE(bubbleText(eLan)->getString().empty());
    EXPECT_TRUE(m_pAudio->getPlayedPaths(Kind::EffectPlay).empty());
    deliver(R"({"cmd": 2028, "roomid": 111111, "seatid": 0, "type": 3, "tag": -1,
        "message": "elsewhere"})");
    EXPECT_FALSE(bubble(DIR_MYSELF)->isVisible());

    m_pRoom->setReplayMode();
    EXPECT_EQ(openPanel(), nullptr);
}

// A panel waiting behind another dialog leaves the taps to that dialog; dropped with the room
// from the queue it leaves no listener that would call into freed memory at the next touch.
TEST_F(GameRoomChatTest, AQueuedPanelLeavesTheTapsToTheDialogInFrontAndNoListenerBehind)
{
    struct Case {
        const char* pName;
        bool bDropRoom;
    };
    const Case cases[] = {{"shown once the dialog in front was answered", false},
                          {"dropped from the queue with its room", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The dialog's callback holds a reference to this local, so the dialog must be gone before
        // the iteration ends: either its own button removes it or it goes with the room.
        bool bAnswered = false;
        m_pRoom->showConfirmDialog(
            "first",
            [&bAnswered](engine::Ref* pSender, engine::ui::Widget::TouchEventType eType) {
                if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
                bAnswered = true;
                // Climbs from the pressed button to the dialog that holds it and removes that
                // dialog, which lets the queued panel come up. The loop stops right there, since
                // the node may be freed by then.
                for (auto* pNode = dynamic_cast<engine::Node*>(pSender); pNode != nullptr;
                     pNode = pNode->getParent())
                    if (dynamic_cast<GameBaseDialogLayer*>(pNode) != nullptr) {
                        pNode->removeFromParent();
                        break;
                    }
            },
            [](engine::Ref*, engine::ui::Widget::TouchEventType) {});
        advance(0.5f);
        // As while a voice upload kept its overlay up: the dialog in front has the screen.
        m_pRoom->getChat().onChatBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        advance(0.3f);
        EXPECT_FALSE(panelOpen()) << "queued";
        if (c.bDropRoom) {
            // The old room goes with its queue, and the wait lets it be freed before the touch. A
            // listener left behind would be called by that touch, so getting through it is the
            // check.
            m_pRoom->removeFromParent();
            m_pRoom = makeRoom();
            advance(0.1f);
            touchAt(engine::Vec2(20, 20));
            advance(0.1f);
            continue;
        }
        // A queued panel that already listened would see this tap as one outside itself, and the
        // dialog would never be answered.
        tap(m_pRoom->findChild("Btn_confirm"));
        advance(0.3f);
        EXPECT_TRUE(bAnswered) << "the queued panel took the tap";
        ASSERT_TRUE(panelOpen());
        touchAt(engine::Vec2(20, 20));
        advance(0.1f);
        EXPECT_FALSE(panelOpen()) << "on screen, a touch outside closes it";
    }
}

} // namespace
