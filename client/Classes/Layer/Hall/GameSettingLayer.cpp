/*
 * Lets the player set two volumes and leave the room or the account from one popup. Slider events
 * and the four mute / unmute buttons all end in applyMusic() or applyEffect(), which change the
 * audio engine and the stored percentage together, so what is heard and what is saved stay in
 * step. initDialog() has to succeed before the two setters run, because they use buttons it looks
 * up. The ways out go through closeSet(), which starts a short animation that removes the dialog
 * at its end.
 */
#include "Layer/Hall/GameSettingLayer.h"

#include "ButtonSound.h"
#include "GameAudioEngine.h"
#include "Layer/Base/ConfirmThen.h"
#include "Layer/Base/PopupDimmer.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Hall/DiscardHintSetting.h"
#include "Layer/Hall/GameSettingDismissRequest.h"
#include "Utility/StringUtility.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"

namespace {

constexpr const char* kLayoutFile = "GameSettingLayer.csb";
constexpr const char* kMusicKey = "music";
constexpr const char* kSoundKey = "sound";
constexpr int kUnmutedPercent = 50;
// 确定要解散房间吗？
constexpr const char* kDismissQuestion =
    "\xc8\xb7\xb6\xa8\xd2\xaa\xbd\xe2\xc9\xa2\xb7\xbf\xbc\xe4\xc2\xf0\xa3\xbf";
constexpr float kHintRowX = 290; // under the volume rows, above the dissolve button
constexpr float kHintRowY = 250;
const engine::Color3B kPressedTint(170, 170, 170);
const engine::Color3B kWhite(255, 255, 255);

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

} // namespace

GameSettingLayer* GameSettingLayer::create() { return createDialog<GameSettingLayer>(); }

GameSettingLayer::~GameSettingLayer() { TLOG_DEBUG("#################   ~GameSettingLayer"); }

bool GameSettingLayer::initDialog()
{
    if (!engine::Layer::init()) return false;
    m_pDimmer = PopupDimmer::addTo(this);
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_pDimmer == nullptr || m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    // findWidgets() comes first because the lines below use the sliders and buttons without
    // testing them. The hint row is as necessary as they are: if it cannot be added, the dialog is
    // not created.
    if (!findWidgets() || !DiscardHintSetting::addRow(m_rootNode, kHintRowX, kHintRowY))
        return false;
    // The stored percentages are set before the listeners are attached, so loading them cannot
    // come back through sliderCallback() and be stored again. A key never written reads as 0,
    // which shows that volume as silent.
    m_pEffectSlider->setPercent(settings()->getIntegerForKey(kSoundKey, 0));
    m_pMusicSlider->setPercent(settings()->getIntegerForKey(kMusicKey, 0));
    m_pEffectSlider->addEventListener(
        [this](engine::Ref* pSender, engine::ui::Slider::EventType e) {
            sliderCallback(pSender, e, UI_EFFECT_SLIDER);
        });
    m_pMusicSlider->addEventListener([this](engine::Ref* pSender, engine::ui::Slider::EventType e) {
        sliderCallback(pSender, e, UI_MUSIC_SLIDER);
    });
    bindButtons();
    m_pDismissBtn->setVisible(false);
    return true;
}

// Looks up the four controls that later code dereferences without a test, so a layout lacking one
// of them fails here. The lookup needs m_rootNode to be loaded.
bool GameSettingLayer::findWidgets()
{
    using engine::ui::Button;
    using engine::ui::Slider;
    m_pEffectSlider = PopupLayout::find<Slider>(m_rootNode, "Slider_Effect", kLayoutFile);
    m_pMusicSlider = PopupLayout::find<Slider>(m_rootNode, "Slider_Music", kLayoutFile);
    m_pDismissBtn = PopupLayout::find<Button>(m_rootNode, "btn_dimiss_room", kLayoutFile);
    m_pSwitchAccountBtn = PopupLayout::find<Button>(m_rootNode, "btn_switch_account", kLayoutFile);
    return m_pEffectSlider != nullptr && m_pMusicSlider != nullptr && m_pDismissBtn != nullptr &&
        m_pSwitchAccountBtn != nullptr;
}

// Runs after findWidgets(), whose result guarantees the dismiss and switch-account buttons. The
// volume buttons and the close button are optional: one missing from the layout is passed over and
// the rest still work.
void GameSettingLayer::bindButtons()
{
    // The order must match the selector enum, since the selector is the index plus one:
    // "Button_MusicSmall" at index 2 gives 3, which is MUSIC_SMALL.
    static const char* const s_names[] = {"Button_EffectSmall", "Button_EffectBig",
                                          "Button_MusicSmall", "Button_MusicBig"};
    for (int i = 0; i < 4; ++i) {
        auto* pButton = PopupLayout::find<engine::ui::Button>(m_rootNode, s_names[i], kLayoutFile);
        if (pButton == nullptr) continue;
        const int nSelector = i + 1;
        pButton->addTouchEventListener(
            [this, nSelector](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
                setCallBack(pSender, e, nSelector);
            });
    }
    if (auto* pClose = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_close", kLayoutFile))
        pClose->addTouchEventListener(
            [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
                closeSetCallBack(pSender, e);
            });
    m_pDismissBtn->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            dimissRoomCallBack(pSender, e);
        });
    m_pSwitchAccountBtn->addTouchEventListener(
        [this](engine::Ref*, engine::ui::Widget::TouchEventType e) {
            if (e != engine::ui::Widget::TouchEventType::ENDED || !m_switchAccount) return;
            // This only starts the closing animation, so the dialog and its handler still exist on
            // the next lines.
            closeSet();
            // Once: the handler replaces the screen this dialog is on.
            std::function<void()> handler = std::move(m_switchAccount);
            // A moved-from std::function has an unspecified content. Emptying it makes a second
            // tap during the closing animation stop at the test above.
            m_switchAccount = nullptr;
            handler();
        });
}

