#include "Layer/Front/GameLoginLayer.h"

#include "ButtonSound.h"
#include "Config/GameConfig.h"
#include "GameAudioEngine.h"
#include "Http/GameHttpClient.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/VisibleRect.h"
#include "Layer/Front/GameHallLayer.h"
#include "LoginInitializer.h"
#include "Platform/IPlatformAdapter.h"
#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"
#include "WxLoginInfo.h"
#include "WxSocial.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/layout/LayoutReader.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextField.h"

#include "tessaly/BuildSettings.h"

namespace {

constexpr const char* kLayoutFile = "LoginScene.csb";
constexpr int kOverlayZOrder = 100;
constexpr float kWxLoginTimeout = 5.0f;
// The bar is full when the progress reaches this (percent = progress / 3).
constexpr int kFullProgress = 300;

// 正在登录，请稍候...
constexpr const char* kLoggingInText =
    "\xd5\xfd\xd4\xda\xb5\xc7\xc2\xbc\xa3\xac\xc7\xeb\xc9\xd4\xba\xf2...";
// 网络错误，请检查你的网络设置！
constexpr const char* kNetworkErrorText = "\xcd\xf8\xc2\xe7\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xbc"
                                          "\xec\xb2\xe9\xc4\xe3\xb5\xc4\xcd\xf8\xc2\xe7\xc9\xe8"
                                          "\xd6\xc3\xa3\xa1";
// 微信授权失败， 请重试！
constexpr const char* kWxAuthFailedText =
    "\xce\xa2\xd0\xc5\xca\xda\xc8\xa8\xca\xa7\xb0\xdc\xa3\xac \xc7\xeb\xd6\xd8\xca\xd4\xa3\xa1";
// 登录失败，请重试！ (a refusal without a reason)
constexpr const char* kLoginFailedText =
    "\xb5\xc7\xc2\xbc\xca\xa7\xb0\xdc\xa3\xac\xc7\xeb\xd6\xd8\xca\xd4\xa3\xa1";
// 进入大厅失败，请重试！
constexpr const char* kHallFailedText =
    "\xbd\xf8\xc8\xeb\xb4\xf3\xcc\xfc\xca\xa7\xb0\xdc\xa3\xac\xc7\xeb\xd6\xd8\xca\xd4\xa3\xa1";

// The sprite sheets the table and the chat use, loaded while the bar fills.
void loadSheet(const char* plist, const char* texture)
{
    engine::SpriteFrameCache* pCache = engine::SpriteFrameCache::getInstance();
    if (!pCache->isSpriteFramesWithFileLoaded(plist))
        pCache->addSpriteFramesWithFile(plist, texture);
}

std::string utf8(const char* gbkText) { return StringUtility::GB2312ToUtf8(gbkText); }

template <typename T>
T* findWidget(engine::Node* pParent, const char* name)
{
    return findLayoutWidget<T>(pParent, kLayoutFile, name);
}

} // namespace

engine::Scene* GameLoginLayer::createScene()
{
    GameLoginLayer* pLayer = GameLayerCreator<GameLoginLayer>::createLayer();
    if (pLayer == nullptr) return nullptr;
    engine::Scene* pScene = engine::Scene::create();
    if (pScene != nullptr) pScene->addChild(pLayer);
    return pScene;
}

bool GameLoginLayer::init()
{
    if (!GameBaseLayer::init()) return false;
    scheduleUpdate();
    engine::Node* pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (pRoot == nullptr || !findWidgets(pRoot)) return false;
    addChild(pRoot);
    m_pLoadingBar->setPercent(0.0f);
    m_pWeixinBtn->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onWeixinLoginBtn(pSender, eType); });
    m_pTouristBtn->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onTouristLoginBtn(pSender, eType); });
    m_pWeixinBtn->setVisible(false);
    m_pTouristBtn->setVisible(false);
    GameAudioEngine::getInstance()->restoreSettings();
    GameAudioEngine::getInstance()->playBackgroundMusic("sound/bgm.m4a", true);
    fitBackground();
    GetPlatformAdapter()->RegisterPlatformEvent(
        BACK_KEY_PRESSED_EVENT_ID,
        [this](const char* event, const char* data) { showQuitConfirm(event, data); });
    m_pUserName->setVisible(false);
    return true;
}

