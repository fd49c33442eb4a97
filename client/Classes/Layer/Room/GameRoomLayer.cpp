/*
 * Runs the table screen: it builds the seats, the model and the helpers, then feeds them the
 * server's messages. A message, live or played from a record, enters through onNewMessageReceive,
 * is filtered by room and by a pending snapshot, goes to its handler in the route table and is
 * recorded if the route asks for it. After a reconnection a check-in, an entry request and a
 * snapshot follow each other, guarded by two pending flags. Leaving waits for a win display and
 * open dialogs. Player choices go out through sendInRoom, which stays silent in a replay.
 */
#include "Layer/Room/GameRoomLayer.h"

#include "ButtonSound.h"
#include "Config/GameConfig.h"
#include "GameApp.h"
#include "GameAudioEngine.h"
#include "GameNode/Clock.h"
#include "GameNode/HuTips.h"
#include "GameNode/OperateBoard.h"
#include "GameNode/Signal.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Hall/GamePlayerInfoLayer.h"
#include "Layer/Hall/GameRecorderListLayer.h"
#include "Layer/Hall/GameSettingLayer.h"
#include "Layer/Replay/GamePlayer.h"
#include "Layer/Replay/ReplayTexts.h"
#include "Layer/Room/GameRoomChat.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "Layer/Room/GameRoomSounds.h"
#include "Layer/Room/GameRoomTexts.h"
#include "Layer/Room/GameRoomVoice.h"
#include "Mahjong/MidMahjongManager.h"
#include "Tcp/TcpClient.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"
#include "WxSocial.h"
#include "wire/TcpMessageCodes.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"

#include <json/writer.h>

#include <cstdio>
#include <ctime>

namespace {

using TouchEventType = engine::ui::Widget::TouchEventType;

constexpr const char* kTimeTickKey = "timeTick";
constexpr const char* kBackToHallKey = "backToHall";
constexpr const char* kInviteKey = "onInviteCB";
constexpr float kBackToHallDelay = 0.1f;
constexpr float kInviteToastDelay = 0.5f;
const engine::Vec2 kPlayerPosition(513, 600);
constexpr std::size_t kInviteTextBytes = 512;

engine::Layer* createHall() { return GameLayerCreator<GameHallLayer>::createLayer(); }

// The creator lives in a function-local static, so it is ready at its first use whatever the order
// in which other statics are set up.
GameRoomLayer::HallCreator& hallCreator()
{
    static GameRoomLayer::HallCreator s_creator = &createHall;
    return s_creator;
}

PlayerInfo* loginPlayer()
{
    GameApp* pApp = GameApp::getInstance();
    return pApp != nullptr ? pApp->getLoginPlayer() : nullptr;
}

TcpClient* tcpClient()
{
    GameApp* pApp = GameApp::getInstance();
    return pApp != nullptr ? pApp->getTcpClient() : nullptr;
}

// A rule without a text gives null, and the invitation then goes out with an empty body.
const char* inviteText(int nGameType)
{
    switch (nGameType) {
    case GameRoomModel::RULE_BASIC:
        return RoomTexts::kInviteBasic;
    case GameRoomModel::RULE_FOUR_TIMES:
        return RoomTexts::kInviteFourTimes;
    case GameRoomModel::RULE_ALL_CHANNEL:
        return RoomTexts::kInviteAllChannel;
    default:
        return nullptr;
    }
}

// The local seat of a player list: the entry naming the login player (the last one; -1).
int localSeatOf(const Json::Value& msg, int nUid)
{
    int nSeat = -1;
    for (const Json::Value& player : RoomJson::arrayMember(msg, "players"))
        if (RoomJson::intMember(player, "uid") == nUid)
            nSeat = RoomJson::intMember(player, "seatid");
    return nSeat;
}

bool isEnded(TouchEventType eType) { return eType == TouchEventType::ENDED; }

} // namespace

// Handlers of one code; record: the message goes into the replay record after its handler.
struct GameRoomLayer::Route {
    int nCmd;
    // A plain function pointer is enough because the handlers below capture nothing; they reach
    // the room through the parameter.
    void (*handler)(GameRoomLayer& room, Json::Value& msg);
    bool bRecord;
};

