/*
 * Builds two touch handlers around one shared dialog pointer and hands them to the screen's
 * confirm dialog, so whichever answer comes first closes it.
 */
#include "Layer/Base/ConfirmThen.h"

#include <memory>

#include "ButtonSound.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameBaseLayer.h"

namespace ConfirmThen {

GameBaseDialogLayer* ask(GameBaseLayer* pScreen, const std::string& strQuestion,
                         std::function<void()> onConfirm)
{
    using TouchType = engine::ui::Widget::TouchEventType;
    // Shared by the buttons; cleared by the first answer, so a second touch does nothing.
    auto pOpen = std::make_shared<GameBaseDialogLayer*>(nullptr);
    auto answer = [pOpen, onConfirm](bool bConfirmed) {
        return [pOpen, onConfirm, bConfirmed](engine::Ref*, TouchType eType) {
            // *pOpen is null until showConfirmDialog() has returned, and null again from the first
            // answer on.
            if (eType != TouchType::ENDED || *pOpen == nullptr) return;
            playButtonClickSound();
            GameBaseDialogLayer* pDialog = *pOpen;
            *pOpen = nullptr;
            // Removal lets the screen move on to its next queued dialog before the action runs, so
            // a dialog the action opens queues behind that one.
            pDialog->removeFromParent();
            if (bConfirmed && onConfirm) onConfirm();
        };
    };
    *pOpen = pScreen->showConfirmDialog(strQuestion.c_str(), answer(true), answer(false));
    return *pOpen;
}

} // namespace ConfirmThen
