/*
 * Runs the game table between the server connection and the player. init builds the widgets, the
 * seats, the model and the play flow, and then registers the layer for messages. Each message
 * enters at onNewMessageReceive, which finds a route by its cmd code, lets this layer or the play
 * flow handle it and then records it if due. Choices go the other way: button clicks and the
 * onSelect methods become requests, most of them sent by sendInRoom with the login player's uid
 * and the model's room id. Both directions share GameRoomModel, whose replay flag stops the
 * recording, the ready and invite clicks and the connection toasts.
 */
#include "Layer/GameRoomLayer.h"

#include "GameApp.h"
#include "GameAudioEngine.h"
#include "GameConfig.h"
#include "GameNode/Clock.h"
#include "GameNode/OperateBoard.h"
#include "GameNode/Signal.h"
#include "Layer/ButtonSound.h"
#include "Layer/GameBaseDialogLayer.h"
#include "Layer/GameRoomJson.h"
#include "Layer/GameRoomRequests.h"
#include "Layer/GameRoomSeatManagers.h"
#include "Layer/GameRoomSounds.h"
#include "Layer/GameRoomTexts.h"
#include "Layer/GameScreenSwitch.h"
#include "Tcp/TcpClient.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "WxSocial.h"
#include "tessaly/BuildSettings.h"

#include "engine/ui/Button.h"

#include <json/writer.h>

#include <cstdio>
#include <ctime>

namespace {

using TouchEventType = engine::ui::Widget::TouchEventType;

// The codes from 1000 to 1017 go out in requests. 2002 is an incoming code, used here to relabel
// the stored player list in onServerRebind.
constexpr int kCmdLogin = 1000;
constexpr int kCmdEnterRoom = 1002;
constexpr int kCmdAnGang = 1003;
constexpr int kCmdMingGang = 1004;
constexpr int kCmdZiMoHu = 1005;
constexpr int kCmdPeng = 1008;
constexpr int kCmdFangGang = 1009;
constexpr int kCmdFangPaoHu = 1010;
constexpr int kCmdPass = 1011;
constexpr int kCmdVote = 1013;
constexpr int kCmdReady = 1014;
constexpr int kCmdQiangGangHu = 1015;
constexpr int kCmdPassAfterDraw = 1017;
constexpr int kRoomBroadcast = 2002;

constexpr const char* kTimeTickKey = "timeTick";
constexpr const char* kBackToHallKey = "backToHall";
constexpr const char* kInviteKey = "onInviteCB";
constexpr float kBackToHallDelay = 0.1f;
constexpr float kInviteToastDelay = 0.5f;
constexpr std::size_t kInviteTextBytes = 512;

GameRoomLayer::HallCreator& hallCreator()
{
    // Stays empty until setHallCreator is called; backToHall checks for that before calling it.
    static GameRoomLayer::HallCreator s_creator;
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

// Each text is a printf format filled with the room id and the board choice, in that order. An
// unknown game type gives null, and the invite then goes out with an empty text.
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
    // Null marks a code that is known but not handled here. The handler is a plain function
    // pointer, so the lambdas in the table must capture nothing and get the room as an argument.
    void (*handler)(GameRoomLayer& room, Json::Value& msg);
    bool bRecord;
};

// A listed code without a handler still returns its route, which differs from null: 2018 is found
// and therefore not recorded, while a code absent from the table returns null and is recorded.
const GameRoomLayer::Route* GameRoomLayer::findRoute(int nCmd)
{
    using R = GameRoomLayer;
    // Codes of the round end, dissolution, chat and voice are handled by their own screens;
    // until those are part of the table they pass unhandled and unrecorded.
    static const Route s_routes[] = {
        {2, [](R& r, Json::Value& m) { r.m_pWidgets->getSignal()->OnBeatback(m); }, false},
        {2000, [](R& r, Json::Value& m) { r.onServerCheckIn(m); }, true},
        {2001, [](R& r, Json::Value& m) { r.onServerEnterRoomUc(m); }, true},
        {2002, [](R& r, Json::Value& m) { r.onServerRoomBC(m); }, true},
        {2003, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerGameStart(m); }, true},
        {2004, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerGetOneMj(m); }, true},
        {2005, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOutOneMj(m); }, true},
        {2006, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckAfterGetMj(m); },
         true},
        {2007, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckOthersPutoutMj(m); },
         true},
        {2008, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckAfterPeng(m); }, true},
        {2009, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerAnGang(m); }, true},
        {2010, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerMingGang(m); }, true},
        {2011, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerZiMoHu(m); }, true},
        {2012, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerLiangDao(m); }, true},
        {2013, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerPeng(m); }, true},
        {2014, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerFangGang(m); }, true},
        {2015, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerFangPaoHu(m); }, true},
        {2016, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerPass(m); }, true},
        {2017, [](R& r, Json::Value& m) { r.onServerRebind(m); }, true},
        {2018, nullptr, false},
        {2019, nullptr, false},
        {2020, nullptr, false},
        {2021, [](R& r, Json::Value& m) { r.onServerPlayerReadyBC(m); }, false},
        {2022, nullptr, false},
        {2023, [](R& r, Json::Value& m) { r.onServerGameReady(m); }, true},
        {2024, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerOperateCheckQiangGangHu(m); },
         true},
        {2025, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerQiangGangHu(m); }, true},
        {2026, [](R& r, Json::Value&) { r.backToHall(); }, true},
        {2027, nullptr, false},
        {2028, nullptr, false},
        {2029, [](R& r, Json::Value& m) { r.onServerSameIpRemind(m); }, false},
        {2030, nullptr, false},
        {2031, [](R& r, Json::Value& m) { r.m_pPlayFlow->onServerHuTips(m); }, true},
    };
    for (const Route& route : s_routes)
        if (route.nCmd == nCmd) return &route;
    return nullptr;
}