// Gives the route of a code, or null when the table has none. The dispatcher still records a
// message without a route, so that a replay holds it too.
const GameRoomLayer::Route* GameRoomLayer::findRoute(int nCmd)
{
    using R = GameRoomLayer;
    // The round end records itself, before it closes the record.
    static const Route s_routes[] = {
        {TcpCmd::SIGNAL_PROBE,
         [](R& r, Json::Value& m) { r.m_pWidgets->getSignal()->OnBeatback(m); }, false},
        {TcpCmd::SRV_CHECK_IN, [](R& r, Json::Value& m) { r.onServerCheckIn(m); }, true},
        {TcpCmd::SRV_ENTER_ROOM_UC, [](R& r, Json::Value& m) { r.onServerEnterRoomUc(m); }, true},
        {TcpCmd::SRV_ROOM_BC, [](R& r, Json::Value& m) { r.onServerRoomBC(m); }, true},
        {TcpCmd::SRV_GAME_START,
         [](R& r, Json::Value& m) {
             // The old round stays on the table while the players get ready. It is cleared here,
             // before the new round is dealt, and only if a ready message asked for it.
             if (r.m_bTableToClear) r.clearTable();
             r.m_pPlayFlow->onServerGameStart(m);
         },
         true},
        {TcpCmd::SRV_GET_ONE_MJ, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerGetOneMj(m); },
         true},
        {TcpCmd::SRV_OUT_ONE_MJ, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOutOneMj(m); },
         true},
        {TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ,
         [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckAfterGetMj(m); }, true},
        {TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ,
         [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckOthersPutoutMj(m); }, true},
        {TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG,
         [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckAfterPeng(m); }, true},
        {TcpCmd::SRV_AN_GANG, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerAnGang(m); }, true},
        {TcpCmd::SRV_MING_GANG, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerMingGang(m); },
         true},
        {TcpCmd::SRV_ZI_MO_HU, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerZiMoHu(m); },
         true},
        {TcpCmd::SRV_LIANG_DAO, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerLiangDao(m); },
         true},
        {TcpCmd::SRV_PENG, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerPeng(m); }, true},
        {TcpCmd::SRV_FANG_GANG, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerFangGang(m); },
         true},
        {TcpCmd::SRV_FANG_PAO_HU, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerFangPaoHu(m); },
         true},
        {TcpCmd::SRV_PASS, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerPass(m); }, true},
        {TcpCmd::SRV_REBIND, [](R& r, Json::Value& m) { r.onServerRebind(m); }, true},
        {TcpCmd::SRV_DISSOLUTION_REQ,
         [](R& r, Json::Value& m) { r.m_pResults->onDissolutionRoomReq(m); }, false},
        {TcpCmd::SRV_DISSOLUTION_CONFIRM,
         [](R& r, Json::Value& m) { r.m_pResults->onServerDissolutionRoomConfirm(m); }, false},
        {TcpCmd::SRV_DISSOLUTION_RESULT,
         [](R& r, Json::Value& m) { r.m_pResults->onServerDissolutionRoomResult(m); }, false},
        {TcpCmd::SRV_PLAYER_READY_BC, [](R& r, Json::Value& m) { r.onServerPlayerReadyBC(m); },
         false},
        {TcpCmd::SRV_GAME_END, [](R& r, Json::Value& m) { r.m_pResults->onServerGameEnd(m); },
         false},
        {TcpCmd::SRV_GAME_READY, [](R& r, Json::Value& m) { r.onServerGameReady(m); }, true},
        {TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU,
         [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckQiangGangHu(m); }, true},
        {TcpCmd::SRV_QIANG_GANG_HU,
         [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerQiangGangHu(m); }, true},
        {TcpCmd::SRV_BACK_TO_HALL, [](R& r, Json::Value&) { r.onServerBackToHall(); }, true},
        {TcpCmd::SRV_GAME_ALL_END,
         [](R& r, Json::Value& m) { r.m_pResults->onServerGameAllEnd(m); }, false},
        {TcpCmd::SRV_NORMAL_CHAT, [](R& r, Json::Value& m) { r.m_pChat->onServerNormalChat(m); },
         false},
        {TcpCmd::SRV_SAME_IP_REMIND, [](R& r, Json::Value& m) { r.onServerSameIpRemind(m); },
         false},
        {TcpCmd::SRV_VOICE_CHAT, [](R& r, Json::Value& m) { r.m_pVoice->onServerVoiceChat(m); },
         false},
        {TcpCmd::SRV_HU_TIPS, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerHuTips(m); }, true},
        {TcpCmd::SRV_AUTO_PLAY, [](R& r, Json::Value& m) { r.m_pAutoPlay->onServerAutoPlay(m); },
         true},
    };
    for (const Route& route : s_routes)
        if (route.nCmd == nCmd) return &route;
    return nullptr;
}

// An empty creator brings back the default hall.
void GameRoomLayer::setHallCreator(HallCreator creator)
{
    hallCreator() = creator ? std::move(creator) : HallCreator(&createHall);
}

GameRoomLayer::~GameRoomLayer() = default;

