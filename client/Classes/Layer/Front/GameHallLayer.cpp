/*
 * Runs the hall screen: it shows the login player, opens the dialogs and takes the player into a
 * room. init() builds the screen from the layout and registers the layer with the TCP client and
 * for two platform events; onEnter() repeats the platform part and reads the ticket count anew. A
 * room request goes through sendRoomRequest(), and its reply ends in a swap of layers or in
 * stopWaitingForRoom(). HTTP and TCP replies can come after the hall is gone, so their callbacks
 * hold a weak_ptr to m_pAlive and do nothing once it has expired.
 */
#include "Layer/Front/GameHallLayer.h"

#include "ButtonSound.h"
#include "Config/GameConfig.h"
#include "GameApp.h"
#include "GameAudioEngine.h"
#include "Http/GameHttpClient.h"
#include "Http/WebSprite.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Front/CreateRoomLayer.h"
#include "Layer/Front/GameRoomEntry.h"
#include "Layer/Front/JoinRoomLayer.h"
#include "Layer/Hall/GameHelpLayer.h"
#include "Layer/Hall/GamePlayerInfoLayer.h"
#include "Layer/Hall/GameRecorderListLayer.h"
#include "Layer/Hall/GameSettingLayer.h"
#include "Layer/Hall/GameShopLayer.h"
#include "Layer/Replay/GameRoomReplayStarter.h"
#include "Platform/IPlatformAdapter.h"
#include "Tcp/TcpClient.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/layout/LayoutReader.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kLayoutFile = "HallLayer.csb";
constexpr const char* kRoomTicketPollKey = "refreshRoomticket";
constexpr float kRoomTicketPollSeconds = 5.0f;
constexpr float kMarqueePassSeconds = 10.0f;
constexpr float kAvatarSize = 85.0f;
const engine::Vec2 kAvatarPosition(64.7f, 650.83f);

// 检测您已经在%d号房间游戏，\r\n\r\n是否现在重新进入房间？
constexpr const char* kReenterText =
    "\xbc\xec\xb2\xe2\xc4\xfa\xd2\xd1\xbe\xad\xd4\xda%d\xba\xc5\xb7\xbf\xbc\xe4\xd3\xce\xcf\xb7"
    "\xa3\xac\r\n\r\n\xca\xc7\xb7\xf1\xcf\xd6\xd4\xda\xd6\xd8\xd0\xc2\xbd\xf8\xc8\xeb\xb7\xbf"
    "\xbc\xe4\xa3\xbf";
// 服务器已断开连接
constexpr const char* kServerGoneText = "\xb7\xfe\xce\xf1\xc6\xf7\xd2\xd1\xb6\xcf\xbf\xaa\xc1"
                                        "\xac\xbd\xd3";
// 重新登录房间
constexpr const char* kReenteringText = "\xd6\xd8\xd0\xc2\xb5\xc7\xc2\xbc\xb7\xbf\xbc\xe4";
// 创建房间失败
constexpr const char* kCreateFailedText = "\xb4\xb4\xbd\xa8\xb7\xbf\xbc\xe4\xca\xa7\xb0\xdc";
// 与服务器连接断开！
constexpr const char* kConnectionLostText =
    "\xd3\xeb\xb7\xfe\xce\xf1\xc6\xf7\xc1\xac\xbd\xd3\xb6\xcf\xbf\xaa\xa3\xa1";
// 【公告】
constexpr const char* kAnnouncementPrefix = "\xa1\xbe\xb9\xab\xb8\xe6\xa1\xbf";
// 暂时无法进入房间，请稍后再试
constexpr const char* kNoRoomText = "\xd4\xdd\xca\xb1\xce\xde\xb7\xa8\xbd\xf8\xc8\xeb\xb7\xbf\xbc"
                                    "\xe4\xa3\xac\xc7\xeb\xc9\xd4\xba\xf3\xd4\xd9\xca\xd4";

// 该功能暂未开放
constexpr const char* kNotAvailableText =
    "\xb8\xc3\xb9\xa6\xc4\xdc\xd4\xdd\xce\xb4\xbf\xaa\xb7\xc5";