bool GameLoginLayer::findWidgets(engine::Node* pRoot)
{
    m_pLoginBg = pRoot->findChild("login_bg");
    if (m_pLoginBg == nullptr) {
        TLOG_ERROR("%s has no node \"login_bg\"", kLayoutFile);
        return false;
    }
    m_pLoadingBar = findWidget<engine::ui::LoadingBar>(m_pLoginBg, "Loading_bar");
    m_pWeixinBtn = findWidget<engine::ui::Button>(m_pLoginBg, "weixin_login_btn");
    m_pTouristBtn = findWidget<engine::ui::Button>(m_pLoginBg, "tourist_login_btn");
    m_pUserName = findWidget<engine::ui::TextField>(m_pLoginBg, "txt_username");
    return m_pLoadingBar != nullptr && m_pWeixinBtn != nullptr && m_pTouristBtn != nullptr &&
        m_pUserName != nullptr;
}

void GameLoginLayer::fitBackground()
{
    const GameConfig* pConfig = GameConfig::getInstance();
    const engine::Size winSize = engine::Director::getInstance()->getWinSize();
    m_pLoginBg->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pLoginBg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
    m_pLoginBg->setScale(winSize.width / static_cast<float>(pConfig->getWidth()),
                         winSize.height / static_cast<float>(pConfig->getHeight()));
}

void GameLoginLayer::onExit()
{
    GetPlatformAdapter()->RemovePlatformEvent(BACK_KEY_PRESSED_EVENT_ID);
    GameBaseLayer::onExit();
}

// Loading bar

void GameLoginLayer::update(float)
{
    ++m_nFrameCounter;
    if (m_nFrameCounter <= 30) {
        m_nProgress = m_nFrameCounter;
    } else if (m_nFrameCounter < 50) {
        if (m_nFrameCounter == 31) loadSheet("room/singal.plist", "room/singal.png");
    } else if (m_nFrameCounter <= 100) {
        if (m_nFrameCounter == 50) {
            loadSheet("chat/emoji.plist", "chat/emoji.png");
            loadSheet("room/mahjong.plist", "room/mahjong.png");
        }
        m_nProgress += 2;
    } else {
        m_nProgress += 4;
    }
    if (m_nProgress < kFullProgress) {
        m_pLoadingBar->setPercent(static_cast<float>(m_nProgress / 3));
        return;
    }
    finishLoading();
}

void GameLoginLayer::finishLoading()
{
    m_nFrameCounter = 0;
    m_nProgress = 0;
    m_pLoadingBar->setPercent(100.0f);
    if (engine::Node* pBarBg = m_pLoginBg->getChildByName("loading_bar_bg"))
        pBarBg->removeFromParent();
    m_pLoadingBar->removeFromParent();
    m_pTouristBtn->setVisible(true);
    m_pWeixinBtn->setVisible(GetPlatformAdapter()->IsWXInstall());
    unscheduleUpdate();
}

// Logging in

void GameLoginLayer::showLoginOverlay()
{
    playButtonClickSound();
    setButtonsTouchable(false);
    removeLoginOverlay();
    m_pLoginOverlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 153));
    const engine::Vec2 center = VisibleRect::center();
    if (engine::Sprite* pSpinner = engine::Sprite::create("loading/img_loading.png")) {
        pSpinner->setPosition(center);
        pSpinner->runAction(engine::Repeat::create(engine::RotateBy::create(1.5f, 360.0f), 1000));
        m_pLoginOverlay->addChild(pSpinner);
    }
    engine::Label* pText = engine::Label::createWithSystemFont(utf8(kLoggingInText), "雅黑", 16);
    pText->setPosition(center.x, center.y - 40.0f);
    m_pLoginOverlay->addChild(pText);
    addChild(m_pLoginOverlay, kOverlayZOrder);
}

void GameLoginLayer::removeLoginOverlay()
{
    if (m_pLoginOverlay == nullptr) return;
    m_pLoginOverlay->removeFromParent();
    m_pLoginOverlay = nullptr;
}

void GameLoginLayer::setButtonsTouchable(bool bTouchable)
{
    m_pWeixinBtn->setTouchEnabled(bTouchable);
    m_pTouristBtn->setTouchEnabled(bTouchable);
}

void GameLoginLayer::sendLogin(const char* action, const Json::Value& params)
{
    std::weak_ptr<bool> alive = m_pAlive;
    GameHttpClient::requestByGet(
        action, GameHttpClient::paramText(params),
        [this, alive](engine::HttpClient* pClient, engine::HttpResponse* pResponse) {
            if (!alive.expired()) onHttpResponse(pClient, pResponse);
        });
}

