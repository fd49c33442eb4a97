/*
 * Plays a game without a person, from the login screen to the final standings and, if asked,
 * through a replay. A scheduler callback runs update() each frame: it finds the screen now
 * showing, reports a change of screen and gives the frame to that screen's handler, which looks
 * for widgets and taps them. A live table is left to AutoplayTable, whose events come back through
 * the onTable methods. Taps from both restart one frame countdown and one stall clock. A run ends
 * through finish(), fail() or holdStill(), which set the flag that stops update().
 */
#include "Autoplay/Autoplayer.h"

#include "Autoplay/AutoplayTouch.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Front/CreateRoomLayer.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Front/GameLoginLayer.h"
#include "Layer/Front/JoinRoomLayer.h"
#include "Layer/Hall/GameRecorderListLayer.h"
#include "Layer/Hall/RecorderNode.h"
#include "Layer/Replay/GamePlayer.h"
#include "Layer/Room/GameRoomLayer.h"
#include "Layer/Room/GameRoomModel.h"
#include "Mahjong/MidMahjongManager.h"

#include "engine/app/Application.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Widget.h"

#include <cstdio>

using AutoplayTouch::findShown;
using AutoplayTouch::isSettled;
using AutoplayTouch::isShown;

namespace {

// Frames between two taps: what a tap starts (a raise, a dialog's entry) has begun by then.
constexpr int kFramesBetweenTaps = 6;
// Wall-clock seconds without a tap or a milestone before the run counts as stuck.
constexpr double kStallSeconds = 60.0;
// A headless run needs no pacing by the clock: each frame advances this much engine time.
constexpr double kHeadlessFrame = 1.0 / 60.0;
// Own discards in the replay before its picture is taken: the table has filled a little.
constexpr std::size_t kReplayDiscardsForPicture = 3;

// Index 0 is the box for 8 rounds, index 1 the one for 16. These are widget names to search for,
// so their odd spelling has to stay.
const char* const kRoundBoxes[] = {"ckb_8ju", "bck_16ju"};
const char* const kRuleBoxes[AutoplaySettings::RULE_COUNT] = {"ckb_basewayplay", "ckb_tessalyplay",
                                                              "ckb_ckb_allchannelplay"};

// The index is a Screen value, so the names must keep the enum's order. They go into the report
// and are also compared with the stop-at setting.
const char* screenName(int nScreen)
{
    static const char* const s_names[] = {"", "login", "hall", "room", "replay"};
    return s_names[nScreen];
}

// Looks at direct children only and takes the first shown one. The cast also matches derived
// classes, so a caller asking for a general type should ask for the special ones first.
template <typename T>
T* layerOf(engine::Node* pParent)
{
    for (engine::Node* pChild : pParent->getChildren())
        if (auto* pLayer = dynamic_cast<T*>(pChild); pLayer != nullptr && isShown(pLayer))
            return pLayer;
    return nullptr;
}

// Searches at any depth, parents before their children, and does not ask whether an entry is
// shown.
void findRecorderNodes(engine::Node* pRoot, std::vector<RecorderNode*>& vecFound)
{
    for (engine::Node* pChild : pRoot->getChildren()) {
        if (auto* pEntry = dynamic_cast<RecorderNode*>(pChild)) vecFound.push_back(pEntry);
        findRecorderNodes(pChild, vecFound);
    }
}

} // namespace

// Null means either that autoplay was not asked for or that an option was wrong; in the second
// case the application has been told to quit with code 2. The caller must keep the object, since
// destroying it ends the callbacks.
std::unique_ptr<Autoplayer> Autoplayer::startIfAsked(engine::Application& app)
{
    AutoplaySettings settings;
    std::string strError;
    if (!AutoplaySettings::read(app.getOptions(), settings, strError)) {
        std::fprintf(stderr, "tessaly: %s (try --help)\n", strError.c_str());
        app.quit(2);
        return nullptr;
    }
    if (!settings.m_bOn) return nullptr;
    return std::make_unique<Autoplayer>(app, settings);
}