// The literals above are GB2312 bytes, so each one passes through here before it is shown.
std::string utf8(const char* gbkText) { return StringUtility::GB2312ToUtf8(gbkText); }

PlayerInfo* loginPlayer()
{
    // An empty player for when there is no application, so that callers have something to read and
    // write. Being static, it keeps what is written to it.
    static PlayerInfo s_nobody;
    GameApp* pApp = GameApp::getInstance();
    return pApp != nullptr ? pApp->getLoginPlayer() : &s_nobody;
}

TcpClient* tcpClient()
{
    GameApp* pApp = GameApp::getInstance();
    return pApp != nullptr ? pApp->getTcpClient() : nullptr;
}

template <typename T>
T* findWidget(engine::Node* pParent, const char* name)
{
    return findLayoutWidget<T>(pParent, kLayoutFile, name);
}

bool parseObject(engine::HttpResponse* pResponse, Json::Value& answer)
{
    // The transfer is checked first; the body of a failed response is not parsed.
    return pResponse->isSucceed() &&
        GameHttpClient::parseAnswer(pResponse->getResponseDataString(), answer);
}

bool isRet0(const Json::Value& answer)
{
    // The type test matters when "ret" is missing: it then reads as null, which asInt() would turn
    // into 0 and so into success.
    return answer["ret"].isInt() && answer["ret"].asInt() == 0;
}

std::string formatCount(int nCount) { return std::to_string(nCount); }

} // namespace

GameHallLayer::~GameHallLayer()
{
    TLOG_MESSAGE("Destroy GameHallLayer");
    // Both handlers capture this, so they have to go before the object does.
    GetPlatformAdapter()->RemovePlatformEvent(BACK_KEY_PRESSED_EVENT_ID);
    GetPlatformAdapter()->RemovePlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID);
    // The application or its client may already be gone. A client that is still there must drop
    // both pointers to this layer, or it would go on calling a destroyed object.
    if (TcpClient* pClient = tcpClient()) {
        pClient->removeMsgListener(this);
        pClient->removeTcpEventCB(this);
    }
}

bool GameHallLayer::init()
{
    if (!GameBaseLayer::init()) return false;
    m_pRootNode = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (m_pRootNode == nullptr) return false;
    addChild(m_pRootNode);
    // The steps below use the widget pointers without a test, so a layout that lacks one of them
    // has to end init() here.
    if (!findWidgets()) return false;
    const PlayerInfo* pPlayer = loginPlayer();
    m_pUserName->setString(pPlayer->nickName);
    m_pRoomCardCount->setString(formatCount(pPlayer->roomTicket));
    attachButtons();
    addAvatar();
    // onShopBtnClick() tests the same condition again, as the ticket button leads to the shop too.
    if (!GetPlatformAdapter()->IsWXInstall()) m_pMall->setVisible(false);
    showMarqueeMessage();
    if (TcpClient* pClient = tcpClient()) {
        pClient->setMsgListener(this);
        pClient->setTcpEventCB(this);
    }
    GameAudioEngine::getInstance()->playBackgroundMusic("sound/bgm.m4a", true);
    registerPlatformEvents();
    fitBackground();
    return true;
}

