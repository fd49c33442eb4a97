// The whole table: entry, player lists, readiness, requests, the dispatch and its record,
// replay mode, a reconnection, and pictures of the table to look at.
#include "RoomLayerFixture.h"

#include "GameNode/Clock.h"
#include "GameNode/HuTips.h"
#include "GameNode/OperateBoard.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Hall/GamePlayerInfoLayer.h"
#include "Layer/Hall/GameSettingLayer.h"
#include "Layer/Room/GameRoomModel.h"
#include "Platform/DesktopAdapter_Impl.h"
#include "wire/TcpMessageCodes.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Kind = engine::AudioEvent::Kind;

using RoomScript::codesOf;
using RoomScript::readRecord;

// Feeds the room server messages and compares the results in four places: the widgets, the calls
// logged by each seat's manager, the requests that reached the server, and the round's record
// file. The local player is uid 100 at seat 0; uid 200, Lan, sits on the right and uid 300, Bo, on
// the left.
class GameRoomLayerTest : public RoomLayerFixture {
protected:
    // One file per round, named by room and round number: round 1 of this room is "345678_1" in
    // the writable folder.
    std::string recordPath(int nRound) const
    {
        return engine::FileUtils::getInstance()->getWritablePath() + "345678_" +
            std::to_string(nRound);
    }
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        // A record left by an earlier test would break the replay test, which expects no file at
        // all. Removing a file that does not exist is no error.
        std::filesystem::remove(recordPath(1));
    }
    GameRoomWidgets& widgets() { return m_pRoom->getWidgets(); }
    // Entry, a full table, the deal, and my first discard (the 81 I was dealt last).
    void playFirstDiscard()
    {
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
        deliver(RoomScript::deal());
        // The message carries the hand as it stands after the discard: thirteen tiles are left in
        // hole_mjs and the 81 has moved to out_mjs.
        deliver(R"({"cmd": 2005, "roomid": 345678, "seatid": 0, "out_mj": 81,
            "mjs_info": {"hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71], "form_mjs": [],
            "out_mjs": [81], "gai_mjs": []}})");
    }
    GameRoomModel& model() { return m_pRoom->getModel(); }
    // Back on line, the table checks in; the check-in has reached the server.
    void checkIn()
    {
        // Calls the room's connected handler directly, without dropping the real connection, and
        // waits until one more request than before has arrived. A failed ASSERT in here leaves
        // only this helper, not the test that called it.
        const std::size_t nBefore = requests().size();
        m_pRoom->onTcpConnected();
        ASSERT_TRUE(waitForRequests(nBefore + 1));
        ASSERT_EQ(requests().back()["cmd"].asInt(), TcpCmd::REQ_CHECK_IN);
    }
};

// A press on the ready button only asks. The button stays and no mark appears until the server's
// 2021 for this uid comes back, so the table shows the server's state and not the player's wish.
TEST_F(GameRoomLayerTest, EnteringShowsTheWaitingTableAndTheReadyButtonAsksTheServer)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(0, 2));
    // The literal is split before the room number because a hex escape takes in every hex digit
    // that follows it; joined, the digits would become part of the last escape.
    EXPECT_EQ(widgets().getRoomIdText()->getString(),
              "\xE6\x88\xBF\xE9\x97\xB4\xE5\x8F\xB7\xEF\xBC\x9A"
              "345678");
    EXPECT_TRUE(widgets().getReadyButton()->isVisible());
    EXPECT_TRUE(widgets().getDismissButton()->isVisible());
    // With two players listed, the left side has nobody, and an empty seat is hidden completely.
    EXPECT_FALSE(widgets().seat(DIR_LEFT).pNode->isVisible());
    EXPECT_TRUE(widgets().seat(DIR_RIGHT).pReadyMark->isVisible());
    EXPECT_EQ(widgets().seat(DIR_RIGHT).pName->getString(), "Lan");
    picture("room_waiting.png");

    tap(widgets().getReadyButton());
    // The request goes through a real connection, so the test waits for it to arrive before
    // reading it back.
    ASSERT_TRUE(waitForRequests(1));
    const Json::Value ready = requests().back();
    EXPECT_EQ(ready["cmd"].asInt(), 1014);
    EXPECT_EQ(ready["uid"].asInt(), 100);
    EXPECT_EQ(ready["roomid"].asInt(), 345678);
    EXPECT_TRUE(widgets().getReadyButton()->isVisible()) << "until the server confirms";

    // The confirmation comes as a frame through the real connection.
    ASSERT_TRUE(push(R"({"cmd": 2021, "roomid": 345678, "uid": 100})",
                     [&] { return !widgets().getReadyButton()->isVisible(); }));
    EXPECT_TRUE(widgets().seat(DIR_MYSELF).pReadyMark->isVisible());
    EXPECT_EQ(m_pAudio->getPlayedPaths(Kind::EffectPlay).back(), "sound/audio_ready.m4a");
    deliver(R"({"cmd": 2021, "roomid": 345678, "uid": 777})");
    EXPECT_EQ(m_pAudio->getPlayedPaths(Kind::EffectPlay).back(), "sound/audio_ready.m4a");
}

