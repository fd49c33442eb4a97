// Base of every modal popup. A popup opens only through showDialog(), which queues it on a
// screen; it is closed by removing it from its parent, and leaving the screen lets the
// screen show the next queued popup.
#pragma once

#include <new>
#include <utility>

#include "engine/scene/Layer.h"

class GameBaseLayer;

class GameBaseDialogLayer : public engine::Layer {
public:
    // Queues this dialog on parent; the queue holds one reference until the dialog leaves.
    void showDialog(GameBaseLayer* pParent);
    // The entry animation, played when the queue puts the dialog on screen.
    virtual void onShowDialog() = 0;

    void onExit() override;
    // Drops the reference showDialog() took and forgets the screen; later calls do nothing.
    void dropQueueReference();
    // Shown or waiting in its screen's queue: not closed since showDialog().
    bool isOpen() const { return m_bHoldsQueueReference; }
    // The back key (Escape) while this dialog is on screen: a dialog with a close button closes
    // as that button would; one without (a round's result) ignores the key.
    virtual void onBackKey() {}

protected:
    GameBaseDialogLayer() = default;

    // The create(...) of every dialog: allocation without throwing, initDialog(args...), and
    // an auto-released dialog, or null when initDialog fails.
    template <typename T, typename... Args>
    static T* createDialog(Args&&... args)
    {
        T* pDialog = new (std::nothrow) T();
        if (pDialog == nullptr) return nullptr;
        if (!pDialog->initDialog(std::forward<Args>(args)...)) {
            delete pDialog;
            return nullptr;
        }
        pDialog->autorelease();
        return pDialog;
    }

    GameBaseLayer* m_parentLayer = nullptr;

private:
    // Set from showDialog() until the queue's reference is dropped: a dialog can leave the
    // screen more than once (a scene pushed over it), but the reference goes only once.
    bool m_bHoldsQueueReference = false;
};