bool GameHallLayer::findWidgets()
{
    // Looked up first because all the other widgets are searched for under it.
    m_pHallBg = m_pRootNode->getChildByName("spr_hall_bg");
    if (m_pHallBg == nullptr) {
        TLOG_ERROR("%s has no node \"spr_hall_bg\"", kLayoutFile);
        return false;
    }
    m_pUserName = findWidget<engine::ui::Text>(m_pHallBg, "txt_UserName");
    m_pBuyRoomTicket = findWidget<engine::ui::Button>(m_pHallBg, "btn_buy_room_ticket");
    m_pHeadBg = findWidget<engine::ui::Button>(m_pHallBg, "btn_head_bg");
    m_pSetting = findWidget<engine::ui::Button>(m_pHallBg, "btn_setting");
    m_pRank = findWidget<engine::ui::Button>(m_pHallBg, "btn_rank");
    m_pMall = findWidget<engine::ui::Button>(m_pHallBg, "btn_mall");
    m_pGameHelp = findWidget<engine::ui::Button>(m_pHallBg, "btn_game_help");
    m_pRecorderList = findWidget<engine::ui::Button>(m_pHallBg, "btn_recorder_list");
    m_pCreateRoom = findWidget<engine::ui::Button>(m_pHallBg, "btn_createroom");
    m_pMarquee = m_pHallBg->findChild("spr_marquee");
    m_pDiamondTop = m_pHallBg->findChild("spr_diamond_top");
    m_pRoomCardCount = findWidget<engine::ui::TextAtlas>(m_pHallBg, "alt_roomcard_count");
    m_pJoinRoom = findWidget<engine::ui::Button>(m_pHallBg, "btn_joinroom");
    // These two may be any kind of node, so they are found without the typed helper and need a log
    // line of their own.
    if (m_pMarquee == nullptr || m_pDiamondTop == nullptr)
        TLOG_ERROR("%s lacks \"spr_marquee\" or \"spr_diamond_top\"", kLayoutFile);
    return m_pUserName != nullptr && m_pBuyRoomTicket != nullptr && m_pHeadBg != nullptr &&
        m_pSetting != nullptr && m_pRank != nullptr && m_pMall != nullptr &&
        m_pGameHelp != nullptr && m_pRecorderList != nullptr && m_pCreateRoom != nullptr &&
        m_pMarquee != nullptr && m_pDiamondTop != nullptr && m_pRoomCardCount != nullptr &&
        m_pJoinRoom != nullptr;
}

void GameHallLayer::attachButtons()
{
    using Handler = void (GameHallLayer::*)(engine::Ref*, TouchType);
    const std::pair<engine::ui::Button*, Handler> buttons[] = {
        {m_pSetting, &GameHallLayer::onSettingBtnClick},
        {m_pHeadBg, &GameHallLayer::onPortraiBtnClick},
        {m_pCreateRoom, &GameHallLayer::onCreateRoomBtnClick},
        {m_pJoinRoom, &GameHallLayer::onJoinRoomBtnClick},
        {m_pGameHelp, &GameHallLayer::onGameHelpBtnClick},
        {m_pRecorderList, &GameHallLayer::onRecorderListBtnClick},
        {m_pMall, &GameHallLayer::onShopBtnClick},
        {m_pBuyRoomTicket, &GameHallLayer::onShopBtnClick},
    };
    // The lambda copies the member pointer, so the local table may go away when this method
    // returns.
    for (const auto& [pButton, handler] : buttons)
        pButton->addTouchEventListener([this, handler](engine::Ref* pSender, TouchType eType) {
            (this->*handler)(pSender, eType);
        });
}

void GameHallLayer::addAvatar()
{
    m_pAvatar = WebSprite::create(loginPlayer()->avatarUrl, engine::Size(kAvatarSize, kAvatarSize));
    // The picture is optional: without it the hall still opens.
    if (m_pAvatar == nullptr) return;
    // Centred in the head frame, which takes the taps.
    m_pAvatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // In the background's own coordinates, so fitBackground() moves and scales the picture along
    // with the rest.
    m_pAvatar->setPosition(kAvatarPosition);
    m_pHallBg->addChild(m_pAvatar);
}

void GameHallLayer::fitBackground()
{
    const GameConfig* pConfig = GameConfig::getInstance();
    const engine::Size winSize = engine::Director::getInstance()->getWinSize();
    m_pHallBg->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pHallBg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
    // Each axis has its own factor, so the background follows the window's shape and may be
    // stretched. With a configured size of 1280 by 720, a window of 1440 by 720 gives 1.125 across
    // and 1 upwards.
    m_pHallBg->setScale(winSize.width / static_cast<float>(pConfig->getWidth()),
                        winSize.height / static_cast<float>(pConfig->getHeight()));
}

void GameHallLayer::registerPlatformEvents()
{
    GetPlatformAdapter()->RegisterPlatformEvent(
        BACK_KEY_PRESSED_EVENT_ID,
        [this](const char* name, const char* data) { showQuitConfirm(name, data); });
    GetPlatformAdapter()->RegisterPlatformEvent(
        REFRESH_ROOM_TICKET_EVENT_ID,
        [this](const char* name, const char* data) { toRefreshRoomTicket(name, data); });
}