// The order matters: the widgets come first, the model and helpers are built on them, and the
// buttons and the keyboard use those helpers. The connection is registered after all of that,
// because a message that arrives needs the model.
bool GameRoomLayer::init()
{
    if (!GameBaseLayer::init()) return false;
    m_pWidgets = GameRoomWidgets::create(this);
    if (m_pWidgets == nullptr || !createSeatsAndModel()) return false;
    attachButtons();
    m_pHintWatch = DiscardHintWatch::create(*m_pModel, m_pWidgets->getBackground(),
                                            m_pWidgets->seat(DIR_MYSELF).pHuTips);
    // The last argument tells the keyboard when to keep still; it is evaluated anew at each call,
    // so replay mode set after init() counts as well.
    m_pKeyboard = std::make_unique<TableKeyboard>(
        this, m_pWidgets->getBoard(), m_pModel->localHand(),
        [this] { return m_pModel->m_bReplay || isShowingDialog() || m_nDialogs > 0; });
    m_pLeaving = std::make_unique<TableLeaving>(*this);
    registerWithConnection(true);
    // Called once by hand so that the clock text does not stay empty for the first second.
    timeTick(0);
    schedule([this](float dt) { timeTick(dt); }, 1.0f, kTimeTickKey);
    GameAudioEngine::getInstance()->playBackgroundMusic(RoomSounds::kBackgroundMusic, true);
    return true;
}

bool GameRoomLayer::createSeatsAndModel()
{
    PlayerInfo* pLogin = loginPlayer();
    GameRoomSeats seats = GameRoomSeatManagers::create();
    if (pLogin == nullptr || !seats.isComplete()) {
        TLOG_ERROR("the table cannot be built: %s",
                   pLogin == nullptr ? "no login player" : "no hand managers");
        return false;
    }
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_RIGHT, DIR_MYSELF}) {
        seats.m_managers[eDir]->setPosition(0, 0);
        m_pWidgets->getBackground()->addChild(seats.m_managers[eDir]);
    }
    seats.m_pLocalHand->setRoomID(0);
    if (!m_pWidgets->createTableNodes(this)) return false;
    // The seats are moved into the model here, so the local variable must not be used below this
    // line. The model also refers to the widgets and the login player, and both have to outlive
    // it.
    m_pModel = std::make_unique<GameRoomModel>(*m_pWidgets, *pLogin, std::move(seats));
    m_pPlayFlow = std::make_unique<GameRoomPlayFlow>(*m_pModel);
    m_pChat = std::make_unique<GameRoomChat>(*this, *m_pModel, *m_pWidgets);
    m_pVoice = std::make_unique<GameRoomVoice>(*this, *m_pModel, *m_pWidgets);
    m_pResults = std::make_unique<GameRoomResults>(*this);
    m_pAutoPlay = std::make_unique<GameRoomAutoPlay>(*m_pModel, *m_pWidgets);
    m_pWidgets->setDissolutionVoteHandler(
        [this](const std::string& strText) { m_pResults->showDissolutionVote(strText); });
    return true;
}

// The handlers hold the room and look up its helpers at the moment of the tap, so the helpers must
// exist before a button can be pressed.
void GameRoomLayer::attachButtons()
{
    GameRoomWidgets& w = *m_pWidgets;
    w.getReadyButton()->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onReadyBtnClick(pSender, eType); });
    w.getInviteButton()->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onInviteBtnClick(pSender, eType); });
    w.getChatButton()->addTouchEventListener([this](engine::Ref* pSender, TouchEventType eType) {
        m_pChat->onChatBtnClick(pSender, eType);
    });
    w.getMicButton()->addTouchEventListener([this](engine::Ref* pSender, TouchEventType eType) {
        m_pVoice->onMicBtnClick(pSender, eType);
    });
    w.getDismissButton()->addTouchEventListener([this](engine::Ref* pSender, TouchEventType eType) {
        m_pResults->onDimissRoomBtnClick(pSender, eType);
    });
    w.getSettingButton()->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onSettingBtnClick(pSender, eType); });
    for (PLAYER_DIR eDir : {DIR_MYSELF, DIR_LEFT, DIR_RIGHT})
        w.seat(eDir).pPortrait->addTouchEventListener(
            [this, eDir](engine::Ref*, TouchEventType eType) { onPortraitBtnClick(eDir, eType); });
}

// Puts the room on the connection as listener for messages and events, or takes it off again.
// Without a client it does nothing. A replay takes itself off in setPlayID, and onExit does so for
// each table.
void GameRoomLayer::registerWithConnection(bool bRegister)
{
    TcpClient* pClient = tcpClient();
    if (pClient == nullptr) return;
    if (bRegister) {
        pClient->setMsgListener(this);
        pClient->setTcpEventCB(this);
    } else {
        pClient->removeTcpEventCB(this);
        pClient->removeMsgListener(this);
    }
}

void GameRoomLayer::onExit()
{
    registerWithConnection(false);
    unschedule(kTimeTickKey);
    // TableLeaving was given this room, so it goes before the base class finishes the exit.
    m_pLeaving = nullptr;
    GameBaseLayer::onExit();
}

// Dispatch

