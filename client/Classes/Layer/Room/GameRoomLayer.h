// The table of one private room. It routes every game-server message that reaches it to its
// handler (and then into the round's replay record), gets the player into the room and keeps
// the seats in step with the server: entry, player lists, readiness, check-in and the
// reconnection snapshot, leaving. The model (GameRoomModel) and the play handlers
// (GameRoomPlayFlow) run without a screen; GameRoomWidgets carries their view operations out.
// GameRoomResults ends rounds and games and runs the dissolution vote.
#pragma once

#include <string>

#include "GameNode/IClockEventLisetener.h"
#include "GameNode/IOpearte.h"
#include "IPlay.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Replay/ReplayReview.h"
#include "Layer/Room/DiscardHintWatch.h"
#include "Layer/Room/GameRoomAutoPlay.h"
#include "Layer/Room/GameRoomChat.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomPlayFlow.h"
#include "Layer/Room/GameRoomRebuildListener.h"
#include "Layer/Room/GameRoomResults.h"
#include "Layer/Room/GameRoomVoice.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "Layer/Room/TableKeyboard.h"
#include "Layer/Room/TableLeaving.h"
#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpMsgReceiver.h"

#include <json/value.h>

class GamePlayer;

#include <functional>
#include <memory>

class GameRoomLayer : public GameBaseLayer,
                      public TcpMsgReceiver,
                      public TcpEventCB,
                      public IClockEventLisetener,
                      public IOpearte,
                      public IPlay {
public:
    // The screen the room returns to: the hall, unless a test installs another (empty restores
    // the hall).
    using HallCreator = std::function<engine::Layer*()>;
    static void setHallCreator(HallCreator creator);

    GameRoomLayer() = default;
    ~GameRoomLayer() override;
    bool init() override;
    void onExit() override;

    void onShowDialogDone() override;
    void onShowDialog(GameBaseDialogLayer* dialog) override;

    // Every code is consumed; each handled message but the few the table lists is then
    // recorded (outside replay).
    bool onNewMessageReceive(Json::Value& msg) override;
    void onTcpConnected() override;
    void onTcpClosed() override;
    void OnTimeUP() override;

    // IOpearte: the player's answers on the operation board.
    void onSelectPengOperation() override;
    void onSelectZiMoHuOperation(int code) override;
    void onSelectFangPaoHuOperation() override;
    void onSelectQiangGangHuOperation(int code) override;
    void onSelectLiangOperation(std::vector<LiangDaoSelection>& choices) override;
    void onSelectFangGangOperation() override;
    void onSelectMingGangOperation(int code) override;
    void onSelectAnGangOperation(std::vector<int>& codes) override;
    void onSelectPassOperation(int options) override;
    void onNoOperation() override;

    void onServerCheckIn(Json::Value& msg);       // 2000
    void onServerEnterRoomUc(Json::Value& msg);   // 2001
    void onServerRoomBC(Json::Value& msg);        // 2002
    void onServerRebind(Json::Value& msg);        // 2017
    void onServerPlayerReadyBC(Json::Value& msg); // 2021
    // 2023: the ready button; the final table stays to be looked at until the next deal.
    void onServerGameReady(Json::Value& msg);
    // The table of the last round cleared: seats in their waiting places, flags, hints and
    // hands gone.
    void clearTable();
    void onServerSameIpRemind(Json::Value& msg); // 2029
    // 0.1 s later the hall replaces the room; a notice (UTF-8), when given, waits there for the
    // player's confirmation.
    void backToHall(const std::string& strNotice = std::string());
    // 2026: back to the hall, unless the room's end already leaves after its dialogs.
    void onServerBackToHall();
    // After a dissolution: at once, or once the last open dialog has closed.
    void leaveAfterDialogs();
    // The clock text: "%H %M" and "%H:%M" on alternate calls.
    void timeTick(float dt);

    // The replay player drives the room: nothing is sent or recorded, only the recorded table
    // and the replay's controls show, and its end returns to the hall's records list.
    void setReplayMode();
    // A new room in replay mode playing the record of that round, for the caller to put on
    // screen; null when the table cannot be built.
    static GameRoomLayer* createReplay(int nRoomId, int nRound);
    // Replay mode with its player on the table, starting at once.
    void setPlayID(int nRoomId, int nRound);
    void onPlay(Json::Value& message) override;
    void onPlayDone(bool finished) override;
    void onPlayRewind() override;
    GamePlayer* getPlayer() const { return m_pPlayer; }

    void onReadyBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onInviteBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onSettingBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    // Opens the card of the seat's player; nothing for an empty seat.
    void onPortraitBtnClick(PLAYER_DIR eDir, engine::ui::Widget::TouchEventType eType);
    void onInviteCB(int nResult);

    GameRoomModel& getModel() { return *m_pModel; }
    GameRoomPlayFlow& getPlayFlow() { return *m_pPlayFlow; }
    GameRoomWidgets& getWidgets() { return *m_pWidgets; }
    GameRoomChat& getChat() { return *m_pChat; }
    GameRoomVoice& getVoice() { return *m_pVoice; }
    GameRoomResults& getResults() { return *m_pResults; }
    // Null when the local hand is a stand-in without tiles.
    DiscardHintWatch* getHintWatch() const { return m_pHintWatch.get(); }
    ReplayReview* getReview() const { return m_pReview.get(); }

    // Null: nobody is told.
    void setRebuildListener(GameRoomRebuildListener* pListener) { m_pRebuildListener = pListener; }

    // {"cmd", "uid", "roomid"} and one more field when pKey is given.
    void sendInRoom(int nCmd, const char* pKey = nullptr, int nValue = 0);

private:
    bool createSeatsAndModel();
    void attachButtons();
    void registerWithConnection(bool bRegister);
    static void reopenRecords(GameBaseLayer& hall);
    // One code of the dispatch table.
    struct Route;
    static const Route* findRoute(int nCmd);
    static bool isRoundMove(int nCmd);
    // The room number and local seat of a player list; false when the list is not taken.
    bool takeRoomAndSeatOf(const Json::Value& msg);

    std::unique_ptr<GameRoomWidgets> m_pWidgets;
    std::unique_ptr<GameRoomModel> m_pModel;
    std::unique_ptr<GameRoomPlayFlow> m_pPlayFlow;
    std::unique_ptr<GameRoomChat> m_pChat;
    std::unique_ptr<GameRoomVoice> m_pVoice;
    std::unique_ptr<GameRoomResults> m_pResults;
    std::unique_ptr<GameRoomAutoPlay> m_pAutoPlay;
    std::unique_ptr<TableKeyboard> m_pKeyboard;
    std::unique_ptr<TableLeaving> m_pLeaving;
    std::unique_ptr<DiscardHintWatch> m_pHintWatch;
    std::unique_ptr<ReplayReview> m_pReview; // in replay mode, over a real local hand
    // Dialogs queued or on screen, for the local hand's dialog guard.
    int m_nDialogs = 0;
    bool m_bTableToClear = false; // the last round's table is still on screen
    std::string m_strLeaveNotice; // shown in the hall after a leave the dialogs hold back
    bool m_bQueueingDialog = false;
    // A check-in went out and its answer (2000) has not come: only that answer counts.
    bool m_bCheckInPending = false;
    // Re-entered after a check-in, the snapshot (2017) has not come: it holds the round.
    bool m_bRebindPending = false;
    GamePlayer* m_pPlayer = nullptr;
    GameRoomRebuildListener* m_pRebuildListener = nullptr;
};