void GameHallLayer::onEnter()
{
    GameBaseLayer::onEnter();
    // The login screen drops its back-key handler as it leaves, after the hall was made.
    registerPlatformEvents();
    // Back from a table, a replay or the shop, the held count may be stale either way.
    syncRoomTicket();
}

void GameHallLayer::onExit()
{
    TLOG_MESSAGE("########  GameHallLayer::onExit");
    GameBaseLayer::onExit();
}

// Game-server connection

bool GameHallLayer::onNewMessageReceive(Json::Value& message)
{
    // Only the echo of the table's signal probe is the hall's (dropped); everything else
    // waits for the room.
    return message["cmd"].isInt() && message["cmd"].asInt() == TcpCmd::SIGNAL_PROBE;
}

void GameHallLayer::onTcpConnected()
{
    // The callback gets a weak_ptr because a shared copy would itself keep the flag alive, and the
    // test for a destroyed hall would never fail.
    std::weak_ptr<bool> alive = m_pAlive;
    RoomRequests::post(RoomRequests::checkIn(), {TcpCmd::SRV_CHECK_IN},
                       [this, alive](bool ok, TcpMsg* pMsg, Json::Value& answer) {
                           if (!alive.expired()) onCheckGameRoom(ok, pMsg, answer);
                       });
}

// The toast is all that happens here; the check-in is sent again from onTcpConnected() once there
// is a new connection.
void GameHallLayer::onTcpClosed() { toast(utf8(kConnectionLostText).c_str(), TOAST_ERROR); }

void GameHallLayer::onCheckGameRoom(bool ok, TcpMsg*, Json::Value& answer)
{
    // A check-in that failed, or a reply without an integer "roomid", is passed over without a
    // message to the player.
    if (!ok || !answer["roomid"].isInt()) return;
    const int nRoomId = answer["roomid"].asInt();
    // Both 0 and -1 are taken as no room to return to.
    if (nRoomId == 0 || nRoomId == -1) return;
    char szText[128];
    // The converted text serves as the format, and its one %d takes the room number. snprintf
    // keeps the result within the buffer, terminator included.
    std::snprintf(szText, sizeof szText, utf8(kReenterText).c_str(), nRoomId);
    playButtonClickSound();
    // The check-in runs on every connection, so a reply can arrive while the question is still
    // open. The open dialog then stays, with the room number it was made for.
    if (m_pReenterDialog != nullptr) return;
    m_pReenterDialog = showConfirmDialog(
        szText,
        [this, nRoomId](engine::Ref* pSender, TouchType eType) {
            onReenterGameRoomBtnClick(pSender, eType, nRoomId);
        },
        [this](engine::Ref* pSender, TouchType eType) {
            onCancelEnterGameRoomBtnClick(pSender, eType);
        });
}

void GameHallLayer::onReenterGameRoomBtnClick(engine::Ref*, TouchType type, int roomId)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    // Sent without the loading cover, but m_bWaitingForRoom is set all the same.
    sendRoomRequest(RoomRequests::enterRoom(roomId), false);
    closeReenterConfirm();
}

void GameHallLayer::onCancelEnterGameRoomBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    closeReenterConfirm();
}

void GameHallLayer::closeReenterConfirm()
{
    if (m_pReenterDialog == nullptr) return;
    m_pReenterDialog->removeFromParent();
    // onCheckGameRoom() asks nothing while this pointer is set, so it has to be cleared together
    // with the removal.
    m_pReenterDialog = nullptr;
}

