/*
 * Opens the player card from hand-made records and checks its texts, the place of the avatar and
 * which touches close it. Each test gets its popup from open(), which shows it, retains it and
 * forgets the sounds so far, or does the same steps itself when another dialog must come first.
 * The extra reference lets a test look at a popup that has already closed, and has to be given
 * back with release().
 */
#include "Layer/Hall/GamePlayerInfoLayer.h"

#include "Http/WebSprite.h"
#include "LayerFixture.h"
#include "PlayerInfo.h"
#include "PopupTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

namespace {

using Kind = engine::AudioEvent::Kind;

// Uid and nickname are fixed, and the expected texts below ("ID: 100234") depend on them; address
// and avatar vary by test.
PlayerInfo player(const char* szIp, const char* szAvatar)
{
    PlayerInfo info;
    info.uid = 100234;
    info.nickName = "\xE5\xB0\x8F\xE6\x98\x8E"; // 小明
    info.loginIp = szIp;
    info.avatarUrl = szAvatar;
    return info;
}

// A missing text gives "<missing>", so the comparison fails with a readable message instead of a
// null pointer crash.
std::string textOf(engine::Node* pPopup, const char* name)
{
    auto* pText = widgetOf<engine::ui::Text>(pPopup, name);
    return pText != nullptr ? pText->getString() : "<missing>";
}

} // namespace

class GamePlayerInfoLayerTest : public LayerFixture {
protected:
    // The record is a copy that ends with this call, so the popup must have taken what it shows by
    // the time open() returns.
    GamePlayerInfoLayer* open(PlayerInfo info)
    {
        GamePlayerInfoLayer* pPopup = GamePlayerInfoLayer::create(&info);
        EXPECT_NE(pPopup, nullptr);
        if (pPopup == nullptr) return nullptr;
        pPopup->showDialog(m_pLayer);
        engine::EngineTestEnv::stepSeconds(0.3);
        // Without this reference a popup closed by a touch could be freed before the test asks for
        // its parent.
        pPopup->retain();
        // Later checks then count only the sounds made by the test's own touches.
        m_pAudio->clearEvents();
        return pPopup;
    }
};

TEST_F(GamePlayerInfoLayerTest, ShowsTheFieldsOfTheRecordItWasGiven)
{
    struct Case {
        const char* szIp;
        const char* szShownIp;
    };
    // An empty address still leaves the "IP: " label in place.
    for (const Case& c : {Case{"10.1.2.3", "IP: 10.1.2.3"}, Case{"", "IP: "}}) {
        GamePlayerInfoLayer* pPopup = open(player(c.szIp, ""));
        ASSERT_NE(pPopup, nullptr);
        EXPECT_EQ(textOf(pPopup, "txt_player_name"), "\xE5\xB0\x8F\xE6\x98\x8E");
        EXPECT_EQ(textOf(pPopup, "txt_player_ID"), "ID: 100234");
        EXPECT_EQ(textOf(pPopup, "txt_player_IP"), c.szShownIp);
        // Taken off the layer before the next case opens its own card.
        pPopup->removeFromParent();
        pPopup->release();
    }
}

TEST_F(GamePlayerInfoLayerTest, AnEmptyAvatarStaysTheWebSpritePlaceholderAtItsPlace)
{
    GamePlayerInfoLayer* pPopup = open(player("1.2.3.4", ""));
    ASSERT_NE(pPopup, nullptr);
    WebSprite* pAvatar = nullptr;
    // The avatar sits two levels below the popup, so children of children are searched by type.
    for (engine::Node* pNode : pPopup->getChildren())
        for (engine::Node* pChild : pNode->getChildren())
            if (auto* p = dynamic_cast<WebSprite*>(pChild)) pAvatar = p;
    ASSERT_NE(pAvatar, nullptr);
    EXPECT_FLOAT_EQ(pAvatar->getPosition().x, GamePlayerInfoLayer::AVATAR_X);
    EXPECT_FLOAT_EQ(pAvatar->getPosition().y, GamePlayerInfoLayer::AVATAR_Y);
    // Order -1 draws the avatar behind siblings of order 0 or more.
    EXPECT_EQ(pAvatar->getLocalZOrder(), -1);
    pPopup->release();
}