void GameRoomLayer::setHallCreator(HallCreator creator) { hallCreator() = std::move(creator); }

GameRoomLayer::~GameRoomLayer() = default;

bool GameRoomLayer::init()
{
    if (!GameBaseLayer::init()) return false;
    m_pWidgets = GameRoomWidgets::create(this);
    if (m_pWidgets == nullptr || !createSeatsAndModel()) return false;
    attachButtons();
    // Registered only after the widgets, model and play flow exist, because the handlers use all
    // three without null checks.
    registerWithConnection(true);
    // Fills the clock at once; the scheduled tick would leave it unset for the first second.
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
    // The move leaves seats unusable, so placing the managers and setting the room id come before
    // it. The play flow is built on the model and has to follow it.
    m_pModel = std::make_unique<GameRoomModel>(*m_pWidgets, *pLogin, std::move(seats));
    m_pPlayFlow = std::make_unique<GameRoomPlayFlow>(*m_pModel);
    m_pWidgets->setDissolutionVoteHandler(
        [this](const std::string& strText) { showDissolutionVote(strText); });
    return true;
}

void GameRoomLayer::attachButtons()
{
    GameRoomWidgets& w = *m_pWidgets;
    w.getReadyButton()->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onReadyBtnClick(pSender, eType); });
    w.getInviteButton()->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onInviteBtnClick(pSender, eType); });
}

// Without an app or a client this does nothing. Registering and removing both cover the two roles
// of the layer, message listener and connection event receiver, so neither may be changed alone.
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
    // Leaves the connection first, so that no message or connection event is delivered to a table
    // that is off the screen.
    registerWithConnection(false);
    unschedule(kTimeTickKey);
    GameBaseLayer::onExit();
}

// Dispatch

bool GameRoomLayer::onNewMessageReceive(Json::Value& msg)
{
    const int nCmd = RoomJson::intMember(msg, "cmd");
    const Route* pRoute = findRoute(nCmd);
    if (pRoute != nullptr && pRoute->handler != nullptr) pRoute->handler(*this, msg);
    // Written after the handler, so the record holds the message as the handler left it. For
    // example 2003 is handled and recorded, 2021 handled but not recorded, and a code without a
    // route is recorded unhandled. During a replay nothing is added.
    if ((pRoute == nullptr || pRoute->bRecord) && !m_pModel->m_bReplay)
        m_pModel->m_recorder->recordOneStep(Json::StyledWriter().write(msg));
    return true;
}

// Entry, player lists, check-in

void GameRoomLayer::onServerEnterRoomUc(Json::Value& msg)
{
    // This answer names the local seat directly; the broadcast and the rebind have it looked up in
    // their player list.
    m_pModel->setRoomAndSeatID(RoomJson::intMember(msg, "roomid"),
                               RoomJson::intMember(msg, "seatid"));
}