// Messages that come before the deal have no file to go to yet and are held back. The deal opens
// the file, and what follows is appended as it arrives, except for messages such as 2021 that are
// left out.
TEST_F(GameRoomLayerTest, ARoundIsRecordedPlayersFirstThenTheDealThenEachMessage)
{
    playFirstDiscard();
    deliver(R"({"cmd": 2021, "roomid": 345678, "uid": 200})"); // not recorded
    deliver(R"({"cmd": 2004, "roomid": 345678, "uid": 200, "mj": -1, "rest_mjs": 40})");
    deliver(R"({"cmd": 2031, "uid": 100, "ting_mj": [35]})");
    deliver(R"({"cmd": 4242, "roomid": 345678})"); // unknown codes are recorded too
    const std::vector<Json::Value> vecRecord = readRecord(recordPath(1));
    // The held 2001 and 2002 come first, then a second 2002 with the players of this round, then
    // the deal and the moves. Index 2 is therefore the list that must name all three players.
    EXPECT_EQ(codesOf(vecRecord),
              (std::vector<int>{2001, 2002, 2002, 2003, 2005, 2004, 2031, 4242}))
        << "the entry messages waited for the file, then the players of the round lead it";
    EXPECT_EQ(vecRecord[2]["players"].size(), 3u);

    // Fourteen tiles were dealt, the 81 being the last, and one was discarded, which leaves
    // thirteen.
    EXPECT_EQ(manager(DIR_MYSELF).m_vecHole.size(), 13u);
    EXPECT_TRUE(widgets().seat(DIR_MYSELF).pBankerFlag->isVisible());
    EXPECT_FALSE(widgets().seat(DIR_LEFT).pBankerFlag->isVisible());
    // Taken from rest_mjs of the latest draw.
    EXPECT_EQ(widgets().getTilesLeftText()->getString(), "40");
    EXPECT_TRUE(widgets().getClock()->isVisible());
    EXPECT_EQ(widgets().getClock()->getPointer()->getRotation(), -90.0f) << "right seat draws";
    EXPECT_TRUE(widgets().seat(DIR_MYSELF).pHuTips->isVisible());
}

// Checks the path from an offer to the board and from each answer to its request. Most answers
// call the room's handlers directly, which covers options this offer does not contain; the last
// one presses the real button.
TEST_F(GameRoomLayerTest, AnOfferShowsTheBoardAndEachPressSendsItsRequest)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 3));
    deliver(RoomScript::deal());
    deliver(R"({"cmd": 2005, "roomid": 345678, "seatid": 2, "out_mj": 53,
        "mjs_info": {"hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1], "form_mjs": [],
        "out_mjs": [53], "gai_mjs": []}})");
    deliver(R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "peng_flag": 1, "fang_gang_flag": 0})");
    // Another player's draw comes between the two offers. The second offer has no fang_gang_flag
    // at all, and the board must be up after it.
    deliver(R"({"cmd": 2004, "roomid": 345678, "uid": 300, "mj": -1, "rest_mjs": 39})");
    deliver(R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "peng_flag": 1})");
    advance(3.5f);
    ASSERT_TRUE(widgets().getBoard()->isVisible());
    // Three whole seconds have run off in the 3.5 s, so 7 left means that the count began at 10.
    EXPECT_EQ(widgets().getClock()->getCount(), 7);
    EXPECT_FALSE(widgets().getLastDiscardPanel()->isVisible()) << "hidden 3 s after the discard";
    picture("room_offer.png");

    // What is expected of one answer: the request's code and, where pKey is set, one more field
    // with its value. In the two cases for 1004, passing 0 still sends 58, the tile of the case
    // before.
    struct Case {
        int nOptions;
        int nCmd;
        const char* pKey;
        int nValue;
    };
    // Each answer of the board and the request that goes out for it.
    std::vector<std::pair<std::function<void()>, Case>> cases = {
        {[&] { m_pRoom->onSelectPengOperation(); }, {0, 1008, nullptr, 0}},
        {[&] { m_pRoom->onSelectFangGangOperation(); }, {0, 1009, nullptr, 0}},
        {[&] { m_pRoom->onSelectFangPaoHuOperation(); }, {0, 1010, nullptr, 0}},
        {[&] { m_pRoom->onSelectZiMoHuOperation(57); }, {0, 1005, nullptr, 0}},
        {[&] { m_pRoom->onSelectMingGangOperation(58); }, {0, 1004, "ming_gang_mj", 58}},
        {[&] { m_pRoom->onSelectMingGangOperation(0); }, {0, 1004, "ming_gang_mj", 58}},
        {[&] {
             std::vector<int> one{33};
             m_pRoom->onSelectAnGangOperation(one);
         },
         {0, 1003, "anggang_mj", 33}},
        {[&] { m_pRoom->onSelectQiangGangHuOperation(33); }, {0, 1015, "opt", 1}},
        {[&] { m_pRoom->onSelectPassOperation(OperateBoard::OPT_QIANG_GANG_HU); },
         {0, 1015, "opt", 0}},
        {[&] { m_pRoom->onSelectPassOperation(OperateBoard::OPT_AFTER_DRAW); },
         {0, 1017, nullptr, 0}},
        {[&] { m_pRoom->onSelectPassOperation(OperateBoard::OPT_PENG); }, {0, 1011, nullptr, 0}},
    };
    // Raised by one before each wait, so it ends as the total number sent and serves below to show
    // that a call sent nothing.
    std::size_t nSent = requests().size();
    for (auto& c : cases) {
        c.first();
        ASSERT_TRUE(waitForRequests(++nSent)) << c.second.nCmd;
        const Json::Value request = requests().back();
        EXPECT_EQ(request["cmd"].asInt(), c.second.nCmd);
        EXPECT_EQ(request["roomid"].asInt(), 345678);
        EXPECT_EQ(request["uid"].asInt(), 100);
        // A null key marks a request that needs nothing beyond its code, room and uid.
        if (c.second.pKey != nullptr) {
            EXPECT_EQ(request[c.second.pKey].asInt(), c.second.nValue);
        }
    }
    // Empties the log so that the comparison below sees only the calls made by the next two
    // handlers.
    manager(DIR_MYSELF).m_vecCalls.clear();
    // A single candidate went out at once as 1003. With two, the manager is asked to let the
    // player choose, and no request leaves.
    std::vector<int> two{33, 34};
    m_pRoom->onSelectAnGangOperation(two);
    m_pRoom->onNoOperation();
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls,
              (std::vector<std::string>{"playerSelectAnGang([33,34])", "setCanPlayOut"}));
    EXPECT_EQ(requests().size(), nSent) << "two concealed gangs wait for the player's pick";

    // A real press on the board goes the same way.
    engine::Node* pPeng = widgets().getBoard()->getBackground()->getChildByName("btn_peng");
    // Unlike the direct calls above, a press also has to close the board, which is checked last.
    ASSERT_NE(pPeng, nullptr);
    tap(pPeng);
    ASSERT_TRUE(waitForRequests(nSent + 1));
    EXPECT_EQ(requests().back()["cmd"].asInt(), 1008);
    EXPECT_FALSE(widgets().getBoard()->isVisible());
}

