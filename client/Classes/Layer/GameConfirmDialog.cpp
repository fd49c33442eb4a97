/*
 * Fills the stock dialog with a message and two callbacks. Creation fails when the frame or one of
 * its widgets is missing, and onShowDialog plays the entry on the root kept from initDialog.
 */
#include "Layer/GameConfirmDialog.h"

#include "Layer/StockDialogFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

GameConfirmDialog* GameConfirmDialog::create(const char* text, const TouchCallback& onConfirm,
                                             const TouchCallback& onCancel)
{
    return createDialog<GameConfirmDialog>(text, onConfirm, onCancel);
}

bool GameConfirmDialog::initDialog(const char* text, const TouchCallback& onConfirm, const TouchCallback& onCancel)
{
    if (!engine::Layer::init())
        return false;
    m_rootNode = StockDialogFrame::attach(this);
    StockDialogWidgets widgets;
    if (m_rootNode == nullptr || !StockDialogFrame::findWidgets(m_rootNode, widgets))
        return false;
    widgets.pMsg->setString(text != nullptr ? text : "");
    widgets.pConfirm->addTouchEventListener(onConfirm);
    // Cancel and close share one callback, so the caller cannot tell them apart by which function
    // runs.
    widgets.pCancel->addTouchEventListener(onCancel);
    widgets.pClose->addTouchEventListener(onCancel);
    return true;
}

void GameConfirmDialog::onShowDialog()
{
    StockDialogFrame::playEntry(m_rootNode);
}