bool GameRoomLayer::onNewMessageReceive(Json::Value& msg)
{
    const int nCmd = RoomJson::intMember(msg, "cmd");
    // A check-in answer names the room the server seats the player in, whichever it is.
    if (nCmd != TcpCmd::SRV_CHECK_IN && !m_pModel->isForThisRoom(nCmd, msg)) return true;
    // Between the entry request and the snapshot, moves of the round are dropped without being
    // handled or recorded; other messages still pass.
    if (m_bRebindPending && isRoundMove(nCmd)) return true;
    const Route* pRoute = findRoute(nCmd);
    // The handler gets the message by mutable reference and runs before the recording, so a change
    // it makes to the message ends up in the record.
    if (pRoute != nullptr && pRoute->handler != nullptr) pRoute->handler(*this, msg);
    // A replay feeds its messages through this same method and must not write them into a record
    // again.
    if ((pRoute == nullptr || pRoute->bRecord) && !m_pModel->m_bReplay)
        m_pModel->m_recorder->recordOneStep(Json::StyledWriter().write(msg));
    return true;
}

// A move of the round sent before the snapshot is already in it; handled, it would open a turn
// the snapshot opens again, and a tile played on it would be played twice.
bool GameRoomLayer::isRoundMove(int nCmd)
{
    // The test relies on the numeric order of the codes: whatever is numbered from the game start
    // up to the pass counts as a move. The two codes for robbing a gang are named one by one
    // because they lie outside that range.
    return (nCmd >= TcpCmd::SRV_GAME_START && nCmd <= TcpCmd::SRV_PASS) ||
        nCmd == TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU || nCmd == TcpCmd::SRV_QIANG_GANG_HU;
}

// Entry, player lists, check-in

void GameRoomLayer::onServerEnterRoomUc(Json::Value& msg)
{
    // A late entry answer must not reseat the player of a room already entered.
    if (m_pModel->m_nRoomID != 0) {
        TLOG_ERROR("an entry answer for a table already entered is ignored");
        return;
    }
    m_pModel->setRoomAndSeatID(RoomJson::intMember(msg, "roomid"),
                               RoomJson::intMember(msg, "seatid"));
}

// Finds the local seat in a player list and stores it with the room number. On false nothing has
// been changed, and the callers drop the whole message.
bool GameRoomLayer::takeRoomAndSeatOf(const Json::Value& msg)
{
    GameRoomModel& model = *m_pModel;
    const int nSeat = localSeatOf(msg, model.loginPlayer().uid);
    // Without the login player the list cannot say which seat is whose; a replay shows its
    // record whoever recorded it.
    if (nSeat < 0 && !model.m_bReplay) {
        TLOG_ERROR("a player list without the login player is ignored");
        return false;
    }
    // In a replay of somebody else's record the seat can be -1 here.
    model.setRoomAndSeatID(RoomJson::intMember(msg, "roomid"), nSeat);
    return true;
}

void GameRoomLayer::onServerRoomBC(Json::Value& msg)
{
    GameRoomModel& model = *m_pModel;
    if (!takeRoomAndSeatOf(msg)) return;
    model.m_bNoRoomBroadcast = false;
    // Kept whole as the opening entry for the record of the next round.
    model.m_initRecordJson = msg;
    model.onHandlePlayers(msg);
    // Comes after onHandlePlayers, because the marks are placed by looking up each uid in the
    // model.
    m_pAutoPlay->onRoomPlayers(msg);
}

// Takes in the snapshot that ends a reconnection. A snapshot refused by takeRoomAndSeatOf leaves
// m_bRebindPending as it was, so moves go on being dropped until one is accepted.
void GameRoomLayer::onServerRebind(Json::Value& msg)
{
    GameRoomModel& model = *m_pModel;
    if (!takeRoomAndSeatOf(msg)) return;
    m_bRebindPending = false;
    // The next round's record starts with the players as a broadcast would list them.
    model.m_bNoRoomBroadcast = false;
    model.m_initRecordJson = msg;
    // With the code changed, a later replay sends this entry to onServerRoomBC instead of back to
    // this handler.
    model.m_initRecordJson["cmd"] = TcpCmd::SRV_ROOM_BC;
    model.onHandlePlayers(msg);
    m_pAutoPlay->onRoomPlayers(msg);
    // Told last, when the players and the marks are in place again.
    if (m_pRebuildListener != nullptr) m_pRebuildListener->onRoomRebuilt(*this);
}

