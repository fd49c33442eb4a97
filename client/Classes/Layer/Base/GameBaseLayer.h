// Base of every screen: toasts one at a time, the loading overlay that blocks all input, a
// queue of modal dialogs shown one at a time, and the two stock dialogs.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "Layer/Base/TouchCallback.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Node;
class Touch;
}

class GameBaseDialogLayer;

class GameBaseLayer : public engine::Layer {
public:
    // A fixed underlying type: any int is a valid value (unknown ones draw like TOAST_INFO).
    enum TOAST_TYPE : int { TOAST_INFO = 1, TOAST_WARNING = 2, TOAST_ERROR = 3 };

    // The name of each toast's strip on screen (its text is the strip's label).
    static constexpr const char* TOAST_NAME = "toast";

    struct ToastMsg {
        std::string text; // UTF-8
        TOAST_TYPE type;
    };

    bool init() override;
    void onExit() override;

    void toast(const char* text, TOAST_TYPE type);
    void showToast();
    void onToastDone(engine::Node* pNode);

    void showLoading();
    void removeLoading();

    // The dialog is queued on this layer; the caller keeps the pointer to close it later.
    GameBaseDialogLayer* showConfirmDialog(const char* text, const TouchCallback& onConfirm,
                                           const TouchCallback& onCancel);
    GameBaseDialogLayer* showAlarmDialog(const char* text, const TouchCallback& onConfirm);

    virtual void onShowDialogDone();
    virtual void onShowDialog(GameBaseDialogLayer* dialog);
    // The back key's first meaning on every screen: the dialog on screen gets it (and closes as
    // its close button would). False when no dialog shows, so the screen's own meaning applies.
    bool passBackKeyToDialog();

    bool onBaseLayerTouchBegan(engine::Touch* pTouch, engine::Event* pEvent);
    void onBaseLayerTouchMoved(engine::Touch* pTouch, engine::Event* pEvent);
    void onBaseLayerTouchEnded(engine::Touch* pTouch, engine::Event* pEvent);

    GameBaseLayer() = default;
    ~GameBaseLayer() override;

protected:
    // For screens that decide by the queue (the room leaves only once no dialog is showing).
    bool isShowingDialog() const { return m_isShowingDialog; }
    const std::deque<GameBaseDialogLayer*>& getDialogQueue() const { return m_dialogQueue; }

private:
    engine::Node* createToastStrip(const ToastMsg& msg);
    void releaseWaitingWork();
    engine::EventListenerTouchOneByOne* createLoadingListener();
    void dropLoadingListener();
    GameBaseDialogLayer* queueDialog(GameBaseDialogLayer* pDialog);

    bool m_isShowingDialog = false;
    std::deque<GameBaseDialogLayer*> m_dialogQueue;
    // The dialog taken from the queue while it is this layer's child; it still holds its queue
    // reference.
    GameBaseDialogLayer* m_pShownDialog = nullptr;
    bool m_isShowingToast = false;
    std::deque<std::unique_ptr<ToastMsg>> m_toastQueue;
    engine::Node* m_loadingLayer = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_loadingListener;
};
