/*
 * Ties a shown dialog to the screen that queues it: showDialog registers and retains it, onExit
 * reports back and lets go.
 */
#include "Layer/GameBaseDialogLayer.h"

#include "Layer/GameBaseLayer.h"
#include "Utility/LogUtility.h"

void GameBaseDialogLayer::showDialog(GameBaseLayer* pParent)
{
    if (pParent == nullptr) {
        TLOG_ERROR("dialog shown without a screen to queue it on");
        return;
    }
    m_parentLayer = pParent;
    pParent->onShowDialog(this);
    retain();
    m_bHoldsQueueReference = true;
}

void GameBaseDialogLayer::onExit()
{
    TLOG_DEBUG("###############   GameBaseDialogLayer::onExit");
    if (m_parentLayer != nullptr) m_parentLayer->onShowDialogDone();
    engine::Layer::onExit();
    // Comes last because this release may destroy the dialog; the flag keeps a second onExit from
    // releasing twice.
    dropQueueReference();
}

void GameBaseDialogLayer::dropQueueReference()
{
    if (!m_bHoldsQueueReference) return;
    m_bHoldsQueueReference = false;
    release();
}