// The middle step of a reconnection: onTcpConnected sent the check-in, this answer names the room,
// and the entry request sent from here brings the snapshot to onServerRebind.
void GameRoomLayer::onServerCheckIn(Json::Value& msg)
{
    // A recorded check-in answered the live table's own request.
    if (m_pModel->m_bReplay) return;
    // Only the answer to this table's own check-in: a held or late one would seat it anew.
    if (!m_bCheckInPending) {
        TLOG_ERROR("a check-in answer the table did not ask for is ignored");
        return;
    }
    // Cleared before the answer is judged, so one request accepts one answer, whatever it says.
    m_bCheckInPending = false;
    const int nRoomId = RoomJson::intMember(msg, "roomid");
    if (nRoomId == 0 || nRoomId == -1) {
        // Back on line but seated nowhere: the server has lost the room (a restart, say), and
        // the player must learn why the table went away.
        TLOG_ERROR("check-in after a reconnection: the server seats this player in no room");
        backToHall(StringUtility::GB2312ToUtf8(RoomTexts::kRoomGone));
        return;
    }
    // The dispatcher lets this code past its room check, so the check is made here. It comes after
    // the case above, since an answer without a room would not match this one.
    if (!m_pModel->isForThisRoom(TcpCmd::SRV_CHECK_IN, msg)) return;
    RoomRequests::send(RoomRequests::enterRoom(nRoomId));
    m_bRebindPending = true;
    // The table goes back to the state before a deal, without clock or ready button, so that the
    // snapshot is not laid over tiles from before the break.
    m_pWidgets->clockCancel();
    m_pWidgets->showReadyButton(false);
    m_pModel->setPlayerPositionWhenGameReady();
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        m_pModel->manager(eDir)->onGameBegin();
}

void GameRoomLayer::onTcpClosed()
{
    // A replay does not depend on the connection, and a table about to leave has no use for the
    // notice.
    if (m_pModel->m_bReplay || m_pModel->m_bBackToHallPending) return;
    toast(StringUtility::GB2312ToUtf8(RoomTexts::kConnectionLost).c_str(), TOAST_ERROR);
}

void GameRoomLayer::onTcpConnected()
{
    if (m_pModel->m_bReplay || m_pModel->m_bBackToHallPending) return;
    toast(StringUtility::GB2312ToUtf8(RoomTexts::kConnectionBack).c_str(), TOAST_INFO);
    // Set before the request goes out, so the answer cannot find the flag still down. A second
    // reconnection simply sets it again.
    m_bCheckInPending = true;
    RoomRequests::send(RoomRequests::checkIn());
}

// Readiness

void GameRoomLayer::onReadyBtnClick(engine::Ref*, TouchEventType eType)
{
    if (!isEnded(eType) || m_pModel->m_bReplay) return;
    playButtonClickSound();
    // The button stays until the server's broadcast names the local player; a request that gets
    // lost can thus be repeated with another tap.
    sendInRoom(TcpCmd::REQ_READY);
}

void GameRoomLayer::onServerPlayerReadyBC(Json::Value& msg)
{
    if (!m_pModel->checkRoomID(__func__, msg)) return;
    PLAYER_DIR eDir = DIR_MYSELF;
    // A uid without a seat here changes no mark, but the sound below still plays.
    if (m_pModel->findUidDirection(RoomJson::intMember(msg, "uid"), eDir)) {
        m_pWidgets->showReadyMark(eDir, true);
        if (eDir == DIR_MYSELF) m_pWidgets->showReadyButton(false);
    }
    RoomSounds::play(RoomSounds::kReady);
}

// Prepares for the next round without touching the tiles: clearTable runs later, when the round
// starts. The message is not read, which lets onPlayRewind pass a null value.
void GameRoomLayer::onServerGameReady(Json::Value&)
{
    m_pWidgets->clockCancel();
    m_pWidgets->showReadyButton(true);
    m_bTableToClear = true;
}

void GameRoomLayer::clearTable()
{
    // Taken down first, so the next game start does not clear the table again unless another ready
    // message came in between.
    m_bTableToClear = false;
    m_pWidgets->hideLastDiscard();
    m_pModel->setPlayerPositionWhenGameReady();
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) {
        m_pWidgets->showTingFlag(eDir, false);
        m_pWidgets->showBankerFlag(eDir, false);
        m_pWidgets->hideHuTips(eDir);
        m_pModel->manager(eDir)->onGameBegin();
    }
}

// Invite, same-IP reminder, leaving, clock text

void GameRoomLayer::onSettingBtnClick(engine::Ref*, TouchEventType eType)
{
    // Also in a replay: sound and music stay adjustable.
    if (!isEnded(eType)) return;
    playButtonClickSound();
    GameSettingLayer* pSetting = GameSettingLayer::create();
    if (pSetting == nullptr) return;
    // A replay's room may be the player's unfinished game: no dismissal from here.
    if (!m_pModel->m_bReplay) pSetting->setCanDismissRoom(m_pModel->m_nRoomID);
    pSetting->showDialog(this);
}

void GameRoomLayer::onPortraitBtnClick(PLAYER_DIR eDir, TouchEventType eType)
{
    PlayerInfo* pPlayer = m_pModel->player(eDir);
    // A seat nobody has taken yet has no player, and its portrait then does nothing. There is no
    // replay check: the card can be opened there too.
    if (!isEnded(eType) || pPlayer == nullptr) return;
    playButtonClickSound();
    if (GamePlayerInfoLayer* pCard = GamePlayerInfoLayer::create(pPlayer)) pCard->showDialog(this);
}

