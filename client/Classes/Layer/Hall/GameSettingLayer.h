// The settings popup: effect and music volumes, each with a slider and a mute / unmute
// button pair, applied to GameAudioEngine at once and stored as "sound" and "music"
// (percent); opened from the table it also offers the request to dissolve the room.
#pragma once

#include <functional>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"

namespace engine {
class LayerColor;
class Node;
namespace ui {
class Button;
}
}

class GameSettingDismissListener;

class GameSettingLayer : public GameBaseDialogLayer {
public:
    enum UI_TYPE { UI_MUSIC_SLIDER = 28, UI_EFFECT_SLIDER = 32 };
    // The selectors of the four mute / unmute buttons.
    enum { EFFECT_SMALL = 1, EFFECT_BIG = 2, MUSIC_SMALL = 3, MUSIC_BIG = 4 };

    // Auto-released, or null when the layout cannot be built.
    static GameSettingLayer* create();
    ~GameSettingLayer() override;

    // Shows the dissolve button for nRoomId; a tap hands the room id to pListener, or to the
    // game-server request when pListener is null. The listener must outlive the dialog.
    void setCanDismissRoom(int nRoomId, GameSettingDismissListener* pListener = nullptr);
    // The hall's log-out entry ("切换账号"), shown once given: the dialog closes, then the
    // handler runs.
    void setSwitchAccountHandler(std::function<void()> handler);

    void onShowDialog() override;
    void onBackKey() override { closeSet(); }
    void sliderCallback(engine::Ref* pSender, engine::ui::Slider::EventType eEvent, UI_TYPE eType);
    void setCallBack(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType, int nSelector);
    void closeSetCallBack(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void dimissRoomCallBack(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void closeSet();

    bool initDialog();
    GameSettingLayer() = default;

private:
    bool findWidgets();
    void bindButtons();
    static void applyMusic(int nPercent);
    static void applyEffect(int nPercent);

    int m_nRoomId = 0;
    engine::LayerColor* m_pDimmer = nullptr;
    engine::Node* m_rootNode = nullptr;
    engine::ui::Slider* m_pEffectSlider = nullptr;
    engine::ui::Slider* m_pMusicSlider = nullptr;
    engine::ui::Button* m_pDismissBtn = nullptr;
    engine::ui::Button* m_pSwitchAccountBtn = nullptr;
    std::function<void()> m_switchAccount;
    GameSettingDismissListener* m_pDismissListener = nullptr;
};