void GameHallLayer::sendRoomRequest(const Json::Value& request, bool bBlockScreen)
{
    // The cover and the flag both come before post(), which calls back at once when there is no
    // client. Set afterwards, they would outlast that failure and the hall would go on waiting.
    if (bBlockScreen) showLoading();
    m_bWaitingForRoom = true;
    std::weak_ptr<bool> alive = m_pAlive;
    // The first message with one of these three codes answers the request; the callback then tells
    // them apart by "cmd".
    RoomRequests::post(request,
                       {TcpCmd::SRV_ENTER_ROOM_UC, TcpCmd::SRV_REBIND, TcpCmd::SRV_BACK_TO_HALL},
                       [this, alive](bool ok, TcpMsg* pMsg, Json::Value& answer) {
                           if (!alive.expired()) onCreateOrJoinRoomTcpCallback(ok, pMsg, answer);
                       });
}

void GameHallLayer::stopWaitingForRoom()
{
    m_bWaitingForRoom = false;
    // Also reached for a request that was sent without the cover, such as the one from the
    // re-enter question.
    removeLoading();
}

void GameHallLayer::onCreateOrJoinRoomTcpCallback(bool ok, TcpMsg*, Json::Value& answer)
{
    // The wait ends with whatever answer comes. The loading cover is taken off on the failing
    // paths only, since on success the hall itself leaves the scene.
    m_bWaitingForRoom = false;
    if (!ok) {
        toast(utf8(kServerGoneText).c_str(), TOAST_ERROR);
        stopWaitingForRoom();
        return;
    }
    const int nCmd = answer["cmd"].isInt() ? answer["cmd"].asInt() : 0;
    if (nCmd == TcpCmd::SRV_ENTER_ROOM_UC) {
        enterGameRoom(answer);
    } else if (nCmd == TcpCmd::SRV_REBIND) {
        toast(utf8(kReenteringText).c_str(), TOAST_INFO);
        enterGameRoom(answer);
    } else if (nCmd == TcpCmd::SRV_BACK_TO_HALL && answer["err_msg"].isString()) {
        toast(answer["err_msg"].asCString(), TOAST_INFO);
        stopWaitingForRoom();
    } else {
        // A SRV_BACK_TO_HALL whose "err_msg" is missing or not a string ends here too.
        toast(utf8(kCreateFailedText).c_str(), TOAST_ERROR);
        stopWaitingForRoom();
    }
}

void GameHallLayer::enterGameRoom(Json::Value& answer)
{
    engine::Layer* pRoom = GameRoomEntry::createRoom(answer);
    // After a successful swap this layer is already out of the scene and is held only to the end
    // of the frame, so a step added after it must not count on the hall being on screen. When
    // there is no room layer the swap is not tried and the hall stays.
    if (pRoom == nullptr || !GameScreenSwitch::swapInRunningScene(this, pRoom)) {
        toast(utf8(kNoRoomText).c_str(), TOAST_ERROR);
        stopWaitingForRoom();
    }
}

// Buttons

void GameHallLayer::openDialog(GameBaseDialogLayer* pDialog)
{
    // The button handlers pass on the result of create() untested; a dialog that could not be made
    // arrives here as null.
    if (pDialog != nullptr)
        pDialog->showDialog(this);
    else
        toastNotAvailable();
}

void GameHallLayer::toastNotAvailable()
{
    // A button that does nothing looks broken: say that the screen is not there.
    toast(utf8(kNotAvailableText).c_str(), TOAST_INFO);
}

void GameHallLayer::pulse(engine::Node* pButton)
{
    // Grows the button by 5 percent and back in 0.4 seconds. The last step goes to an absolute
    // scale of 1, so overlapping taps still leave the button at that size.
    pButton->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                                engine::ScaleTo::create(0.2f, 1.0f)));
}

void GameHallLayer::onSettingBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    openDialog(GameSettingLayer::create());
}

void GameHallLayer::onPortraiBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    openDialog(GamePlayerInfoLayer::create(loginPlayer()));
}

void GameHallLayer::onCreateRoomBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    pulse(m_pCreateRoom);
    openDialog(CreateRoomLayer::create(this));
}

void GameHallLayer::onJoinRoomBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    pulse(m_pJoinRoom);
    openDialog(JoinRoomLayer::create(this));
}

void GameHallLayer::onGameHelpBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    openDialog(GameHelpLayer::create());
}