void GameRoomLayer::onInviteBtnClick(engine::Ref*, TouchEventType eType)
{
    if (!isEnded(eType) || m_pModel->m_bReplay) return;
    playButtonClickSound();
    char szText[kInviteTextBytes] = "";
    // The formats share one argument order, the room number and then m_nBoardChoose, so a new
    // invitation text has to follow it. A result longer than the buffer is cut.
    if (const char* pFormat = inviteText(m_pModel->m_nGameType))
        std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(pFormat).c_str(),
                      m_pModel->m_nRoomID, m_pModel->m_nBoardChoose);
    const std::string strLink =
        StringUtility::GB2312ToUtf8(GameConfig::getInstance()->getHttpDownload().c_str());
    const std::string strTitle = StringUtility::GB2312ToUtf8(RoomTexts::kInviteTitle);
    // The answer may come after the room has gone: it is held until then.
    engine::RefPtr<GameRoomLayer> pSelf(this);
    WxSocial::getInstance()->shareRoom(
        strLink.c_str(), strTitle.c_str(), szText,
        [pSelf](int nResult, const char*) { pSelf->onInviteCB(nResult); });
}

void GameRoomLayer::onInviteCB(int nResult)
{
    // Left meanwhile, the room has no screen to tell.
    if (!isRunning()) return;
    // Result 0 counts as sent and everything else as cancelled. The toast waits half a second
    // after the answer before it appears.
    scheduleOnce(
        [this, nResult](float) {
            if (nResult != 0)
                toast(StringUtility::GB2312ToUtf8(RoomTexts::kInviteCancelled).c_str(),
                      TOAST_ERROR);
            else
                toast(StringUtility::GB2312ToUtf8(RoomTexts::kInviteSent).c_str(), TOAST_INFO);
        },
        kInviteToastDelay, kInviteKey);
}

void GameRoomLayer::onServerSameIpRemind(Json::Value& msg)
{
    char szText[512];
    // The name and the address come from the server with no fixed length; the buffer bounds them,
    // and the name is shortened first.
    std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(RoomTexts::kSameIp).c_str(),
                  TextCut::name(RoomJson::stringMember(msg, "remind_name")).c_str(),
                  RoomJson::stringMember(msg, "remind_ip").c_str());
    toast(szText, TOAST_WARNING);
}

// Swaps the table for the hall after a short delay and shows strNotice there if it is not empty.
// While a win is on display it only notes the wish to leave, and onShowDialogDone calls it again
// once the dialogs are through.
void GameRoomLayer::backToHall(const std::string& strNotice)
{
    if (m_pResults->isShowingWin()) {
        // Leaving cuts a win's pause short; its result and what follows it are seen first.
        m_strLeaveNotice = strNotice;
        // The flag and the notice are stored before the win is skipped, because the dialogs that
        // follow end in onShowDialogDone, which reads both.
        m_pModel->m_bBackToHallPending = true;
        m_pResults->skipWinOnTable();
        return;
    }
    // The delay lets the caller finish while the table still stands. The quit dialog of a replay
    // needs this: its button calls backToHall and closes its own dialog afterwards.
    scheduleOnce(
        [this, strNotice](float) {
            engine::Layer* pHall = hallCreator() ? hallCreator()() : nullptr;
            // The table stays on screen if there is no hall or the swap fails, so the player is
            // not left with an empty scene.
            if (pHall == nullptr || !GameScreenSwitch::swapInRunningScene(this, pHall)) {
                TLOG_ERROR("no hall to return to; the table stays");
                return;
            }
            // A replaced creator may return a plain layer. Such a hall gets neither the records
            // list nor the notice, since both need a GameBaseLayer.
            auto* pScreen = dynamic_cast<GameBaseLayer*>(pHall);
            if (pScreen != nullptr && m_pModel->m_bReplay) reopenRecords(*pScreen);
            if (pScreen == nullptr || strNotice.empty()) return;
            pScreen->showAlarmDialog(strNotice.c_str(),
                                     [](engine::Ref* pSender, TouchEventType eType) {
                                         if (!isEnded(eType)) return;
                                         playButtonClickSound();
                                         GameRoomResults::closeDialogOf(pSender);
                                     });
        },
        kBackToHallDelay, kBackToHallKey);
}

void GameRoomLayer::onServerBackToHall()
{
    // The room's end is in (a refusal of an enter that crossed it): the table already leaves
    // after the dialogs that end shows.
    if (m_pModel->m_bBackToHallPending) return;
    backToHall();
}