// Plays part of a round live, notes what the table shows, replaces the room, and expects the
// snapshot 2017 to lead to the same hand, discards, clock direction and counters.
TEST_F(GameRoomLayerTest, ASnapshotRebuildsTheTableTheLiveMessagesBuilt)
{
    // Live: the round as it happened.
    playFirstDiscard();
    deliver(R"({"cmd": 2004, "roomid": 345678, "uid": 200, "mj": -1, "rest_mjs": 40})");
    // Copies, because the table they come from is removed before they are compared.
    const std::vector<int> vecLiveHole = manager(DIR_MYSELF).m_vecHole;
    const std::vector<int> vecLiveOut = manager(DIR_MYSELF).m_vecOut;
    const float fLiveRotation = widgets().getClock()->getPointer()->getRotation();

    // A new table after a reconnection: check-in, then the snapshot.
    m_pRoom->removeFromParent();
    m_pRoom = makeRoom();
    ASSERT_NE(m_pRoom, nullptr);
    checkIn();
    const std::size_t nBefore = requests().size();
    // Being told that the room still exists makes the client ask to enter it again with 1002; the
    // snapshot is the answer to that request.
    deliver(R"({"cmd": 2000, "roomid": 345678})");
    ASSERT_TRUE(waitForRequests(nBefore + 1));
    EXPECT_EQ(requests().back()["cmd"].asInt(), 1002);
    EXPECT_EQ(requests().back()["zoonid"].asInt(), 1);
    EXPECT_EQ(requests().back()["skey"].asString().size(), 11u);
    // Whoever watches the table is told once, when the hands already hold the snapshot.
    struct RebuildWatcher : GameRoomRebuildListener {
        // Reads the hand at the moment of the notice. Each call stores one entry, so the list
        // shows both how often the listener was told and what the hand held at the time.
        std::function<std::vector<int>()> held;
        std::vector<std::vector<int>> vecSeen;
        void onRoomRebuilt(GameRoomLayer&) override { vecSeen.push_back(held()); }
    } watcher;
    watcher.held = [this] { return manager(DIR_MYSELF).m_vecHole; };
    // The watcher is a local object and the room keeps using its address, so it is taken off again
    // below, before the test ends.
    m_pRoom->setRebuildListener(&watcher);
    // Lan has one more hidden tile than Bo, and status 5: she has drawn and not yet discarded. It
    // is the same moment at which the live table was left.
    deliver(R"({"cmd": 2017, "roomid": 345678, "game_type": 1, "board_choose": 8, "state": 2,
        "rest_mjs": 40, "rest_board": 7, "banker_seatid": 0, "do_dissolution": 1, "players": [
        {"uid": 100, "seatid": 0, "status": 2, "nike_name": "me", "sex": 1, "agree_dissroom": 1,
         "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71], "out_mjs": [81]},
        {"uid": 200, "seatid": 1, "status": 5, "nike_name": "Lan", "sex": 2, "agree_dissroom": 0,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]},
        {"uid": 300, "seatid": 2, "status": 2, "nike_name": "Bo", "sex": 1, "agree_dissroom": 0,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}]})");
    EXPECT_EQ(manager(DIR_MYSELF).m_vecHole, vecLiveHole);
    EXPECT_EQ(manager(DIR_MYSELF).m_vecOut, vecLiveOut);
    // Equal to a list with exactly one hand: told once, and not before the tiles were in place.
    EXPECT_EQ(watcher.vecSeen, std::vector<std::vector<int>>{vecLiveHole});
    m_pRoom->setRebuildListener(nullptr);
    // Lan's drawn tile is known to exist but not which it is, so it is held as -1.
    EXPECT_EQ(manager(DIR_RIGHT).m_nDrawn, -1);
    EXPECT_EQ(widgets().getClock()->getPointer()->getRotation(), fLiveRotation);
    EXPECT_TRUE(widgets().seat(DIR_MYSELF).pBankerFlag->isVisible());
    EXPECT_EQ(widgets().getTilesLeftText()->getString(), "40");
    EXPECT_EQ(widgets().getRoundsLeftText()->getString(), "7");
    EXPECT_FALSE(widgets().getReadyButton()->isVisible());
    // The snapshot arrived as 2017 but is kept in the form of a player list, 2002, the message
    // that leads a record.
    EXPECT_EQ(model().m_initRecordJson["cmd"].asInt(), 2002);
    EXPECT_FALSE(model().m_bNoRoomBroadcast) << "its players head the next round's record";
    picture("room_reconnected.png");
}

