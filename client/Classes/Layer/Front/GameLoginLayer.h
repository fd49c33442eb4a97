// The first screen: a loading bar while the shared sprite sheets load, then the guest login
// and (with WeChat) the WeChat login; a successful answer goes to the application and the
// hall replaces this screen. The back key asks whether to quit.
#pragma once

#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/QuitConfirm.h"

#include "engine/ui/Widget.h"

#include <json/value.h>

#include <memory>

struct WxLoginInfo;

namespace engine {
class HttpClient;
class HttpResponse;
class Ref;
class Scene;
namespace ui {
class Button;
class LoadingBar;
class TextField;
} // namespace ui
} // namespace engine

class GameLoginLayer : public GameBaseLayer {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    // A new scene holding the login screen.
    static engine::Scene* createScene();

    bool init() override;
    void onExit() override;
    void update(float dt) override;

    void onWeixinLoginBtn(engine::Ref* sender, TouchType type);
    void onTouristLoginBtn(engine::Ref* sender, TouchType type);
    void onHttpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void onWxAuthCb(bool ok, const WxLoginInfo* info);
    void checkWxLoginTimeOut(float dt);
    void showQuitConfirm(const char* event, const char* data);
    void onQuitGameBtnClick(engine::Ref* ref, TouchType touch, bool quit);

private:
    bool findWidgets(engine::Node* pRoot);
    void fitBackground();
    void finishLoading();
    void showLoginOverlay();
    void removeLoginOverlay();
    void setButtonsTouchable(bool bTouchable);
    void sendLogin(const char* action, const Json::Value& params);
    // False when no hall could be shown.
    bool loginSucceeded(Json::Value& answer);

    QuitConfirm m_quitDialog;
    engine::Node* m_pLoginBg = nullptr;
    engine::ui::LoadingBar* m_pLoadingBar = nullptr;
    engine::ui::Button* m_pWeixinBtn = nullptr;
    engine::ui::Button* m_pTouristBtn = nullptr;
    engine::ui::TextField* m_pUserName = nullptr;
    engine::Node* m_pLoginOverlay = nullptr;
    int m_nFrameCounter = 0;
    int m_nProgress = 0;
    // Answers that arrive after the screen is gone are dropped.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
