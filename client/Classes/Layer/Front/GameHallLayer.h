// The hall: the logged-in player's name, avatar and room tickets, the announcement band, the
// way into a room (create, join, or back into an unfinished one) and into the hall's other
// screens. While it is the current screen it receives the game server's pushes and
// connection changes.
#pragma once

#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/QuitConfirm.h"
#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpMsgReceiver.h"

#include "engine/ui/Widget.h"

#include <json/value.h>

#include <memory>

class TcpMsg;
class WebSprite;

namespace engine {
class HttpClient;
class HttpResponse;
class Ref;
namespace ui {
class Button;
class Text;
class TextAtlas;
} // namespace ui
} // namespace engine

class GameHallLayer : public GameBaseLayer, public TcpMsgReceiver, public TcpEventCB {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    ~GameHallLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onNewMessageReceive(Json::Value& message) override;
    void onTcpConnected() override;
    void onTcpClosed() override;

    void onSettingBtnClick(engine::Ref* sender, TouchType type);
    void onPortraiBtnClick(engine::Ref* sender, TouchType type);
    void onCreateRoomBtnClick(engine::Ref* sender, TouchType type);
    void onJoinRoomBtnClick(engine::Ref* sender, TouchType type);
    void onGameHelpBtnClick(engine::Ref* sender, TouchType type);
    void onRecorderListBtnClick(engine::Ref* sender, TouchType type);
    void onShopBtnClick(engine::Ref* sender, TouchType type);

    void showMarqueeMessage();
    void refreshRoomticket(float dt);
    void toRefreshRoomTicket(const char* name, const char* data);
    void showQuitConfirm(const char* name, const char* data);
    void onQuitGameBtnClick(engine::Ref* sender, TouchType type, bool quit);
    void onCheckGameRoom(bool ok, TcpMsg* msg, Json::Value& answer);
    void onReenterGameRoomBtnClick(engine::Ref* sender, TouchType type, int roomId);
    void onCancelEnterGameRoomBtnClick(engine::Ref* sender, TouchType type);
    void onCreateOrJoinRoomTcpCallback(bool ok, TcpMsg* msg, Json::Value& answer);
    void enterGameRoom(Json::Value& answer);

    // The create and join dialogs send through here, with the loading overlay blocking the
    // screen until onCreateOrJoinRoomTcpCallback has the answer; the re-enter question sends
    // without it.
    void sendRoomRequest(const Json::Value& request, bool bBlockScreen = true);
    // True from sendRoomRequest until its answer (or time-out) arrives.
    bool isWaitingForRoom() const { return m_bWaitingForRoom; }

private:
    bool findWidgets();
    void attachButtons();
    void addAvatar();
    void fitBackground();
    void registerPlatformEvents();
    void openDialog(GameBaseDialogLayer* pDialog);
    void toastNotAvailable();
    void pulse(engine::Node* pButton);
    void stopWaitingForRoom();
    void onAnnouncementResponse(engine::HttpResponse* pResponse);
    void onRoomTicketResponse(engine::HttpResponse* pResponse);
    // The count of a "RefreshRoomticket" answer; false when it holds none.
    bool readRoomTicket(engine::HttpResponse* pResponse, int& nRoomTicket);
    void showRoomTicket(int nRoomTicket);
    // Takes the server's count as it is, lower or higher: the screen shows what the player has.
    void syncRoomTicket();
    void scheduleRoomTicketPoll();
    void closeReenterConfirm();

    engine::Node* m_pRootNode = nullptr;
    engine::ui::Text* m_pUserName = nullptr;
    engine::ui::Button* m_pBuyRoomTicket = nullptr;
    engine::ui::Button* m_pHeadBg = nullptr;
    engine::ui::Button* m_pSetting = nullptr;
    engine::ui::Button* m_pRank = nullptr;
    engine::ui::Button* m_pMall = nullptr;
    engine::ui::Button* m_pGameHelp = nullptr;
    engine::ui::Button* m_pRecorderList = nullptr;
    engine::ui::Button* m_pCreateRoom = nullptr;
    engine::Node* m_pMarquee = nullptr;
    engine::Node* m_pDiamondTop = nullptr;
    engine::Node* m_pHallBg = nullptr;
    engine::ui::TextAtlas* m_pRoomCardCount = nullptr;
    WebSprite* m_pAvatar = nullptr;
    engine::ui::Button* m_pJoinRoom = nullptr;
    GameBaseDialogLayer* m_pReenterDialog = nullptr;
    QuitConfirm m_quitDialog;
    bool m_bWaitingForRoom = false;
    // Answers that arrive after the hall is gone are dropped.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