// Replay feeds the same messages through the same room, so everything that would act for a live
// player has to stay quiet: the offer board, the requests and the recording.
TEST_F(GameRoomLayerTest, InReplayNothingIsSentOrRecordedAndTheBoardIgnoresPresses)
{
    // Set before the first message, so that the entry and the deal are already handled as replay.
    m_pRoom->setReplayMode();
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 3));
    deliver(RoomScript::deal());
    deliver(R"({"cmd": 2004, "roomid": 345678, "uid": 100, "mj": 91, "rest_mjs": 40})");
    deliver(R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "zi_mo_hu_flag": 1, "getin_mj": 91})");
    EXPECT_TRUE(manager(DIR_LEFT).isPlayRecord());
    EXPECT_FALSE(widgets().getBoard()->isVisible()) << "a recorded offer is not the viewer's";
    picture("room_replay.png");
    const std::size_t nBefore = requests().size();
    // Three ways in which a live table could send something: the ready button, an answer from the
    // board, and a lost connection. The half second after them gives a stray request time to show
    // up.
    tap(widgets().getReadyButton());
    m_pRoom->onSelectZiMoHuOperation(91); // what a press on the board would send
    m_pRoom->onTcpClosed();
    advance(0.5f);
    EXPECT_EQ(requests().size(), nBefore);
    EXPECT_FALSE(std::filesystem::exists(recordPath(1)));
}

// The hall is expected as a direct child of the running scene; null means that it is not there.
GameHallLayer* hallOnScreen()
{
    for (engine::Node* pChild : engine::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* pHall = dynamic_cast<GameHallLayer*>(pChild)) return pHall;
    return nullptr;
}

// The shown text of the stock dialog on pScreen, or "" with none.
std::string dialogTextOn(engine::Node* pScreen)
{
    // A dialog without a Text_Msg is passed over and the search goes on, so "" stands for no
    // dialog with a text.
    for (engine::Node* pChild : pScreen->getChildren())
        if (dynamic_cast<GameBaseDialogLayer*>(pChild) != nullptr)
            if (auto* pText = dynamic_cast<engine::ui::Text*>(pChild->findChild("Text_Msg")))
                return pText->getString();
    return std::string();
}

