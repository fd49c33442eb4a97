/*
 * Fills the stock dialog frame with a text and a single answer, hiding the frame's cancel button
 * and wiring only the other two.
 */
#include "Layer/Base/GameAlarmDialog.h"

#include "ButtonSound.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Base/VisibleRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

GameAlarmDialog* GameAlarmDialog::create(const char* text, const TouchCallback& onConfirm)
{
    return createDialog<GameAlarmDialog>(text, onConfirm);
}

bool GameAlarmDialog::initDialog(const char* text, const TouchCallback& onConfirm)
{
    if (!engine::Layer::init()) return false;
    StockDialogWidgets widgets;
    m_rootNode = StockDialogFrame::build(this, text, widgets);
    // False here makes createDialog() delete the half-built dialog and give null; the widgets are
    // used only past this point.
    if (m_rootNode == nullptr) return false;
    widgets.pConfirm->addTouchEventListener(onConfirm);
    widgets.pConfirm->setPositionX(VisibleRect::left().x);
    widgets.pCancel->setVisible(false);
    widgets.pClose->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType eType) {
            onCloseBtnClick(pSender, eType);
        });
    return true;
}

void GameAlarmDialog::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void GameAlarmDialog::onCloseBtnClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    // Other phases of the same touch are ignored, so one tap closes once; onBackKey() passes ENDED
    // to get through.
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    // Kept last, since leaving the screen can release the dialog's last reference.
    removeFromParent();
}
