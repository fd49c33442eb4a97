/*
 * Drives the settings dialog through its own widgets and checks what reaches the audio backend,
 * the stored settings and the dismiss listener. The fixture opens the dialog over m_pLayer, lets
 * it settle and clears the audio events, so a test sees only what its own taps and drags caused.
 * Stored volumes are whole percents while the audio events carry fractions, so 80 in the store
 * matches 0.8 in an event. Values must be stored before the dialog is opened, because the sliders
 * take their start from them.
 */
#include "Layer/Hall/GameSettingLayer.h"

#include <json/json.h>

#include <vector>

#include "GameAudioEngine.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Hall/GameSettingDismissListener.h"
#include "Layer/Hall/GameSettingDismissRequest.h"
#include "LayerFixture.h"
#include "PopupTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"

namespace {

using Kind = engine::AudioEvent::Kind;

// Keeps the room ids in the order they arrive, so a test can tell no request from one request or a
// repeated one.
class RecordingDismissListener : public GameSettingDismissListener {
public:
    void onDismissRoomRequested(int nRoomId) override { vecRooms.push_back(nRoomId); }
    std::vector<int> vecRooms;
};

// Asks for the instance on each call, since a test destroys the store midway and a kept pointer
// would then dangle.
engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

// Looks at direct children only, so a dialog nested deeper is not found.
std::vector<GameBaseDialogLayer*> dialogsOn(GameBaseLayer* pScreen)
{
    std::vector<GameBaseDialogLayer*> vecDialogs;
    for (engine::Node* pChild : pScreen->getChildren())
        if (auto* pDialog = dynamic_cast<GameBaseDialogLayer*>(pChild))
            vecDialogs.push_back(pDialog);
    return vecDialogs;
}

} // namespace

class GameSettingLayerTest : public LayerFixture {
protected:
    // Room id 0 stands for the hall: no listener is set and the dissolve button stays hidden. Any
    // other id opens the dialog as seen from a table.
    GameSettingLayer* open(int nRoomId = 0)
    {
        GameSettingLayer* pDialog = GameSettingLayer::create();
        EXPECT_NE(pDialog, nullptr);
        if (nRoomId != 0) pDialog->setCanDismissRoom(nRoomId, &m_dismiss);
        pDialog->showDialog(m_pLayer);
        // Lets the opening finish before a test touches the widgets.
        engine::EngineTestEnv::stepSeconds(0.3);
        m_pAudio->clearEvents();
        return pDialog;
    }
    engine::ui::Slider* slider(GameSettingLayer* pDialog, const char* name)
    {
        return widgetOf<engine::ui::Slider>(pDialog, name);
    }
    // Gives -1 when no such event was recorded. Volumes run from 0 to 1, so a missing event can't
    // pass for an expected value.
    float lastValue(Kind eKind) const
    {
        auto events = m_pAudio->getEvents(eKind);
        return events.empty() ? -1.0f : events.back().fValue;
    }

    RecordingDismissListener m_dismiss;
};

TEST_F(GameSettingLayerTest, NothingStoredStartsBothSlidersAtZeroAndTheHallSeesNoDissolve)
{
    GameSettingLayer* pDialog = open();
    EXPECT_EQ(slider(pDialog, "Slider_Effect")->getPercent(), 0);
    EXPECT_EQ(slider(pDialog, "Slider_Music")->getPercent(), 0);
    EXPECT_FALSE(widgetOf<engine::ui::Button>(pDialog, "btn_dimiss_room")->isVisible());
}