TEST_F(GameRoomLayerTest, ACheckInWithoutARoomGoesBackToTheHallWhichSaysTheRoomIsGone)
{
    // "您的房间已不存在，牌局已结束"
    const std::string strGone = "\xE6\x82\xA8\xE7\x9A\x84\xE6\x88\xBF\xE9\x97\xB4\xE5\xB7\xB2"
                                "\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8\xEF\xBC\x8C\xE7\x89\x8C"
                                "\xE5\xB1\x80\xE5\xB7\xB2\xE7\xBB\x93\xE6\x9D\x9F";
    // Room 0 and room -1 both mean that there is no room to return to.
    for (const char* pText : {R"({"cmd": 2000, "roomid": 0})", R"({"cmd": 2000, "roomid": -1})"}) {
        // The first pass ends with the room out of the scene, so the second needs a new one to
        // check in.
        if (m_pRoom->getParent() == nullptr) m_pRoom = makeRoom();
        checkIn();
        const std::size_t nBefore = requests().size();
        deliver(pText);
        // Leaving takes a tenth of a second, so 0.2 s is enough for the hall to take over.
        advance(0.2f);
        // The client must not ask to enter room 0 or -1.
        EXPECT_EQ(requests().size(), nBefore) << pText;
        EXPECT_EQ(m_pRoom->getParent(), nullptr) << pText;
        GameHallLayer* pHall = hallOnScreen();
        ASSERT_NE(pHall, nullptr) << pText;
        EXPECT_EQ(dialogTextOn(pHall), strGone) << pText;
        // Lets the dialog finish coming in before its button is tapped.
        advance(0.5f);
        engine::Node* pConfirm = pHall->findChild("Btn_confirm");
        ASSERT_NE(pConfirm, nullptr);
        tap(pConfirm);
        advance(0.1f);
        EXPECT_EQ(dialogTextOn(pHall), "") << "the confirmation closes the notice";
        // Otherwise the next pass could find this hall instead of its own.
        pHall->removeFromParent();
    }
}

// Finds the first direct child of the given type, or null. The tests use it both to see that a
// dialog is open and to see that it has closed.
template <typename Dialog>
Dialog* shownOn(engine::Node* pRoom)
{
    for (engine::Node* pChild : pRoom->getChildren())
        if (auto* pDialog = dynamic_cast<Dialog*>(pChild)) return pDialog;
    return nullptr;
}

TEST_F(GameRoomLayerTest, SettingsOfferTheDissolutionAndAPortraitOpensItsPlayersCard)
{
    deliver(RoomScript::entry());
    tap(widgets().getSettingButton());
    advance(0.5f);
    GameSettingLayer* pSetting = shownOn<GameSettingLayer>(m_pRoom);
    ASSERT_NE(pSetting, nullptr);
    const engine::Node* pDismiss = pSetting->getChildByName("btn_dimiss_room");
    // The button may hang on the layer itself or one level further down. The assignment inside the
    // condition leaves the pointer null when no child has it, and the ASSERT below catches that.
    if (pDismiss == nullptr) {
        for (engine::Node* pChild : pSetting->getChildren())
            if ((pDismiss = pChild->getChildByName("btn_dimiss_room")) != nullptr) break;
    }
    ASSERT_NE(pDismiss, nullptr);
    EXPECT_TRUE(pDismiss->isVisible());
    // The settings must be off the screen before the portrait is tapped, or they could take the
    // touch meant for it.
    pSetting->closeSet();
    advance(1.0f);
    ASSERT_EQ(shownOn<GameSettingLayer>(m_pRoom), nullptr);

    // Only the entry has been delivered so far, so nobody sits on the left yet.
    tap(widgets().seat(DIR_LEFT).pPortrait);
    advance(0.5f);
    EXPECT_EQ(shownOn<GamePlayerInfoLayer>(m_pRoom), nullptr) << "an empty seat has no card";
    deliver(RoomScript::broadcast(1, 3));
    ASSERT_NE(model().player(DIR_RIGHT), nullptr);
    tap(widgets().seat(DIR_RIGHT).pPortrait);
    advance(0.5f);
    EXPECT_NE(shownOn<GamePlayerInfoLayer>(m_pRoom), nullptr);
}

TEST_F(GameRoomLayerTest, TheClockTextBlinksOnceASecond)
{
    // The text has five characters with the colon at index 2. Only that one is compared, so a
    // minute that changes between the two readings does not matter.
    advance(0.2f);
    const std::string strFirst = widgets().getTimeText()->getString();
    advance(1.0f);
    const std::string strSecond = widgets().getTimeText()->getString();
    ASSERT_EQ(strFirst.size(), 5u);
    EXPECT_NE(strFirst[2], strSecond[2]) << "the colon blinks once a second";
}

TEST_F(GameRoomLayerTest, AMessageOfAnotherRoomChangesNothing)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 3));
    // Four messages name room 1, one has its code as a string instead of a number, and the last
    // names the right room but seat 8 at a table of three. Each has to be dropped without touching
    // the table.
    for (const char* pText :
         {R"({"cmd": 2003, "roomid": 1, "rest_board": 1, "rest_mjs": 1, "players": []})",
          R"({"cmd": 2005, "roomid": 1, "seatid": 1, "out_mj": 31})",
          R"({"cmd": 2021, "roomid": 1, "uid": 100})", R"({"cmd": 2002, "roomid": 1})",
          R"({"cmd": "2002"})", R"({"cmd": 2013, "roomid": 345678, "seatid": 8})"}) {
        deliver(pText);
    }
    EXPECT_FALSE(widgets().getTilesLeftBox()->isVisible());
    EXPECT_FALSE(widgets().getLastDiscardPanel()->isVisible());
    EXPECT_EQ(model().player(DIR_RIGHT)->uid, 200);
    // An empty log means that nothing was asked of these two seats since the room was made.
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_RIGHT}) EXPECT_TRUE(manager(eDir).m_vecCalls.empty());
}

} // namespace