void GameRoomLayer::reopenRecords(GameBaseLayer& hall)
{
    // A replay is opened from the records list: its end goes back there.
    if (GameRecorderListLayer* pList = GameRecorderListLayer::create()) pList->showDialog(&hall);
}

void GameRoomLayer::timeTick(float)
{
    // One blinking colon for the whole process.
    static bool s_bBlank = true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char szText[16];
    // Consecutive calls alternate between the two formats: at five past nine the text goes from
    // "09 05" to "09:05" and back, a blink with a period of two seconds.
    std::strftime(szText, sizeof(szText), s_bBlank ? "%H %M" : "%H:%M", &local);
    s_bBlank = !s_bBlank;
    m_pWidgets->setTimeText(szText);
}

void GameRoomLayer::OnTimeUP() { toast("time is up", TOAST_INFO); }

// Dialogs

void GameRoomLayer::onShowDialog(GameBaseDialogLayer* dialog)
{
    ++m_nDialogs;
    m_pModel->localHand().setShowingDialog(true);
    // The base class may call onShowDialogDone while it queues this dialog. The flag keeps that
    // call from being counted as a close. With one dialog the count goes from 0 to 1 and stays
    // there until the dialog really closes; with two it takes two closes to reach 0.
    m_bQueueingDialog = true;
    GameBaseLayer::onShowDialog(dialog);
    m_bQueueingDialog = false;
}

void GameRoomLayer::onShowDialogDone()
{
    // Called by the base to show the first queued dialog, and by each dialog as it closes;
    // the hand is free again only when no dialog is left.
    if (!m_bQueueingDialog && m_nDialogs > 0) --m_nDialogs;
    m_pModel->localHand().setShowingDialog(m_nDialogs > 0);
    GameBaseLayer::onShowDialogDone();
    // Carries out a leave that had to wait. The notice is the one stored by backToHall, and it is
    // empty when leaveAfterDialogs set the flag.
    if (m_pModel->m_bBackToHallPending && !isShowingDialog()) backToHall(m_strLeaveNotice);
}

// With a dialog open only the flag is set, and the close of the last dialog does the rest in
// onShowDialogDone; otherwise the table leaves at once.
void GameRoomLayer::leaveAfterDialogs()
{
    if (isShowingDialog())
        m_pModel->m_bBackToHallPending = true;
    else
        backToHall();
}

// Replay

void GameRoomLayer::setReplayMode()
{
    // Many handlers test this flag to hold back requests, recording and connection notices, so it
    // is raised before the rest of the table is switched over.
    m_pModel->m_bReplay = true;
    m_pWidgets->setReplay();
    m_pWidgets->getBoard()->setPlayRecorder();
    // A replay is not live: its signal strength would only read as a lost connection.
    m_pWidgets->getSignal()->setVisible(false);
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        m_pModel->manager(eDir)->setPlayRecord();
    // The review needs the concrete type of the local hand. Without it m_pReview stays null, which
    // is why its callers test it.
    if (auto* pMine = dynamic_cast<MidMahjongManager*>(m_pModel->manager(DIR_MYSELF)))
        m_pReview = std::make_unique<ReplayReview>(*this, *pMine, m_pModel->loginPlayer().uid);
}

// The room is first created like a live table and then switched to the record, so init() runs
// before replay mode is known. Null comes back when the layer cannot be made.
GameRoomLayer* GameRoomLayer::createReplay(int nRoomId, int nRound)
{
    GameRoomLayer* pRoom = GameLayerCreator<GameRoomLayer>::createLayer();
    if (pRoom != nullptr) pRoom->setPlayID(nRoomId, nRound);
    return pRoom;
}

void GameRoomLayer::setPlayID(int nRoomId, int nRound)
{
    setReplayMode();
    // The record drives this table; live messages of the server are not for it.
    registerWithConnection(false);
    m_pPlayer = GamePlayer::create();
    // Without a player the table remains in replay mode and off the connection, so it shows no
    // moves.
    if (m_pPlayer == nullptr) {
        TLOG_ERROR("no replay player; the record %d_%d cannot be played", nRoomId, nRound);
        return;
    }
    m_pPlayer->setPosition(kPlayerPosition);
    addChild(m_pPlayer);
    // The record and the listener are set before start(), because the player then drives this room
    // through onPlay.
    m_pPlayer->setPlayCode(nRoomId, nRound);
    m_pPlayer->registerPlay(this);
    m_pPlayer->start();
    m_pWidgets->showInviteButton(false);
    m_pWidgets->showReadyButton(false);
}

void GameRoomLayer::onPlay(Json::Value& message)
{
    // The handlers may alter the message they are given, so the review gets a copy taken
    // beforehand.
    const Json::Value played = message;
    onNewMessageReceive(message);
    if (m_pReview) m_pReview->onPlayed(played);
}