void GameLoginLayer::onTouristLoginBtn(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    showLoginOverlay();
    Json::Value params;
    params["udid"] = GetPlatformAdapter()->GetPhoneUUID();
    sendLogin("VisitLogin", params);
}

void GameLoginLayer::onWeixinLoginBtn(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    showLoginOverlay();
    const std::string strName = m_pUserName->getString();
    if (!strName.empty()) {
        // A layout that fills the hidden name field logs in under that name without WeChat.
        Json::Value params;
        params["wx_id"] = strName + tessaly::kWeChatAppId + "asdasd";
        params["nick_name"] = strName;
        params["avater_url"] = tessaly::kNameFieldAvatarUrl;
        params["sex"] = 2;
        sendLogin("WxLogin", params);
        return;
    }
    scheduleOnce([this](float dt) { checkWxLoginTimeOut(dt); }, kWxLoginTimeout,
                 "checkWxLoginTimeOut");
    std::weak_ptr<bool> alive = m_pAlive;
    WxSocial::getInstance()->doWxLogin([this, alive](bool ok, const WxLoginInfo* info) {
        if (!alive.expired()) onWxAuthCb(ok, info);
    });
}

void GameLoginLayer::onWxAuthCb(bool ok, const WxLoginInfo* info)
{
    if (!ok || info == nullptr) {
        TLOG_MESSAGE("WeiXin login failed");
        return;
    }
    TLOG_MESSAGE("#### call back success, will register");
    TLOG_MESSAGE("#### nickName %s", StringUtility::Utf8ToGB2312(info->nickname.c_str()).c_str());
    TLOG_MESSAGE("#### headUrl %s", info->headimgurl.c_str());
    TLOG_MESSAGE("#### sex %d", info->sex);
    // A late answer after the time-out still logs in: the overlay comes back meanwhile.
    if (m_pLoginOverlay == nullptr) showLoginOverlay();
    Json::Value params;
    params["wx_id"] = info->unionid;
    params["nick_name"] = info->nickname;
    params["avater_url"] = info->headimgurl;
    params["sex"] = info->sex;
    // The server checks the WeChat id against the token of the code exchange.
    params["access_token"] = info->accessToken;
    sendLogin("WxLogin", params);
    unschedule("checkWxLoginTimeOut");
}

void GameLoginLayer::checkWxLoginTimeOut(float)
{
    toast(utf8(kWxAuthFailedText).c_str(), TOAST_ERROR);
    removeLoginOverlay();
    setButtonsTouchable(true);
}

void GameLoginLayer::onHttpResponse(engine::HttpClient*, engine::HttpResponse* response)
{
    const std::string strBody =
        response->isSucceed() ? response->getResponseDataString() : response->getErrorBuffer();
    TLOG_MESSAGE("Http Response:%s", LogMask::secretsMasked(strBody).c_str());
    Json::Value answer;
    if (!GameHttpClient::parseAnswer(strBody, answer)) {
        toast(utf8(kNetworkErrorText).c_str(), TOAST_ERROR);
    } else if (!answer["ret"].isInt() || answer["ret"].asInt() != 0) {
        const Json::Value& desc = answer["desc"];
        const bool bHasReason = desc.isString() && !desc.asString().empty();
        toast(bHasReason ? TextCut::notice(desc.asString()).c_str()
                         : utf8(kLoginFailedText).c_str(),
              TOAST_ERROR);
    } else {
        loginSucceeded(answer);
    }
    removeLoginOverlay();
    setButtonsTouchable(true);
}

void GameLoginLayer::loginSucceeded(Json::Value& answer)
{
    Initializer.PlayerIsLogin(answer);
    GameHallLayer* pHall = GameLayerCreator<GameHallLayer>::createLayer();
    if (pHall == nullptr || !GameScreenSwitch::replaceScene(pHall)) {
        TLOG_ERROR("### the hall could not be built");
        toast(utf8(kHallFailedText).c_str(), TOAST_ERROR);
    }
}

// Quitting

void GameLoginLayer::showQuitConfirm(const char*, const char*)
{
    m_quitDialog.ask(this, [this](engine::Ref* pRef, TouchType eType, bool bQuit) {
        onQuitGameBtnClick(pRef, eType, bQuit);
    });
}

void GameLoginLayer::onQuitGameBtnClick(engine::Ref*, TouchType touch, bool quit)
{
    m_quitDialog.onAnswer(touch, quit);
}