TEST_F(GameSettingLayerTest, SlidersApplyAtOnceAndPersistAcrossARestartOfTheStore)
{
    // Two different values, so sliders wired to each other's key would be noticed.
    settings()->setIntegerForKey("music", 40);
    settings()->setIntegerForKey("sound", 70);
    GameSettingLayer* pDialog = open();
    EXPECT_EQ(slider(pDialog, "Slider_Music")->getPercent(), 40);
    EXPECT_EQ(slider(pDialog, "Slider_Effect")->getPercent(), 70);

    // Zero does more than lower the volume: it pauses the music and turns its switch off. The drag
    // to 0.8 below must undo both.
    dragAcross(slider(pDialog, "Slider_Music"), 0.0f);
    EXPECT_FALSE(m_pAudio->getEvents(Kind::MusicPause).empty());
    EXPECT_FALSE(GameAudioEngine::getInstance()->getSwitchOfMusic());
    EXPECT_FLOAT_EQ(lastValue(Kind::MusicVolume), 0.0f);

    dragAcross(slider(pDialog, "Slider_Music"), 0.8f);
    EXPECT_FALSE(m_pAudio->getEvents(Kind::MusicResume).empty());
    EXPECT_TRUE(GameAudioEngine::getInstance()->getSwitchOfMusic());
    EXPECT_FLOAT_EQ(lastValue(Kind::MusicVolume), 0.8f);

    dragAcross(slider(pDialog, "Slider_Effect"), 0.25f);
    EXPECT_FLOAT_EQ(lastValue(Kind::EffectsVolume), 0.25f);

    // The slider flushed: a new store reads the file.
    engine::UserDefault::destroyInstance();
    // 0.8 of the music slider is stored as 80 and 0.25 of the effect slider as 25.
    EXPECT_EQ(settings()->getIntegerForKey("music"), 80);
    EXPECT_EQ(settings()->getIntegerForKey("sound"), 25);
}

TEST_F(GameSettingLayerTest, UnmuteButtonsRestoreHalfVolumeOnlyFromSilence)
{
    struct Case {
        const char* szMute;
        const char* szUnmute;
        const char* szSlider;
        const char* szKey;
        Kind eVolume;
    };
    // Both channels go through the same steps; a row ties a channel's two buttons to its slider,
    // key and event kind.
    const Case cases[] = {
        {"Button_EffectSmall", "Button_EffectBig", "Slider_Effect", "sound", Kind::EffectsVolume},
        {"Button_MusicSmall", "Button_MusicBig", "Slider_Music", "music", Kind::MusicVolume}};
    settings()->setIntegerForKey("sound", 30);
    settings()->setIntegerForKey("music", 30);
    GameSettingLayer* pDialog = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szSlider);
        m_pAudio->clearEvents();
        // At 30 the channel is already audible, so the unmute button must leave the slider alone
        // and send no volume.
        tap(widgetOf<engine::Node>(pDialog, c.szUnmute));
        EXPECT_EQ(slider(pDialog, c.szSlider)->getPercent(), 30);
        EXPECT_TRUE(m_pAudio->getEvents(c.eVolume).empty());

        tap(widgetOf<engine::Node>(pDialog, c.szMute));
        EXPECT_EQ(slider(pDialog, c.szSlider)->getPercent(), 0);
        EXPECT_EQ(settings()->getIntegerForKey(c.szKey), 0);
        EXPECT_FLOAT_EQ(lastValue(c.eVolume), 0.0f);

        // From 0 the button goes to 50, not back to the 30 that was set before muting.
        tap(widgetOf<engine::Node>(pDialog, c.szUnmute));
        EXPECT_EQ(slider(pDialog, c.szSlider)->getPercent(), 50);
        EXPECT_EQ(settings()->getIntegerForKey(c.szKey), 50);
        EXPECT_FLOAT_EQ(lastValue(c.eVolume), 0.5f);
    }
    EXPECT_TRUE(GameAudioEngine::getInstance()->getSwitcjofEffect());
    EXPECT_TRUE(GameAudioEngine::getInstance()->getSwitchOfMusic());
    // The mute buttons play no click.
    EXPECT_TRUE(m_pAudio->getEvents(Kind::EffectPlay).empty());
}