// A record played to its end leaves by itself once the dialogs are closed. One stopped earlier
// asks first, and the answer "no" just closes the question.
void GameRoomLayer::onPlayDone(bool finished)
{
    if (finished) {
        leaveAfterDialogs();
        return;
    }
    // Builds the handler for either button. The choice is captured by value because the handler
    // runs long after this method has returned.
    auto answer = [this](bool bLeave) {
        return [this, bLeave](engine::Ref* pSender, TouchEventType eType) {
            if (!isEnded(eType)) return;
            playButtonClickSound();
            if (bLeave) backToHall();
            GameRoomResults::closeDialogOf(pSender);
        };
    };
    showConfirmDialog(StringUtility::GB2312ToUtf8(ReplayTexts::kQuitReplay).c_str(), answer(true),
                      answer(false));
}

// Brings the table back to the state before the first message, so the record can be played again
// from the start.
void GameRoomLayer::onPlayRewind()
{
    if (m_pReview) m_pReview->onRewind();
    m_pWidgets->hideBoard();
    m_pWidgets->hideLastDiscard();
    Json::Value none;
    // Shows the ready button and asks for a clearing at the next game start. The two calls after
    // it do that clearing at once and hide the button again, as a replay has no use for it.
    onServerGameReady(none);
    clearTable();
    m_pWidgets->showReadyButton(false);
}

// IOpearte

void GameRoomLayer::sendInRoom(int nCmd, const char* pKey, int nValue)
{
    if (m_pModel->m_bReplay) return; // a replay only shows what was sent then
    Json::Value request =
        RoomRequests::makeInRoom(nCmd, m_pModel->loginPlayer().uid, m_pModel->m_nRoomID);
    if (pKey != nullptr) request[pKey] = nValue;
    RoomRequests::send(request);
}

void GameRoomLayer::onSelectPengOperation() { sendInRoom(TcpCmd::REQ_PENG); }

void GameRoomLayer::onSelectZiMoHuOperation(int code)
{
    // Remembers the winning tile in the model; the request itself does not carry it.
    m_pModel->m_nCurMj = code;
    sendInRoom(TcpCmd::REQ_ZI_MO_HU);
}

void GameRoomLayer::onSelectFangPaoHuOperation() { sendInRoom(TcpCmd::REQ_FANG_PAO_HU); }

void GameRoomLayer::onSelectQiangGangHuOperation(int)
{
    // The same command serves both answers: "opt" 1 takes the win here, and 0 in
    // onSelectPassOperation lets it go.
    sendInRoom(TcpCmd::REQ_QIANG_GANG_HU, "opt", 1);
}

void GameRoomLayer::onSelectLiangOperation(std::vector<LiangDaoSelection>& choices)
{
    // Nothing is sent from here; the hand takes over with the choices it is given.
    m_pModel->localHand().playerSelectLiang(&choices);
}

void GameRoomLayer::onSelectFangGangOperation() { sendInRoom(TcpCmd::REQ_FANG_GANG); }

void GameRoomLayer::onSelectMingGangOperation(int code)
{
    // Code 0 names no tile, so the one already current in the model is used, both for the request
    // and from then on.
    if (code != 0) m_pModel->m_nCurMj = code;
    sendInRoom(TcpCmd::REQ_MING_GANG, "ming_gang_mj", m_pModel->m_nCurMj);
}

void GameRoomLayer::onSelectAnGangOperation(std::vector<int>& codes)
{
    // One possible tile needs no question and is sent at once. With several the hand lets the
    // player pick, and an empty list is passed to it as well.
    if (codes.size() != 1) {
        m_pModel->localHand().playerSelectAnGang(codes);
        return;
    }
    sendInRoom(TcpCmd::REQ_AN_GANG, "anggang_mj", codes.front());
}

// The options are bits and several may be set, so the order of the tests decides. A declined gang
// robbery comes first because it has a request of its own; then the pass after a draw, and last
// the pass on another seat's discard.
void GameRoomLayer::onSelectPassOperation(int options)
{
    // Only a pass on the own draw leaves a discard to make; one on another seat's tile does not.
    if (options & OperateBoard::OPT_QIANG_GANG_HU) {
        m_pModel->localHand().stopPlayOut();
        sendInRoom(TcpCmd::REQ_QIANG_GANG_HU, "opt", 0);
    } else if (options & OperateBoard::OPT_AFTER_DRAW) {
        // The drawn tile is still in hand, so the player must be able to discard as soon as the
        // pass is made.
        m_pModel->localHand().setCanPlayOut();
        sendInRoom(TcpCmd::REQ_PASS_AFTER_GET_MJ);
    } else {
        m_pModel->localHand().stopPlayOut();
        sendInRoom(TcpCmd::REQ_PASS);
    }
}

// With nothing to choose after a draw, the discard is opened as it is after a pass, but no request
// is sent.
void GameRoomLayer::onNoOperation() { m_pModel->localHand().setCanPlayOut(); }