TEST_F(GamePlayerInfoLayerTest, TapsOnTheCardKeepItTapsOutsideCloseItWithTheClick)
{
    const std::size_t nBefore = listenerCount();
    GamePlayerInfoLayer* pPopup = open(player("1.2.3.4", ""));
    ASSERT_NE(pPopup, nullptr);
    engine::Node* pCard = widgetOf<engine::Node>(pPopup, "spr_bg");
    tap(pCard);
    // The avatar's constants are relative to the card's parent, while touches need world
    // coordinates.
    const engine::Vec2 avatar = pCard->getParent()->convertToWorldSpace(
        engine::Vec2(GamePlayerInfoLayer::AVATAR_X, GamePlayerInfoLayer::AVATAR_Y));
    tapAt(avatar);
    EXPECT_NE(pPopup->getParent(), nullptr);
    EXPECT_TRUE(m_pAudio->getEvents(Kind::EffectPlay).empty());

    // Decided when the touch begins: outside, then released on the card.
    auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The two phases are sent separately because they happen at different points: (40, 40) is off
    // the card, the avatar is on it. A popup that decided at the release would stay open.
    pDispatcher->dispatchTouch(engine::TouchPhase::Began, engine::Vec2(40, 40));
    pDispatcher->dispatchTouch(engine::TouchPhase::Ended, avatar);
    EXPECT_EQ(pPopup->getParent(), nullptr);
    EXPECT_EQ(m_pAudio->getPlayedPaths(Kind::EffectPlay),
              std::vector<std::string>{"sound/audio_button_click.m4a"});
    // Closed and gone, it leaves no listener behind.
    pPopup->release();
    engine::EngineTestEnv::step();
    // Compared only after the reference is given back and a frame has run, when the popup can be
    // gone.
    EXPECT_EQ(listenerCount(), nBefore);
}

TEST_F(GamePlayerInfoLayerTest, Picture)
{
    engine::Sprite* pBackground = engine::Sprite::create("hall/bg.png");
    ASSERT_NE(pBackground, nullptr);
    pBackground->setPosition(640, 360);
    m_pLayer->addChild(pBackground, -1);
    PlayerInfo info = player("192.0.2.17", "");
    info.nickName = "\xE9\x9B\x80\xE7\xA5\x9E\xE5\xB0\x8F\xE6\x98\x8E"; // 雀神小明
    GamePlayerInfoLayer* pPopup = open(info);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_NE(savePicture("GamePlayerInfoLayer.png"), nullptr);
    pPopup->release();
}

TEST_F(GamePlayerInfoLayerTest, ACardWaitingInTheQueueLeavesTapsToTheDialogInFront)
{
    bool bConfirmed = false;
    m_pLayer->showConfirmDialog(
        "?",
        [&](engine::Ref*, engine::ui::Widget::TouchEventType e) {
            // Only the end of the touch counts as a press, not its beginning.
            if (e == engine::ui::Widget::TouchEventType::ENDED) bConfirmed = true;
        },
        nullptr);
    engine::EngineTestEnv::stepSeconds(0.3);
    PlayerInfo info = player("1.2.3.4", "");
    GamePlayerInfoLayer* pCard = GamePlayerInfoLayer::create(&info);
    ASSERT_NE(pCard, nullptr);
    pCard->retain();
    // Shown while the confirm dialog is still open, so the card has to wait.
    pCard->showDialog(m_pLayer);
    engine::EngineTestEnv::stepSeconds(0.3);
    auto* pConfirm = widgetOf<engine::Node>(m_pLayer, "Btn_confirm");
    ASSERT_NE(pConfirm, nullptr);
    // If the waiting card took this touch, bConfirmed would stay false.
    tap(pConfirm);
    EXPECT_TRUE(bConfirmed);
    pCard->release();
}