void GameHallLayer::onRecorderListBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    // Set before the list is made, so that the starter is in place by the time a recording can be
    // chosen.
    GameRecorderListLayer::setReplayStarter(GameRoomReplayStarter::getInstance());
    openDialog(GameRecorderListLayer::create());
}

void GameHallLayer::onShopBtnClick(engine::Ref*, TouchType type)
{
    if (type != TouchType::ENDED || !GetPlatformAdapter()->IsWXInstall()) return;
    playButtonClickSound();
    engine::Layer* pShop = GameShopLayer::create();
    // The shop's scene goes on top of the hall's instead of replacing it. The hall is kept, and
    // onEnter() reads the ticket count again on the way back.
    if (pShop == nullptr || !GameScreenSwitch::pushScene(pShop)) toastNotAvailable();
}

// Announcements

void GameHallLayer::showMarqueeMessage()
{
    std::weak_ptr<bool> alive = m_pAlive;
    GameHttpClient::requestByGet(
        "Announcement", "{}", [this, alive](engine::HttpClient*, engine::HttpResponse* pResponse) {
            if (!alive.expired()) onAnnouncementResponse(pResponse);
        });
}

void GameHallLayer::onAnnouncementResponse(engine::HttpResponse* pResponse)
{
    Json::Value answer;
    // A failed or refused answer leaves the band without text, and no retry is started here.
    if (!parseObject(pResponse, answer) || !isRet0(answer)) return;
    std::string strText = utf8(kAnnouncementPrefix);
    // The type is tested first because jsoncpp accepts a string key only on an object or null.
    const Json::Value& list =
        answer["data"].isObject() ? answer["data"]["ac_list"] : Json::Value::nullSingleton();
    // Entries without a text are skipped, and 11 spaces follow each one that is used. With no
    // usable entry the prefix scrolls alone.
    if (list.isArray()) {
        for (const Json::Value& entry : list) {
            if (entry.isObject() && entry["content"].isString())
                strText += entry["content"].asString() + std::string(11, ' ');
        }
    }
    const engine::Size band = m_pMarquee->getContentSize();
    // The visible strip is 200 narrower than the band: a band of 900 gives 700. The same number
    // sets the start and the length of the run below.
    const int nWidth = static_cast<int>(band.width - 200.0f);
    engine::Sprite* pStencil = engine::Sprite::create();
    pStencil->setContentSize(engine::Size(static_cast<float>(nWidth), band.height));
    pStencil->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::ClippingNode* pClip = engine::ClippingNode::create(pStencil);
    // Not inverted, the clip shows its children inside the stencil only.
    pClip->setInverted(false);
    pClip->setPosition(m_pMarquee->getPosition());
    m_pHallBg->addChild(pClip);

    engine::Label* pLabel = engine::Label::createWithSystemFont(strText, "Arial", 24);
    pLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // The stencil is centred on the clip's origin, so with a width of 700 the text's left end
    // starts at x = 350, the strip's right edge.
    const float fStartX = static_cast<float>(nWidth / 2);
    pLabel->setPosition(fStartX, 0.0f);
    pClip->addChild(pLabel, 2);
    // The text's own length plus the strip: a text of 1000 in a strip of 700 moves by 1700, from
    // 350 to -1350, where its right end has just reached the left edge at -350.
    const float fDistance = pLabel->getContentSize().width + static_cast<float>(nWidth);
    // MoveBy is relative, so without Place the second pass would start where the first ended. A
    // pass takes 10 seconds whatever the length, so longer texts run faster; 1700 units make 170 a
    // second.
    pLabel->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(kMarqueePassSeconds, engine::Vec2(-fDistance, 0.0f)),
        engine::Place::create(engine::Vec2(fStartX, 0.0f)))));
}

// Room tickets

void GameHallLayer::toRefreshRoomTicket(const char*, const char*)
{
    TLOG_MESSAGE("########  GameHallLayer::toRefreshRoomTicket");
    refreshRoomticket(0.0f);
}

