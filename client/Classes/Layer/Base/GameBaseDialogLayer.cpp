#include "Layer/Base/GameBaseDialogLayer.h"

#include "Layer/Base/GameBaseLayer.h"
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
    // Leaving together with the screen (a scene pushed over it, the screen removed) the dialog
    // stays its screen's shown dialog: the queue goes on only when the dialog itself goes.
    const bool bLeavesItsScreen = m_parentLayer != nullptr && m_parentLayer->isRunning();
    if (bLeavesItsScreen) m_parentLayer->onShowDialogDone();
    engine::Layer::onExit();
    if (bLeavesItsScreen) dropQueueReference();
}

void GameBaseDialogLayer::dropQueueReference()
{
    if (!m_bHoldsQueueReference) return;
    m_bHoldsQueueReference = false;
    m_parentLayer = nullptr;
    release();
}