Autoplayer::Autoplayer(engine::Application& app, const AutoplaySettings& settings)
    : m_app(app), m_settings(settings), m_shots(settings.m_strScreenshotDir),
      m_lastProgress(std::chrono::steady_clock::now())
{
    m_table.emplace(*this, settings.m_nDissolveFrom);
    engine::Director* pDirector = engine::Director::getInstance();
    // A run that stops on a screen measures it as a player has it: in real time.
    if (engine::Application::isHeadlessRun() && m_settings.m_strStopAt.empty())
        pDirector->setStepping(kHeadlessFrame);
    // The callback holds this object's address, which is also the key that the destructor uses to
    // remove it.
    pDirector->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { update(); });
}

Autoplayer::~Autoplayer()
{
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Autoplayer::update()
{
    if (m_bDone) return;
    const std::chrono::duration<double> idle = std::chrono::steady_clock::now() - m_lastProgress;
    // Tested before the wait for a picture, so a picture that never arrives also ends the run. The
    // 60 in the message is written out and has to change with kStallSeconds.
    if (idle.count() > kStallSeconds)
        return fail(std::string("no progress for 60 s on the ") +
                    (m_eScreen == Screen::None ? "start" : screenName(int(m_eScreen))) + " screen");
    // Done before the early returns below, so a toast that comes and goes during a picture or a
    // pause between taps is still reported.
    reportNotices();
    // Nothing changes on screen between asking for a picture and its being taken.
    if (m_shots.busy()) return;
    GameBaseLayer* pLayer = nullptr;
    const Screen eScreen = currentScreen(pLayer);
    if (eScreen != m_eScreen) enter(eScreen);
    // enter() may just have ended the run. After a tap sets the count to 6, six updates stop here
    // and the seventh acts; without a new tap the count sinks below zero and holds nothing back.
    if (m_bDone || m_nWaitFrames-- > 0) return;
    // The casts rely on currentScreen() having paired each screen with the layer type it found.
    switch (eScreen) {
    case Screen::Login:
        return playLogin(static_cast<GameLoginLayer*>(pLayer));
    case Screen::Hall:
        return playHall(static_cast<GameHallLayer*>(pLayer));
    case Screen::Room:
        return m_table->play(static_cast<GameRoomLayer*>(pLayer));
    case Screen::Replay:
        return watchReplay(static_cast<GameRoomLayer*>(pLayer));
    case Screen::None:
        return;
    }
}

// The room is looked for first, so it wins over a hall or login layer shown in the same scene.
// pLayer is left as it was when the answer is None.
Autoplayer::Screen Autoplayer::currentScreen(GameBaseLayer*& pLayer) const
{
    engine::Scene* pScene = engine::Director::getInstance()->getRunningScene();
    if (pScene == nullptr) return Screen::None;
    if (auto* pRoom = layerOf<GameRoomLayer>(pScene)) {
        pLayer = pRoom;
        // A live table and a replay use the same layer class; only a replay has a player.
        return pRoom->getPlayer() != nullptr ? Screen::Replay : Screen::Room;
    }
    if (auto* pHall = layerOf<GameHallLayer>(pScene)) {
        pLayer = pHall;
        return Screen::Hall;
    }
    if (auto* pLogin = layerOf<GameLoginLayer>(pScene)) {
        pLayer = pLogin;
        return Screen::Login;
    }
    return Screen::None;
}

void Autoplayer::enter(Screen eScreen)
{
    const Screen eLeft = m_eScreen;
    m_eScreen = eScreen;
    if (eScreen == Screen::None) return;
    m_report.scene(screenName(int(eScreen)));
    noteProgress();
    // Login is left out here because playLogin() holds it later, once the guest button is ready
    // and the picture taken.
    if (eScreen != Screen::Login && m_settings.m_strStopAt == screenName(int(eScreen)))
        return holdStill();
    // Reaching the hall from a room before the final totals means the table closed early. After
    // them the run is complete, unless a replay is still to be watched from the hall.
    if (eScreen == Screen::Hall && eLeft == Screen::Room && !m_bGameOver)
        leaveTableEarly();
    else if (eScreen == Screen::Hall && m_bGameOver && !m_settings.m_bReplay)
        finish(0);
}

void Autoplayer::leaveTableEarly()
{
    if (!m_settings.m_bAgain) return fail("the table closed before the final standings");
    // A new room of its own: the room joined before may be gone with the table.
    m_settings.m_nJoinRoom = 0;
    m_bRoomAsked = false;
    // The old table's memory would silence the new room: its room number counts as reported, and
    // if round 3 was the last one seen, new rounds 1 to 3 would be dropped.
    m_table.emplace(*this, m_settings.m_nDissolveFrom);
}

void Autoplayer::reportNotices()
{
    for (const std::string& strText :
         m_notices.look(engine::Director::getInstance()->getRunningScene()))
        m_report.notice(strText);
}

void Autoplayer::playLogin(GameLoginLayer* pLogin)
{
    // The guest button shows once the loading bar is full and takes touches while no login runs.
    auto* pGuest = dynamic_cast<engine::ui::Widget*>(findShown(pLogin, "tourist_login_btn"));
    if (pGuest == nullptr || !pGuest->isTouchEnabled() || !isSettled(pGuest) ||
        !m_shots.shows("login"))
        return;
    if (m_settings.m_strStopAt == "login") return holdStill();
    tap(pGuest);
}

void Autoplayer::playHall(GameHallLayer* pHall)
{
    // An open dialog takes the frame even while it is still moving, so the hall's buttons behind
    // it are not tapped.
    if (auto* pCreate = layerOf<CreateRoomLayer>(pHall)) {
        if (isSettled(pCreate) && m_shots.shows("create-dialog")) fillCreateDialog(pCreate);
        return;
    }
    if (auto* pJoin = layerOf<JoinRoomLayer>(pHall)) {
        if (isSettled(pJoin) && m_shots.shows("join-dialog")) fillJoinDialog(pJoin);
        return;
    }
    if (auto* pList = layerOf<GameRecorderListLayer>(pHall)) {
        if (isSettled(pList) && m_shots.shows("records")) playRecordsList(pList);
        return;
    }
    if (auto* pNotice = layerOf<GameBaseDialogLayer>(pHall)) {
        // A notice on the hall (a refused room, a lost table) is acknowledged.
        if (isSettled(pNotice) && m_shots.shows("hall-notice"))
            tap(findShown(pNotice, "Btn_confirm"));
        return;
    }
    // The hall's marquee never stops: its picture is taken as the first tap is due.
    if (!m_shots.shows("hall")) return;
    if (m_bGameOver && m_settings.m_bReplay && !m_bReplayAsked) {
        m_bReplayAsked = true;
        return tap(findShown(pHall, "btn_recorder_list"));
    }
    // The flag is set when the dialog is filled in, not here, so a tap that opened no dialog is
    // repeated after the pause.
    if (!m_bRoomAsked && !m_bGameOver)
        tap(findShown(pHall, m_settings.m_nJoinRoom != 0 ? "btn_joinroom" : "btn_createroom"));
}

void Autoplayer::fillCreateDialog(engine::Node* pDialog)
{
    m_bRoomAsked = true;
    tap(findShown(pDialog, kRoundBoxes[m_settings.m_nRounds == 16 ? 1 : 0]));
    // Rules count from 1, so rule 3 takes index 2; a value outside 1 to RULE_COUNT must not get
    // this far.
    tap(findShown(pDialog, kRuleBoxes[m_settings.m_nRule - 1]));
    tap(findShown(pDialog, "btn_commit_create_room"));
}

void Autoplayer::fillJoinDialog(engine::Node* pDialog)
{
    m_bRoomAsked = true;
    char szDigits[JoinRoomLayer::ROOM_DIGITS + 1];
    // Pads with leading zeros to the full length: with six digits, room 1234 becomes 001234 and
    // the first button tapped is btn_num0.
    std::snprintf(szDigits, sizeof szDigits, "%0*d", JoinRoomLayer::ROOM_DIGITS,
                  m_settings.m_nJoinRoom);
    // The sixth digit sends the request.
    for (const char* p = szDigits; *p != '\0'; ++p)
        tap(findShown(pDialog, std::string("btn_num") + *p));
}

void Autoplayer::playRecordsList(engine::Node* pDialog)
{
    std::vector<RecorderNode*> vecEntries;
    findRecorderNodes(pDialog, vecEntries);
    for (RecorderNode* pEntry : vecEntries)
        if (pEntry->getRound() == 1)
            if (engine::Node* pPlay = findShown(pEntry, "btn_play")) return tap(pPlay);
    // Reached also when round 1 is listed but its play button is not shown.
    fail("the records list holds no replay of round 1");
}

void Autoplayer::watchReplay(GameRoomLayer* pReplay)
{
    GamePlayer* pPlayer = pReplay->getPlayer();
    if (pPlayer->isFinished()) return finish(0);
    // From here on nothing is tapped and no progress is noted, so the replay has to finish within
    // kStallSeconds of the last tap.
    if (m_bReplaySpedUp) {
        auto* pHand = dynamic_cast<MidMahjongManager*>(pReplay->getModel().manager(DIR_MYSELF));
        if (pHand != nullptr && pHand->getPlayOutMjs().size() >= kReplayDiscardsForPicture)
            m_shots.shows("replay");
        return;
    }
    // At the fastest speed: a player in a hurry presses "faster" until it goes no further.
    engine::Node* pFaster = findShown(pPlayer, "btn_faster");
    // A lower level is faster. A missing button also ends the speeding up, and the replay runs on
    // at the speed it has.
    if (pPlayer->getSpeedLevel() <= GamePlayer::FASTEST_LEVEL || pFaster == nullptr)
        m_bReplaySpedUp = true;
    else
        tap(pFaster);
}

void Autoplayer::tap(const engine::Node* pNode)
{
    // Lets callers pass on a failed search. No pause starts and the stall clock runs on, so a
    // widget that never appears ends in fail().
    if (pNode == nullptr) return;
    AutoplayTouch::tap(pNode);
    onTableTapped();
}

void Autoplayer::onTableTapped()
{
    m_nWaitFrames = kFramesBetweenTaps;
    noteProgress();
}

void Autoplayer::onTableRoom(int nRoomId)
{
    m_report.room(nRoomId);
    noteProgress();
}

void Autoplayer::onTableRound(int nRound, const std::vector<int>& vecScores)
{
    m_report.round(nRound, vecScores);
    noteProgress();
}

void Autoplayer::onTableFinal(const std::vector<int>& vecTotals)
{
    m_report.finalTotals(vecTotals);
    // Set while the table is still open, so that enter() can tell a finished game from a table
    // lost early.
    m_bGameOver = true;
    noteProgress();
}

bool Autoplayer::onTableShows(const char* pView) { return m_shots.shows(pView); }
void Autoplayer::onTableRebuilt(int nUid, int nSeat, const AutoplayHandView& hand)
{
    m_report.rebuilt(nUid, nSeat, hand);
    noteProgress();
}

void Autoplayer::noteProgress() { m_lastProgress = std::chrono::steady_clock::now(); }

void Autoplayer::fail(const std::string& strText)
{
    m_report.error(strText);
    finish(1);
}

// Nothing more is tapped and nothing ticks: the screen idles as it would before a person.
void Autoplayer::holdStill()
{
    // Needed besides the unscheduling: when enter() called this, the update() still running checks
    // the flag before it taps. The application is not asked to quit.
    m_bDone = true;
    m_report.stopped(screenName(int(m_eScreen)));
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Autoplayer::finish(int nExitCode)
{
    // Later updates return at once, so a stall is reported once and not again on each frame until
    // the application ends.
    m_bDone = true;
    m_app.quit(nExitCode);
}