void GameSettingLayer::setSwitchAccountHandler(std::function<void()> handler)
{
    m_switchAccount = std::move(handler);
    // An empty handler hides the button, so the entry can also be withdrawn.
    m_pSwitchAccountBtn->setVisible(m_switchAccount != nullptr);
}

void GameSettingLayer::setCanDismissRoom(int nRoomId, GameSettingDismissListener* pListener)
{
    m_nRoomId = nRoomId;
    m_pDismissListener = pListener;
    m_pDismissBtn->setVisible(true);
}

void GameSettingLayer::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

// Zero pauses the music and switches it off instead of just playing it at volume 0; a value above
// zero resumes it. The engine takes a fraction and the store a percentage: 50 is played at 0.5 and
// saved as 50.
void GameSettingLayer::applyMusic(int nPercent)
{
    GameAudioEngine* pAudio = GameAudioEngine::getInstance();
    pAudio->setSwitchOfMusic(nPercent > 0);
    if (nPercent > 0)
        pAudio->resumeBackgroundMusic();
    else
        pAudio->pauseBackgroundMusic();
    pAudio->setBackgroundMusicVolume(nPercent / 100.0f);
    settings()->setIntegerForKey(kMusicKey, nPercent);
}

void GameSettingLayer::applyEffect(int nPercent)
{
    GameAudioEngine* pAudio = GameAudioEngine::getInstance();
    pAudio->setSwitcjofEffect(nPercent > 0);
    pAudio->setEffectsVolume(nPercent / 100.0f);
    settings()->setIntegerForKey(kSoundKey, nPercent);
}

// The event type is ignored: whatever the slider reports, its current percentage is read, applied
// and flushed to storage. eType alone tells which slider it was, and a value other than
// UI_MUSIC_SLIDER counts as the effect slider.
void GameSettingLayer::sliderCallback(engine::Ref*, engine::ui::Slider::EventType, UI_TYPE eType)
{
    if (eType == UI_MUSIC_SLIDER)
        applyMusic(m_pMusicSlider->getPercent());
    else
        applyEffect(m_pEffectSlider->getPercent());
    settings()->flush();
}

// Reduces the selector to two questions: which volume, and mute or unmute. EFFECT_BIG at 0 percent
// sets the effects to 50, the same button at 30 percent changes nothing, and MUSIC_SMALL sets the
// music to 0 whatever it was.
void GameSettingLayer::setCallBack(engine::Ref*, engine::ui::Widget::TouchEventType eType,
                                   int nSelector)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    const bool bEffect = nSelector == EFFECT_SMALL || nSelector == EFFECT_BIG;
    const bool bUnmute = nSelector == EFFECT_BIG || nSelector == MUSIC_BIG;
    engine::ui::Slider* pSlider = bEffect ? m_pEffectSlider : m_pMusicSlider;
    // Unmuting restores a middle volume only from silence; a set volume stays as it is.
    if (bUnmute && pSlider->getPercent() != 0) return;
    const int nPercent = bUnmute ? kUnmutedPercent : 0;
    // The slider is moved to match and the volume is then applied directly, so the result does not
    // depend on the slider reporting a change made by code.
    pSlider->setPercent(nPercent);
    if (bEffect)
        applyEffect(nPercent);
    else
        applyMusic(nPercent);
}

// Darkens the button while it is pressed. A cancelled touch restores the colour and leaves the
// dialog open; only a completed tap closes it.
void GameSettingLayer::closeSetCallBack(engine::Ref* pSender,
                                        engine::ui::Widget::TouchEventType eType)
{
    auto* pButton = dynamic_cast<engine::Node*>(pSender);
    if (pButton == nullptr) return;
    switch (eType) {
    case engine::ui::Widget::TouchEventType::BEGAN:
        pButton->setColor(kPressedTint);
        break;
    case engine::ui::Widget::TouchEventType::CANCELED:
        pButton->setColor(kWhite);
        break;
    case engine::ui::Widget::TouchEventType::ENDED:
        pButton->setColor(kWhite);
        closeSet();
        break;
    case engine::ui::Widget::TouchEventType::MOVED:
        break;
    }
}

void GameSettingLayer::dimissRoomCallBack(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    // The listener is chosen now and captured by value with the room id, because this dialog is
    // gone by the time the player answers. That is why the listener has to outlive the dialog.
    // Without a parent layer nothing is asked or sent, and the dialog just closes.
    GameSettingDismissListener* pListener = m_pDismissListener != nullptr
        ? m_pDismissListener
        : GameSettingDismissRequest::getInstance();
    // Asked first: with bots the room would end a second later. The question waits in the
    // screen's queue until this dialog has closed.
    if (m_parentLayer != nullptr)
        ConfirmThen::ask(
            m_parentLayer, StringUtility::GB2312ToUtf8(kDismissQuestion),
            [pListener, nRoomId = m_nRoomId] { pListener->onDismissRoomRequested(nRoomId); });
    closeSet();
}

// Can be called again while the dialog is closing: the dimmer pointer is cleared after its
// removal, so it is not removed twice, and stopAllActions() drops the running animation before a
// new one starts. The dialog shrinks to 0.3 of its size in 0.1 seconds and RemoveSelf then takes
// it off its parent, so callers may still use its members right after this returns.
void GameSettingLayer::closeSet()
{
    playButtonClickSound();
    if (m_pDimmer != nullptr) {
        m_pDimmer->removeFromParent();
        m_pDimmer = nullptr;
    }
    stopAllActions();
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.3f),
                                       engine::RemoveSelf::create()));
}