// One round of the ticket poll. The answer goes to onRoomTicketResponse(), which either shows a
// higher count and stops or schedules the next round. The float is there for the timer and is not
// used.
void GameHallLayer::refreshRoomticket(float)
{
    std::weak_ptr<bool> alive = m_pAlive;
    GameHttpClient::requestByGet(
        "RefreshRoomticket", "{}",
        [this, alive](engine::HttpClient*, engine::HttpResponse* pResponse) {
            if (!alive.expired()) onRoomTicketResponse(pResponse);
        });
}

void GameHallLayer::scheduleRoomTicketPoll()
{
    // A single shot, started when an answer has been handled and not at a fixed rate, so a round
    // that takes long is not overtaken by its own successor.
    scheduleOnce([this](float dt) { refreshRoomticket(dt); }, kRoomTicketPollSeconds,
                 kRoomTicketPollKey);
}

// Returns true only when a count was read; otherwise nRoomTicket keeps the caller's value.
bool GameHallLayer::readRoomTicket(engine::HttpResponse* pResponse, int& nRoomTicket)
{
    // On a failed transfer the error text takes the body's place, so the log line below shows the
    // cause.
    const std::string strBody =
        pResponse->isSucceed() ? pResponse->getResponseDataString() : pResponse->getErrorBuffer();
    TLOG_MESSAGE("Http Response:%s", strBody.c_str());
    Json::Value answer;
    if (!GameHttpClient::parseAnswer(strBody, answer)) return false;
    const Json::Value& count =
        answer["data"].isObject() ? answer["data"]["room_ticket"] : Json::Value::nullSingleton();
    if (!isRet0(answer) || !(count.isString() || count.isInt())) return false;
    // Both accepted forms become text so that one conversion serves them: "12" and 12 each give
    // 12. A text such as "abc" gives 0 and still counts as read.
    const std::string strRoomTicket =
        count.isString() ? count.asString() : std::to_string(count.asInt());
    TLOG_DEBUG("strRoomTicket = %s", strRoomTicket.c_str());
    nRoomTicket = std::atoi(strRoomTicket.c_str());
    TLOG_DEBUG("room_ticket = %d", nRoomTicket);
    TLOG_DEBUG("m_nRoomTicket = %d", loginPlayer()->roomTicket);
    return true;
}

void GameHallLayer::showRoomTicket(int nRoomTicket)
{
    // The player's record changes together with the label, because the poll compares its next
    // answer with the record.
    loginPlayer()->roomTicket = nRoomTicket;
    m_pRoomCardCount->setString(formatCount(nRoomTicket));
}

void GameHallLayer::onRoomTicketResponse(engine::HttpResponse* pResponse)
{
    int nRoomTicket = 0;
    // Only a rise ends the poll. With 5 tickets held, an answer of 8 is shown, while 5, 3 or an
    // unreadable answer leads to another request after 5 seconds. A lower count is left to
    // syncRoomTicket().
    if (readRoomTicket(pResponse, nRoomTicket) && loginPlayer()->roomTicket < nRoomTicket) {
        showRoomTicket(nRoomTicket);
        return;
    }
    TLOG_DEBUG("#######  refreshRoomticket");
    scheduleRoomTicketPoll();
}

void GameHallLayer::syncRoomTicket()
{
    std::weak_ptr<bool> alive = m_pAlive;
    // Asks the same question as the poll but takes whatever count comes back, a lower one too, and
    // starts no further request.
    GameHttpClient::requestByGet(
        "RefreshRoomticket", "{}",
        [this, alive](engine::HttpClient*, engine::HttpResponse* pResponse) {
            int nRoomTicket = 0;
            if (!alive.expired() && readRoomTicket(pResponse, nRoomTicket))
                showRoomTicket(nRoomTicket);
        });
}

// Quitting

void GameHallLayer::showQuitConfirm(const char*, const char*)
{
    // The answer has to return to the same m_quitDialog, which remembers the open dialog; it does
    // so through onQuitGameBtnClick().
    m_quitDialog.ask(this, [this](engine::Ref* pSender, TouchType eType, bool bQuit) {
        onQuitGameBtnClick(pSender, eType, bQuit);
    });
}

void GameHallLayer::onQuitGameBtnClick(engine::Ref*, TouchType type, bool quit)
{
    m_quitDialog.onAnswer(type, quit);
}
