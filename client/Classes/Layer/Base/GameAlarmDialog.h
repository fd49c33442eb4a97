// A notice with one confirm button centred on the panel; the close button plays the click
// and removes the dialog, the confirm callback sees every touch phase and closes it itself.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/TouchCallback.h"

class GameAlarmDialog : public GameBaseDialogLayer {
public:
    // Auto-released, or null when the layout cannot be built.
    static GameAlarmDialog* create(const char* text, const TouchCallback& onConfirm);

    void onShowDialog() override;
    void onBackKey() override
    {
        onCloseBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    }
    virtual bool initDialog(const char* text, const TouchCallback& onConfirm);

    void onCloseBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);

    GameAlarmDialog() = default;

private:
    engine::Node* m_rootNode = nullptr;
};