namespace {

// GB2312 texts of the room, as the player reads them.
const std::string kLost = "\xE5\xB7\xB2\xE7\xBB\x8F\xE5\x92\x8C\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8"
                          "\xE5\xA4\xB1\xE5\x8E\xBB\xE8\xBF\x9E\xE6\x8E\xA5";
const std::string kBack =
    "\xE5\xB7\xB2\xE7\xBB\x8F\xE5\x92\x8C\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8"
    "\xE9\x87\x8D\xE6\x96\xB0\xE5\xBB\xBA\xE7\xAB\x8B\xE8\xBF\x9E\xE6\x8E\xA5";

// True when one of the texts begins with strStart. A text shorter than strStart compares as
// different, so no length check is needed, and an empty list gives false.
bool anyStartsWith(const std::vector<std::string>& vecTexts, const std::string& strStart)
{
    for (const std::string& strText : vecTexts)
        if (strText.compare(0, strStart.size(), strStart) == 0) return true;
    return false;
}

// The whole way back over the real connection: the server drops it, the loss is toasted, the
// client reconnects by itself and checks in, and the answer 2000 leads to a new entry request.
TEST_F(GameRoomLayerTest, ALostConnectionIsToastedAndTheReturnChecksTheTableInAgain)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 3));
    m_server.closeConnection();
    ASSERT_TRUE(pump([&] { return anyStartsWith(toasts(), kLost); }));
    // Looked up by code and not by position; the value is null until such a request has arrived.
    ASSERT_TRUE(pump([&] { return !request(TcpCmd::REQ_CHECK_IN).isNull(); }))
        << "back on line, the room checks in";
    EXPECT_TRUE(pump([&] { return anyStartsWith(toasts(), kBack); }));
    EXPECT_EQ(request(TcpCmd::REQ_CHECK_IN)["uid"].asInt(), 100);
    EXPECT_EQ(request(TcpCmd::REQ_CHECK_IN)["skey"], RoomRequests::sessionKey())
        << "the server seats a connection only on the login's session key";

    ASSERT_TRUE(push(R"({"cmd": 2000, "roomid": 345678})",
                     [&] { return !request(TcpCmd::REQ_ENTER_ROOM).isNull(); }));
    EXPECT_EQ(request(TcpCmd::REQ_ENTER_ROOM)["roomid"].asInt(), 345678);
    EXPECT_FALSE(widgets().getClock()->isVisible());
    // The table has been cleared and is waiting for the snapshot, so the last thing each manager
    // heard is onGameBegin and the clock is hidden.
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        EXPECT_EQ(manager(eDir).m_vecCalls.back(), "onGameBegin");
}

// Between the re-entry request and the snapshot, moves of the round may still arrive. They must
// not be shown, because the snapshot already includes them; once it has come, moves count again.
TEST_F(GameRoomLayerTest, AfterTheReEntryOnlyTheSnapshotOpensTheTurn)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 3));
    checkIn();
    const std::size_t nBefore = requests().size();
    deliver(R"({"cmd": 2000, "roomid": 345678})");
    ASSERT_TRUE(waitForRequests(nBefore + 1));
    // Sent before the server read the re-entry: the snapshot that answers it holds this draw.
    deliver(R"({"cmd": 2004, "roomid": 345678, "uid": 100, "mj": 59, "rest_mjs": 40})");
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "onGameBegin")
        << "a tile played on this draw would be played again on the snapshot's turn";
    // The hand now holds fourteen tiles with 59 at the end: the draw skipped above comes in
    // through the snapshot.
    deliver(R"({"cmd": 2017, "roomid": 345678, "game_type": 1, "board_choose": 8, "state": 2,
        "rest_mjs": 40, "rest_board": 7, "banker_seatid": 0, "do_dissolution": 0, "players": [
        {"uid": 100, "seatid": 0, "status": 2, "nike_name": "me", "sex": 1,
         "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71,59], "out_mjs": [81]},
        {"uid": 200, "seatid": 1, "status": 2, "nike_name": "Lan", "sex": 2,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]},
        {"uid": 300, "seatid": 2, "status": 2, "nike_name": "Bo", "sex": 1,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}]})");
    deliver(R"({"cmd": 2005, "roomid": 345678, "seatid": 0, "out_mj": 59,
        "mjs_info": {"hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71], "form_mjs": [],
        "out_mjs": [81,59], "gai_mjs": []}})");
    // rfind with position 0 matches only at the very start, so 0 means that the entry begins with
    // this name, whatever arguments follow it.
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back().rfind("onPlayOutOneMj", 0), 0u)
        << "after the snapshot the round's moves are shown again";
}

// Three steps: a round ends with marks on the right seat, 2023 opens the wait for the next round
// without clearing anything, and only the next deal clears the table.
TEST_F(GameRoomLayerTest, TheLastTableStaysUntilTheNextDealClearsItAndTheSameIpIsReminded)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 3));
    deliver(RoomScript::deal());
    deliver(R"({"cmd": 2012, "roomid": 345678, "seatid": 1, "mjs_info": {}})");
    deliver(R"({"cmd": 2031, "uid": 200, "ting_mj": [33]})");
    EXPECT_TRUE(widgets().seat(DIR_RIGHT).pTingFlag->isVisible());
    EXPECT_TRUE(widgets().seat(DIR_RIGHT).pHuTips->isVisible());
    // Kept to show that waiting for the next round does not move the seats back to where they were
    // before play.
    const engine::Vec2 playing = widgets().seat(DIR_MYSELF).pNode->getPosition();
    deliver(R"({"cmd": 2023, "roomid": 345678})");
    // Waiting for the next round: the ready button over the last round's table, left to look at.
    EXPECT_TRUE(widgets().getReadyButton()->isVisible());
    EXPECT_TRUE(widgets().seat(DIR_RIGHT).pTingFlag->isVisible());
    EXPECT_TRUE(widgets().seat(DIR_RIGHT).pHuTips->isVisible());
    EXPECT_EQ(widgets().seat(DIR_MYSELF).pNode->getPosition(), playing);
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        EXPECT_NE(manager(eDir).m_vecCalls.back(), "onGameBegin");
    // Emptied so that front() below is the first call the new deal causes. The clearing has to
    // come before the tiles, or it would wipe the new hand.
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) manager(eDir).m_vecCalls.clear();
    deliver(RoomScript::deal());
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) {
        EXPECT_FALSE(widgets().seat(eDir).pTingFlag->isVisible());
        EXPECT_FALSE(widgets().seat(eDir).pHuTips->isVisible());
        ASSERT_FALSE(manager(eDir).m_vecCalls.empty());
        EXPECT_EQ(manager(eDir).m_vecCalls.front(), "onGameBegin") << "cleared before the deal";
    }

    deliver(R"({"cmd": 2029, "remind_name": "Lan", "remind_ip": "10.0.0.7"})");
    // "玩家 Lan (IP: 10.0.0.7) 与你的IP相同!"
    EXPECT_TRUE(anyStartsWith(toasts(), "\xE7\x8E\xA9\xE5\xAE\xB6 Lan (IP: 10.0.0.7) "));
}

TEST_F(GameRoomLayerTest, LeavingHandsTheSceneToTheHallATenthOfASecondLater)
{
    engine::Layer* pHall = nullptr;
    // Puts a bare layer in place of the hall and remembers it. The lambda refers to the local
    // pHall, so the creator is reset before the test ends.
    GameRoomLayer::setHallCreator([&] { return pHall = engine::Layer::create(); });
    deliver(R"({"cmd": 2026, "err_msg": "full"})");
    // At 0.05 s the room is still in the scene; at 0.15 s the tenth of a second is over and the
    // hall has replaced it.
    advance(0.05f);
    EXPECT_NE(m_pRoom->getParent(), nullptr);
    advance(0.1f);
    GameRoomLayer::setHallCreator(nullptr);
    ASSERT_NE(pHall, nullptr);
    EXPECT_NE(pHall->getParent(), nullptr);
    EXPECT_EQ(m_pRoom->getParent(), nullptr);
    // The room has left the scene, so the fixture must not go on using the pointer.
    m_pRoom = nullptr;
}

TEST_F(GameRoomLayerTest, TheInviteGoesOutThroughWeChatAndItsAnswerIsToastedHalfASecondLater)
{
    // The WeChat simulation belongs to the desktop adapter, so the test needs that class and stops
    // if another adapter is in use.
    auto* pDesktop = dynamic_cast<DesktopAdapter_Impl*>(GetPlatformAdapter());
    ASSERT_NE(pDesktop, nullptr);
    // Switched on before the table is built, since the invite button shows only when WeChat is
    // available.
    pDesktop->setWeChatSimulation(true);
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(0, 2));
    ASSERT_TRUE(widgets().getInviteButton()->isVisible()) << "WeChat is there, seats are free";
    picture("room_invite.png");
    tap(widgets().getInviteButton());
    // "邀请已经发送给好友"
    const std::string strSent = "\xE9\x82\x80\xE8\xAF\xB7\xE5\xB7\xB2\xE7\xBB\x8F";
    // Nothing may show at 0.3 s; at 0.7 s the half second is over and the toast must be there.
    advance(0.3f);
    EXPECT_FALSE(anyStartsWith(toasts(), strSent));
    advance(0.4f);
    EXPECT_TRUE(anyStartsWith(toasts(), strSent));
    pDesktop->setWeChatSimulation(false);
    deliver(RoomScript::broadcast(0, 3));
    EXPECT_FALSE(widgets().getInviteButton()->isVisible()) << "a full table needs no invite";
}