void GameRoomLayer::onServerRoomBC(Json::Value& msg)
{
    GameRoomModel& model = *m_pModel;
    // The seat is the one listed beside the login player's uid: for uid 7 and an entry with uid 7
    // and seatid 2 it is 2, and it is -1 when no entry matches.
    model.setRoomAndSeatID(RoomJson::intMember(msg, "roomid"),
                           localSeatOf(msg, model.loginPlayer().uid));
    model.m_bNoRoomBroadcast = false;
    model.m_initRecordJson = msg;
    model.onHandlePlayers(msg);
}

void GameRoomLayer::onServerRebind(Json::Value& msg)
{
    GameRoomModel& model = *m_pModel;
    model.setRoomAndSeatID(RoomJson::intMember(msg, "roomid"),
                           localSeatOf(msg, model.loginPlayer().uid));
    // The next round's record starts with the players as a broadcast would list them.
    model.m_initRecordJson = msg;
    // Changes the stored copy only. The message itself keeps 2017, and that is the code the
    // recorder gets after this handler.
    model.m_initRecordJson["cmd"] = kRoomBroadcast;
    model.onHandlePlayers(msg);
}

void GameRoomLayer::onServerCheckIn(Json::Value& msg)
{
    const int nRoomId = RoomJson::intMember(msg, "roomid");
    // Both 0 and -1 mean there is no room to enter, so the table gives way to the hall and no
    // request is sent.
    if (nRoomId == 0 || nRoomId == -1) {
        TLOG_ERROR("#########  onServerCheckIn room id is invalid");
        backToHall();
        return;
    }
    // Takes the room id from the message instead of going through sendInRoom, which would put in
    // the id the model holds at this moment.
    Json::Value request =
        RoomRequests::makeInRoom(kCmdEnterRoom, m_pModel->loginPlayer().uid, nRoomId);
    request["skey"] = tessaly::kGameSkey;
    request["zoonid"] = 1;
    RoomRequests::send(request);
    // Prepares the table much as onServerGameReady does, except that the ready button is hidden
    // here and shown there.
    m_pWidgets->clockCancel();
    m_pWidgets->showReadyButton(false);
    m_pModel->setPlayerPositionWhenGameReady();
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        m_pModel->manager(eDir)->onGameBegin();
}

void GameRoomLayer::onTcpClosed()
{
    // A lost connection means nothing to a replay or to a table already on its way out, so neither
    // shows a toast.
    if (m_pModel->m_bReplay || m_pModel->m_bBackToHallPending) return;
    toast(StringUtility::GB2312ToUtf8(RoomTexts::kConnectionLost).c_str(), TOAST_ERROR);
}

void GameRoomLayer::onTcpConnected()
{
    if (m_pModel->m_bReplay || m_pModel->m_bBackToHallPending) return;
    toast(StringUtility::GB2312ToUtf8(RoomTexts::kConnectionBack).c_str(), TOAST_INFO);
    // The new connection needs a login of its own; this sends it with the uid the model already
    // has.
    RoomRequests::send(RoomRequests::make(kCmdLogin, m_pModel->loginPlayer().uid));
}

// Readiness

void GameRoomLayer::onReadyBtnClick(engine::Ref*, TouchEventType eType)
{
    // Touch handlers are called for every phase of a touch; acting on the end alone sends one
    // request per click. In a replay the button sends nothing.
    if (!isEnded(eType) || m_pModel->m_bReplay) return;
    playButtonClickSound();
    sendInRoom(kCmdReady);
}

void GameRoomLayer::onServerPlayerReadyBC(Json::Value& msg)
{
    // A message that fails the room check is dropped whole, with neither a mark nor a sound.
    if (!m_pModel->checkRoomID(__func__, msg)) return;
    PLAYER_DIR eDir = DIR_MYSELF;
    if (m_pModel->findUidDirection(RoomJson::intMember(msg, "uid"), eDir)) {
        m_pWidgets->showReadyMark(eDir, true);
        // The button goes away when the server confirms the player, not at the click, so it stays
        // usable until the answer arrives.
        if (eDir == DIR_MYSELF) m_pWidgets->showReadyButton(false);
    }
    RoomSounds::play(RoomSounds::kReady);
}

