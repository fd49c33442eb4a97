/*
 * Wires the stock dialog frame to two callbacks, with one cancel callback serving the cancel
 * button, the close button and the back key.
 */
#include "Layer/Base/GameConfirmDialog.h"

#include "Layer/Base/StockDialogFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

GameConfirmDialog* GameConfirmDialog::create(const char* text, const TouchCallback& onConfirm,
                                             const TouchCallback& onCancel)
{
    return createDialog<GameConfirmDialog>(text, onConfirm, onCancel);
}

bool GameConfirmDialog::initDialog(const char* text, const TouchCallback& onConfirm,
                                   const TouchCallback& onCancel)
{
    if (!engine::Layer::init()) return false;
    StockDialogWidgets widgets;
    m_rootNode = StockDialogFrame::build(this, text, widgets);
    if (m_rootNode == nullptr) return false;
    widgets.pConfirm->addTouchEventListener(onConfirm);
    widgets.pCancel->addTouchEventListener(onCancel);
    widgets.pClose->addTouchEventListener(onCancel);
    // Kept together with the callback because the back key has no touched widget of its own to
    // pass on.
    m_pClose = widgets.pClose;
    m_onCancel = onCancel;
    return true;
}

void GameConfirmDialog::onBackKey()
{
    // Imitates a finished touch on the close button. An empty callback is skipped, since calling
    // an empty std::function throws.
    if (m_onCancel) m_onCancel(m_pClose, engine::ui::Widget::TouchEventType::ENDED);
}

void GameConfirmDialog::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }
