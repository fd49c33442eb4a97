// A question with confirm and cancel; the close button counts as cancel. The dialog never
// closes itself: the callbacks see every touch phase and remove it on the ended phase.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/TouchCallback.h"

class GameConfirmDialog : public GameBaseDialogLayer {
public:
    // Auto-released, or null when the layout cannot be built.
    static GameConfirmDialog* create(const char* text, const TouchCallback& onConfirm,
                                     const TouchCallback& onCancel);

    void onShowDialog() override;
    // Cancels, as the close button does.
    void onBackKey() override;
    virtual bool initDialog(const char* text, const TouchCallback& onConfirm,
                            const TouchCallback& onCancel);

    GameConfirmDialog() = default;

private:
    engine::Node* m_rootNode = nullptr;
    engine::Node* m_pClose = nullptr;
    TouchCallback m_onCancel;
};