// Clears what the last round left on each seat, the flags, the tips and the hand, and offers the
// ready button again. The message itself is not read.
void GameRoomLayer::onServerGameReady(Json::Value&)
{
    m_pWidgets->clockCancel();
    m_pWidgets->showReadyButton(true);
    m_pModel->setPlayerPositionWhenGameReady();
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) {
        m_pWidgets->showTingFlag(eDir, false);
        m_pWidgets->showBankerFlag(eDir, false);
        m_pWidgets->hideHuTips(eDir);
        m_pModel->manager(eDir)->onGameBegin();
    }
}

// Invite, same-IP reminder, leaving, clock text

void GameRoomLayer::onInviteBtnClick(engine::Ref*, TouchEventType eType)
{
    if (!isEnded(eType) || m_pModel->m_bReplay) return;
    playButtonClickSound();
    // Starts as an empty string because nothing is written for an unknown game type. A longer text
    // is cut at 511 bytes.
    char szText[kInviteTextBytes] = "";
    if (const char* pFormat = inviteText(m_pModel->m_nGameType))
        std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(pFormat).c_str(),
                      m_pModel->m_nRoomID, m_pModel->m_nBoardChoose);
    const std::string strLink =
        StringUtility::GB2312ToUtf8(GameConfig::getInstance()->getHttpDownload().c_str());
    const std::string strTitle = StringUtility::GB2312ToUtf8(RoomTexts::kInviteTitle);
    WxSocial::getInstance()->shareRoom(strLink.c_str(), strTitle.c_str(), szText,
                                       [this](int nResult, const char*) { onInviteCB(nResult); });
}

// 0 counts as sent, any other result as cancelled. The toast waits half a second on this layer's
// own scheduler instead of appearing inside the callback.
void GameRoomLayer::onInviteCB(int nResult)
{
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
    // The format takes the name and then the address, both as strings. The converted temporaries
    // live until the call ends, so their c_str pointers hold for its whole length.
    std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(RoomTexts::kSameIp).c_str(),
                  RoomJson::stringMember(msg, "remind_name").c_str(),
                  RoomJson::stringMember(msg, "remind_ip").c_str());
    toast(szText, TOAST_WARNING);
}

void GameRoomLayer::backToHall()
{
    // The swap waits 0.1 seconds because this can run inside a message handler:
    // onNewMessageReceive still reads the model after the handler returns, and an immediate swap
    // could take the table away under it.
    scheduleOnce(
        [this](float) {
            engine::Layer* pHall = hallCreator() ? hallCreator()() : nullptr;
            // The hall is made only when the timer fires. With no creator, no layer or a failed
            // swap the table stays on screen and the failure is logged.
            if (pHall == nullptr || !GameScreenSwitch::swapInRunningScene(this, pHall))
                TLOG_ERROR("no hall to return to; the table stays");
        },
        kBackToHallDelay, kBackToHallKey);
}

void GameRoomLayer::timeTick(float)
{
    // One blinking colon for the whole process.
    static bool s_bBlank = true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char szText[16];
    // The separator alternates with each call: at five past two in the afternoon the text is "14
    // 05", then "14:05" a second later. Either form is 5 characters and fits the 16 bytes.
    std::strftime(szText, sizeof(szText), s_bBlank ? "%H %M" : "%H:%M", &local);
    s_bBlank = !s_bBlank;
    m_pWidgets->setTimeText(szText);
}

void GameRoomLayer::OnTimeUP() { toast("time is up", TOAST_INFO); }

// Dialogs

void GameRoomLayer::onShowDialog(GameBaseDialogLayer* dialog)
{
    // Tells the local hand that a dialog is open; onShowDialogDone takes it back, so the two calls
    // must stay paired.
    m_pModel->localHand().setShowingDialog(true);
    GameBaseLayer::onShowDialog(dialog);
}

void GameRoomLayer::onShowDialogDone()
{
    m_pModel->localHand().setShowingDialog(false);
    GameBaseLayer::onShowDialogDone();
}