TEST_F(GameSettingLayerTest, DissolveFromTheTableAsksFirstAndSendsOnlyWhenConfirmed)
{
    struct Case {
        const char* pszName;
        const char* pszAnswer; // the question's button
        std::vector<int> vecSent;
    } cases[] = {
        {"confirmed", "Btn_confirm", {123456}},
        {"cancelled", "btn_cancel", {}},
        {"closed", "btn_close", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The listener is shared by the three cases, so a room sent in the first would otherwise
        // show up in the next.
        m_dismiss.vecRooms.clear();
        GameSettingLayer* pDialog = open(123456);
        // Tapping dissolve takes the dialog off its parent, which could free it. The extra
        // reference keeps the getParent() check below valid and is given back right after it.
        pDialog->retain();
        auto* pDismiss = widgetOf<engine::ui::Button>(pDialog, "btn_dimiss_room");
        ASSERT_TRUE(pDismiss->isVisible());
        tap(pDismiss);
        // The tap alone sends nothing; the request waits for the answer to the question.
        EXPECT_TRUE(m_dismiss.vecRooms.empty());
        engine::EngineTestEnv::stepSeconds(0.5);
        EXPECT_EQ(pDialog->getParent(), nullptr);
        pDialog->release();
        std::vector<GameBaseDialogLayer*> vecOpen = dialogsOn(m_pLayer);
        // The question hangs on m_pLayer rather than on the settings dialog, so it is still there
        // once that dialog has gone.
        ASSERT_EQ(vecOpen.size(), 1u);
        if (std::string(c.pszName) == "confirmed") savePicture("GameSettingDismissQuestion.png");
        tap(widgetOf<engine::ui::Button>(vecOpen.front(), c.pszAnswer));
        engine::EngineTestEnv::stepSeconds(0.5);
        // Confirming must give exactly one entry, 123456; cancelling or closing must give none.
        EXPECT_EQ(m_dismiss.vecRooms, c.vecSent);
        EXPECT_TRUE(dialogsOn(m_pLayer).empty());
    }
}

TEST_F(GameSettingLayerTest, TheSwitchAccountEntryShowsOnlyWithAHandlerAndRunsItOnce)
{
    GameSettingLayer* pHallDialog = open();
    auto* pSwitch = widgetOf<engine::ui::Button>(pHallDialog, "btn_switch_account");
    EXPECT_FALSE(pSwitch->isVisible());
    int nRuns = 0;
    // Setting the handler is what reveals the button, even on a dialog that is already open.
    pHallDialog->setSwitchAccountHandler([&nRuns] { ++nRuns; });
    ASSERT_TRUE(pSwitch->isVisible());
    savePicture("GameSettingSwitchAccount.png");
    tap(pSwitch);
    // The second tap must not run the handler again, so nRuns stays at 1.
    tap(pSwitch);
    EXPECT_EQ(nRuns, 1);
}

TEST_F(GameSettingLayerTest, TheDissolveRequestCarriesCmdUidAndRoom)
{
    Json::Value request;
    // Parsed back instead of compared as text, so key order and spacing are free to change.
    ASSERT_TRUE(Json::Reader().parse(GameSettingDismissRequest::text(42, 654321), request));
    EXPECT_EQ(request["cmd"].asInt(), 1012);
    EXPECT_EQ(request["uid"].asInt(), 42);
    EXPECT_EQ(request["roomid"].asInt(), 654321);
}

TEST_F(GameSettingLayerTest, CloseButtonTintsWhileHeldAndClosesOnRelease)
{
    GameSettingLayer* pDialog = open();
    pDialog->retain();
    auto* pClose = widgetOf<engine::ui::Button>(pDialog, "btn_close");
    // The handler is called directly with single phases, so the tint can be read between press and
    // release. A cancelled touch restores the colour and leaves the dialog open.
    pDialog->closeSetCallBack(pClose, engine::ui::Widget::TouchEventType::BEGAN);
    EXPECT_EQ(pClose->getColor(), engine::Color3B(170, 170, 170));
    pDialog->closeSetCallBack(pClose, engine::ui::Widget::TouchEventType::CANCELED);
    EXPECT_EQ(pClose->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_NE(pDialog->getParent(), nullptr);
    tap(pClose);
    // The dialog is given time to close; the reference taken above keeps it readable afterwards.
    engine::EngineTestEnv::stepSeconds(0.2);
    EXPECT_EQ(pDialog->getParent(), nullptr);
    pDialog->release();
}

TEST_F(GameSettingLayerTest, Picture)
{
    engine::Sprite* pBackground = engine::Sprite::create("hall/bg.png");
    ASSERT_NE(pBackground, nullptr);
    pBackground->setPosition(640, 360);
    m_pLayer->addChild(pBackground, -1);
    // One raised and one empty slider, plus a room id, put both slider states and the dissolve
    // button into one picture.
    settings()->setIntegerForKey("sound", 60);
    settings()->setIntegerForKey("music", 0);
    open(123456);
    ASSERT_NE(savePicture("GameSettingLayer.png"), nullptr);
}