// Builds the waiting table twice, once from live messages and once from a snapshot alone, and
// expects the seats in the same places.
TEST_F(GameRoomLayerTest, AWaitingSnapshotRebuildsTheWaitingTable)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(0, 2));
    engine::Vec2 live[PLAYER_DIR_COUNT];
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        live[i] = widgets().seat(PLAYER_DIR(i)).pNode->getPosition();
    m_pRoom->removeFromParent();
    m_pRoom = makeRoom();
    Json::Value snapshot;
    // Made from the same player list, with only the code changed and state 1 added, so a
    // difference between the two tables can come only from how a snapshot is handled.
    Json::Reader().parse(RoomScript::broadcast(0, 2), snapshot);
    snapshot["cmd"] = TcpCmd::SRV_REBIND;
    snapshot["state"] = 1;
    deliver(Json::StyledWriter().write(snapshot));
    for (int i = 0; i < PLAYER_DIR_COUNT; ++i)
        EXPECT_EQ(widgets().seat(PLAYER_DIR(i)).pNode->getPosition(), live[i]) << i;
    EXPECT_TRUE(widgets().getReadyButton()->isVisible());
    EXPECT_TRUE(widgets().seat(DIR_RIGHT).pReadyMark->isVisible());
    EXPECT_FALSE(widgets().getTilesLeftBox()->isVisible());
}

// No entry comes first: the snapshot alone has to build the table and reopen the vote. uid 200 has
// agreed and the local player has not answered, so the question goes to the local player.
TEST_F(GameRoomLayerTest, AnOpenVoteAfterAReconnectionAsksTheLocalPlayer)
{
    deliver(R"({"cmd": 2017, "roomid": 345678, "board_choose": 8, "state": 1,
        "do_dissolution": 1, "players": [{"uid": 100, "seatid": 0, "status": 1,
        "agree_dissroom": 0}, {"uid": 200, "seatid": 1, "status": 1, "agree_dissroom": 1}]})");
    // The manager is told when the dialog opens and again when it closes; the last line checks
    // that the second notice arrived.
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "setShowingDialog(1)");
    engine::Node* pConfirm = m_pRoom->findChild("Btn_confirm");
    ASSERT_NE(pConfirm, nullptr);
    advance(1.0f); // the dialog's entry
    picture("room_vote.png");
    tap(pConfirm);
    ASSERT_TRUE(pump([&] { return !request(TcpCmd::REQ_DISSOLUTION_CONFIRM).isNull(); }));
    EXPECT_EQ(request(TcpCmd::REQ_DISSOLUTION_CONFIRM)["confirm"].asInt(), 1);
    EXPECT_EQ(request(TcpCmd::REQ_DISSOLUTION_CONFIRM)["roomid"].asInt(), 345678);
    advance(1.0f);
    EXPECT_EQ(m_pRoom->findChild("Btn_confirm"), nullptr);
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "setShowingDialog(0)");
}

// WeChat may answer an invite long after the table has gone; the answer then tells nobody and
// touches no freed room.
TEST_F(GameRoomLayerTest, AnInviteAnsweredAfterTheRoomLeftTellsNobody)
{
    struct Case {
        const char* pName;
        bool bLeaveFirst;
    };
    const Case cases[] = {{"answered at the table", false}, {"answered after it left", true}};
    auto* pDesktop = dynamic_cast<DesktopAdapter_Impl*>(GetPlatformAdapter());
    ASSERT_NE(pDesktop, nullptr);
    // "邀请已经发送给好友"
    const std::string strSent = "\xE9\x82\x80\xE8\xAF\xB7\xE5\xB7\xB2\xE7\xBB\x8F";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // On while the player list arrives, so that the invite button is shown, and off before the
        // tap, so that no answer comes by itself.
        pDesktop->setWeChatSimulation(true);
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(0, 2));
        pDesktop->setWeChatSimulation(false); // WeChat keeps the answer for later
        tap(widgets().getInviteButton());
        if (c.bLeaveFirst) {
            // Replaces the room while the invite is still unanswered; the answer then finds a
            // different table from the one that asked.
            m_pRoom->removeFromParent();
            m_pRoom = makeRoom();
            advance(0.1f); // the old room is gone
        }
        // Gives the answer by hand, at a moment the test chooses.
        pDesktop->OnCallbackNecessary("WxInviteGame", 0, "");
        // Longer than the half second a toast waits, so its absence means that none is coming.
        advance(0.7f);
        EXPECT_EQ(anyStartsWith(toasts(), strSent), !c.bLeaveFirst);
    }
}

} // namespace