void GameRoomLayer::showDissolutionVote(const std::string& strText)
{
    playButtonClickSound();
    // Makes one touch handler per answer, with the answer captured by value: vote(1) agrees and
    // vote(0) refuses, each sent as "confirm".
    auto vote = [this](int nConfirm) {
        return [this, nConfirm](engine::Ref* pSender, TouchEventType eType) {
            if (!isEnded(eType)) return;
            playButtonClickSound();
            sendInRoom(kCmdVote, "confirm", nConfirm);
            // The buttons sit inside the dialog: close the dialog that holds the pressed one.
            for (engine::Node* pNode = dynamic_cast<engine::Node*>(pSender); pNode != nullptr;
                 pNode = pNode->getParent()) {
                if (dynamic_cast<GameBaseDialogLayer*>(pNode) == nullptr) continue;
                // Removing the dialog may destroy it along with the button and this handler, so
                // the vote is sent before and the loop returns at once instead of asking pNode for
                // its parent.
                pNode->removeFromParent();
                return;
            }
        };
    };
    showConfirmDialog(strText.c_str(), vote(1), vote(0));
}

// Replay

void GameRoomLayer::setReplayMode()
{
    // From here on the recorder is skipped, so playing a record back does not write a new one.
    m_pModel->m_bReplay = true;
    m_pWidgets->getBoard()->setPlayRecorder();
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        m_pModel->manager(eDir)->setPlayRecord();
}

// IOpearte

void GameRoomLayer::sendInRoom(int nCmd, const char* pKey, int nValue)
{
    Json::Value request =
        RoomRequests::makeInRoom(nCmd, m_pModel->loginPlayer().uid, m_pModel->m_nRoomID);
    // The extra field is optional: without a key nValue is ignored and the request has just what
    // makeInRoom puts in.
    if (pKey != nullptr) request[pKey] = nValue;
    RoomRequests::send(request);
}

void GameRoomLayer::onSelectPengOperation() { sendInRoom(kCmdPeng); }

void GameRoomLayer::onSelectZiMoHuOperation(int code)
{
    // The code is kept in the model, since the request below does not carry it.
    m_pModel->m_nCurMj = code;
    sendInRoom(kCmdZiMoHu);
}

void GameRoomLayer::onSelectFangPaoHuOperation() { sendInRoom(kCmdFangPaoHu); }

// Accepting sends opt 1; refusing the same offer goes through onSelectPassOperation, which sends
// opt 0 under the same command.
void GameRoomLayer::onSelectQiangGangHuOperation(int) { sendInRoom(kCmdQiangGangHu, "opt", 1); }

void GameRoomLayer::onSelectLiangOperation(std::vector<LiangDaoSelection>& choices)
{
    // Sends nothing yet: the choices are handed to the local hand.
    m_pModel->localHand().playerSelectLiang(&choices);
}

void GameRoomLayer::onSelectFangGangOperation() { sendInRoom(kCmdFangGang); }

void GameRoomLayer::onSelectMingGangOperation(int code)
{
    // 0 stands for no code given, and the model's current one is used: with 21 stored, code 0
    // sends 21, while code 25 stores 25 and sends that.
    if (code != 0) m_pModel->m_nCurMj = code;
    sendInRoom(kCmdMingGang, "ming_gang_mj", m_pModel->m_nCurMj);
}

void GameRoomLayer::onSelectAnGangOperation(std::vector<int>& codes)
{
    // A single candidate is sent at once. With several the local hand takes over the choice, and
    // an empty list goes there too, so front() below has an element to read.
    if (codes.size() != 1) {
        m_pModel->localHand().playerSelectAnGang(codes);
        return;
    }
    sendInRoom(kCmdAnGang, "anggang_mj", codes.front());
}

void GameRoomLayer::onSelectPassOperation(int options)
{
    // options is a set of bits tested in order, so the first match decides which command goes out.
    // With both flags set, only the refusal with opt 0 is sent and the hand is not unlocked.
    if (options & OperateBoard::OPT_QIANG_GANG_HU) {
        sendInRoom(kCmdQiangGangHu, "opt", 0);
    } else if (options & OperateBoard::OPT_AFTER_DRAW) {
        // Passing after a draw leaves the player to put out a tile, so the hand is unlocked before
        // the request goes out.
        m_pModel->localHand().setCanPlayOut();
        sendInRoom(kCmdPassAfterDraw);
    } else {
        sendInRoom(kCmdPass);
    }
}

// With nothing to choose, the hand is unlocked directly and the server gets no pass request.
void GameRoomLayer::onNoOperation() { m_pModel->localHand().setCanPlayOut(); }
