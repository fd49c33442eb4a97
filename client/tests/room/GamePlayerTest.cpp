// The replay player on a room in replay mode: a recorded round played back to the live round's
// hands, pause, step, speed and seek (a seek ends where a straight replay stops), quitting, and
// record files that are damaged in each way a file can be.
#include "RoomLayerFixture.h"

#include "GameNode/OperateBoard.h"
#include "GameNode/Signal.h"
#include "GameRecorder.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Hall/GameRecorderListLayer.h"
#include "Layer/Replay/GamePlayer.h"
#include "Layer/Replay/GameRoomReplayStarter.h"
#include "Layer/Replay/ReplayTexts.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "Utility/StringUtility.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// The tests put a recorded round on disk, let a replay room play it and compare what the table
// shows with what is expected. The record comes from a live round through the room, from a
// GameRecorder fed by hand, or from raw bytes written to the file. startReplay then swaps the live
// room for a replay room in m_pRoom, so the record must be complete before that call, and allHands
// reads the new room after it. Time moves only through advance, and most waits end a little past a
// whole step so that rounding cannot lose one.
constexpr int kRoom = 345678;

std::string recordPath(int nRound)
{
    return engine::FileUtils::getInstance()->getWritablePath() +
        GameRecorder::recordName(kRoom, nRound);
}

using RoomScript::discard;
using RoomScript::draw;

// Thirteen -1 values: the hand as this client is told it for another seat, a count without faces.
const char* kHidden = "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]";

// What a seat shows: its melds, hand, discards and covered tiles.
std::string handsOf(RecordingManager& m)
{
    std::string strForms;
    for (const MahjongForm& form : m.m_vecForms)
        strForms += std::to_string(form.mjValue) + "/" + std::to_string(form.zuType) + " ";
    return strForms + listText(m.m_vecHole) + listText(m.m_vecOut) + listText(m.m_vecGai) +
        std::to_string(m.m_nDrawn);
}

// Holds what the tests share: a live round to record, the swap to a replay room, and helpers that
// write record bytes by hand.
class GamePlayerTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        // A recorder appends to a file that is already there, so a record left by an earlier test
        // would be played in front of this one's round.
        std::filesystem::remove(recordPath(1));
    }
    // A short live round, recorded as the table records it; the seats' hands at its end.
    std::string playLiveRound()
    {
        for (const std::string& strMsg : std::vector<std::string>{
                 RoomScript::entry(), RoomScript::broadcast(1, 3), RoomScript::deal(),
                 discard(0, 81, "[31,31,32,33,34,36,39,52,53,54,57,58,71]", "[81]"),
                 draw(200, -1, 40), discard(1, 55, kHidden, "[55]"), draw(300, -1, 39),
                 discard(2, 56, kHidden, "[56]"), draw(100, 37, 38),
                 discard(0, 37, "[31,31,32,33,34,36,39,52,53,54,57,58,71]", "[81,37]"),
                 draw(200, -1, 37), discard(1, 91, kHidden, "[55,91]")})
            deliver(strMsg);
        return allHands();
    }
    // Left, own and right seat, split by bars, read from whichever room is current. A live result
    // must therefore be taken before startReplay.
    std::string allHands()
    {
        return handsOf(manager(DIR_LEFT)) + "|" + handsOf(manager(DIR_MYSELF)) + "|" +
            handsOf(manager(DIR_RIGHT));
    }
    // The live room goes; a replay room of the round takes its place.
    GamePlayer* startReplay(int nRound = 1)
    {
        m_pRoom->removeFromParent();
        m_pRoom = GameRoomLayer::createReplay(kRoom, nRound);
        if (m_pRoom == nullptr) return nullptr;
        engine::Director::getInstance()->getRunningScene()->addChild(m_pRoom);
        return m_pRoom->getPlayer();
    }
    static void writeFile(const std::string& strBytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a replay opens the file. Opening it this way also drops the content of the previous
        // case.
        std::ofstream(recordPath(1), std::ios::binary) << strBytes;
    }
    // Frames a text as a record entry, with the length before and after it in four bytes, lowest
    // first. The length is passed separately from the text so that a case can lie about it: 900
    // gives 84 03 00 00, whatever the text's size.
    static std::string entry(const std::string& strText, std::uint32_t nLength)
    {
        std::string strLength(4, '\0');
        for (int i = 0; i < 4; ++i) strLength[i] = char((nLength >> (8 * i)) & 0xff);
        return strLength + strText + strLength;
    }
    // Toasts are held as UTF-8 while the replay texts are GBK, so the text is converted before the
    // comparison.
    bool toasted(const char* pGbkText) const
    {
        const auto vecToasts = toasts();
        return std::find(vecToasts.begin(), vecToasts.end(),
                         StringUtility::GB2312ToUtf8(pGbkText)) != vecToasts.end();
    }
    // Leaving shows as the room having lost its parent. The room is read after it was detached, so
    // m_pRoom must still be alive then.
    bool hallTookOver() const { return m_pRoom->getParent() == nullptr; }
};

TEST_F(GamePlayerTest, ARecordedRoundPlaysBackToTheLiveHandsOneMessageASecondThenEnds)
{
    const std::string strLive = playLiveRound();
    GamePlayer* pPlayer = startReplay();
    ASSERT_NE(pPlayer, nullptr);
    const std::size_t nCount = pPlayer->getCount();
    EXPECT_GE(nCount, 11u) << "the players, the deal and each move";
    EXPECT_FALSE(m_pRoom->getWidgets().getReadyButton()->isVisible());
    // Messages fall due at 1, 2 and 3 s, and the extra 0.05 s stays well short of the fourth.
    advance(3.05f);
    EXPECT_EQ(pPlayer->getPosition(), 3u);
    // Brings the clock to nCount + 0.05 s, so the last message has been played but the step that
    // finds the record empty has not come.
    advance(float(nCount - 3));
    EXPECT_EQ(allHands(), strLive);
    EXPECT_TRUE(requests().empty() || requests().back()["cmd"].asInt() != 2005)
        << "a replay sends nothing";
    // Passes nCount + 1 s, the step with nothing left to play, which is what marks the replay
    // finished.
    advance(1.2f);
    EXPECT_TRUE(pPlayer->isFinished());
    advance(0.2f);
    EXPECT_TRUE(hallTookOver()) << "the record ran out: back to the hall";
}

TEST_F(GamePlayerTest, TheRecordsListGetsARoomInReplayModeWithItsPlayer)
{
    playLiveRound();
    // The table is not put into a scene here, so this reference keeps it alive for the checks.
    engine::RefPtr<GameRoomLayer> pTable(dynamic_cast<GameRoomLayer*>(
        GameRoomReplayStarter::getInstance()->createReplayTable(kRoom, 1)));
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(pTable->getModel().m_bReplay);
    EXPECT_FALSE(pTable->getWidgets().getSignal()->isVisible()) << "no connection strength";
    ASSERT_NE(pTable->getPlayer(), nullptr);
    EXPECT_GE(pTable->getPlayer()->getCount(), 11u);
    EXPECT_TRUE(pTable->getPlayer()->isPlaying());
}

TEST_F(GamePlayerTest, PauseStepSpeedAndSeekEndWhereAStraightReplayStops)
{
    playLiveRound();
    GamePlayer* pPlayer = startReplay();
    ASSERT_NE(pPlayer, nullptr);
    // Straight: five steps at 1x, paused, then one step by hand.
    advance(5.05f);
    tap(m_pRoom->getPlayer()->getChildByName("root")->getChildByName("btn_pause"));
    EXPECT_FALSE(pPlayer->isPlaying());
    advance(3.0f);
    EXPECT_EQ(pPlayer->getPosition(), 5u) << "paused: nothing more";
    pPlayer->stepForward();
    EXPECT_EQ(pPlayer->getPosition(), 6u);
    // The reference for the seeks below: reached only by playing forward, five steps by the clock
    // and one by hand.
    const std::string strAtSix = allHands();

    // Speeds clamp to 0.5x .. 4x; at 4x four messages go in a second.
    for (int i = 0; i < 5; ++i) pPlayer->setSpeedLevel(pPlayer->getSpeedLevel() - 1);
    EXPECT_EQ(pPlayer->getSpeedLevel(), GamePlayer::FASTEST_LEVEL);
    pPlayer->setSpeedLevel(9);
    EXPECT_EQ(pPlayer->getSpeedLevel(), GamePlayer::SLOWEST_LEVEL);
    pPlayer->setSpeedLevel(GamePlayer::FASTEST_LEVEL);
    pPlayer->start();
    // At 4x a message is due every 0.25 s, so four are played from position 6 and the fifth, at
    // 1.25 s, is not.
    advance(1.02f);
    EXPECT_EQ(pPlayer->getPosition(), 10u);
    pPlayer->pause();

    // Back to 6 and forward to the end and back to 6: the same table each time.
    pPlayer->seekTo(6);
    EXPECT_EQ(pPlayer->getPosition(), 6u);
    EXPECT_EQ(allHands(), strAtSix);
    pPlayer->seekTo(pPlayer->getCount());
    pPlayer->seekTo(6);
    EXPECT_EQ(allHands(), strAtSix);
    EXPECT_FALSE(pPlayer->isPlaying()) << "a seek while paused stays paused";
    picture("room_replay_seek.png");
    pPlayer->stepForward();
    EXPECT_EQ(pPlayer->getPosition(), 7u) << "the step goes on from the seek";
}

TEST_F(GamePlayerTest, TheDesktopKeysPauseStepAndChangeTheSpeed)
{
    playLiveRound();
    GamePlayer* pPlayer = startReplay();
    ASSERT_NE(pPlayer, nullptr);
    // Sends a press and its release, so each call is one complete keystroke.
    auto press = [](engine::KeyCode eKey) {
        auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchKey(eKey, true);
        pDispatcher->dispatchKey(eKey, false);
    };
    // No time has passed yet, so the replay pauses at position 0 and the two right arrows alone
    // account for position 2.
    press(engine::KeyCode::KEY_SPACE);
    EXPECT_FALSE(pPlayer->isPlaying());
    press(engine::KeyCode::KEY_RIGHT_ARROW);
    press(engine::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(pPlayer->getPosition(), 2u);
    press(engine::KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(pPlayer->getSpeedLevel(), -1) << "2x";
    // Two presses lead from -1 through 0 to 1, that is from 2x through 1x to 0.5x.
    press(engine::KeyCode::KEY_DOWN_ARROW);
    press(engine::KeyCode::KEY_DOWN_ARROW);
    EXPECT_EQ(pPlayer->getSpeedLevel(), 1) << "0.5x";
    press(engine::KeyCode::KEY_SPACE);
    EXPECT_TRUE(pPlayer->isPlaying());
    // The wait is counted from the resume: 1.5 s is too short for a 2 s step, and the 0.6 s that
    // follow bring it to 2.1 s.
    advance(1.5f);
    EXPECT_EQ(pPlayer->getPosition(), 2u) << "at 0.5x the next step is 2 s away";
    advance(0.6f);
    EXPECT_EQ(pPlayer->getPosition(), 3u);
}

TEST_F(GamePlayerTest, QuittingAsksFirstAndAFinishedRecordPlaysAgainFromItsStart)
{
    playLiveRound();
    GamePlayer* pPlayer = startReplay();
    ASSERT_NE(pPlayer, nullptr);
    tap(pPlayer->getChildByName("root")->getChildByName("btn_quit"));
    advance(0.5f);
    EXPECT_FALSE(hallTookOver());
    // The question is looked for by its type among the room's direct children, so its wording and
    // layout do not matter.
    const auto& children = m_pRoom->getChildren();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](engine::Node* pChild) {
        return dynamic_cast<GameBaseDialogLayer*>(pChild) != nullptr;
    })) << "asked first";

    // Jumps to the end with the question still open; the next step then finishes the record, and
    // two reasons to stay or go meet.
    pPlayer->seekTo(pPlayer->getCount());
    pPlayer->start();
    advance(1.1f);
    EXPECT_TRUE(pPlayer->isFinished());
    advance(0.3f);
    EXPECT_FALSE(hallTookOver()) << "the question is still open: the leave waits for it";
    // The handler is called directly, with no sender, so the open dialog plays no part in whether
    // the touch arrives.
    pPlayer->onPlayClick(nullptr, GamePlayer::TouchType::ENDED);
    EXPECT_EQ(pPlayer->getPosition(), 0u) << "play after the end starts over";
    advance(1.05f);
    EXPECT_EQ(pPlayer->getPosition(), 1u);
    // Cancelling refuses only the quit that was asked for. The leave left pending by the finished
    // record still takes place, even though the replay has since been started again.
    tap(m_pRoom->findChild("btn_cancel"));
    advance(0.3f);
    EXPECT_TRUE(hallTookOver()) << "the last dialog closed: the pending leave goes ahead";
}

// Two kinds of damage are told apart. When the framing is broken, nothing after that point can be
// found, so only the entries before it count. When the framing holds but the text cannot be
// parsed, the entry still counts and the replay pauses on reaching it.
TEST_F(GamePlayerTest, DamagedRecordsEndOrPauseWithAWordAndNeverReadPastTheirBytes)
{
    const std::string strGood = R"({"cmd": 2001, "roomid": 345678, "seatid": 0})";
    struct Case {
        const char* pName;
        std::string strFile;
        // The count the player must report: entries whose framing holds, including those whose
        // text is bad.
        std::size_t nPlayable;
        const char* pText;
    };
    // In the first case 30 bytes remain of an entry that claims 900: four of length and 26 of
    // text. 0x80000000 would be -2147483648 in a signed 32-bit int, so a check of the upper bound
    // alone would let it through. The cut-off length has fewer than the four bytes a length needs.
    const Case cases[] = {
        {"a length past the end",
         entry(strGood, std::uint32_t(strGood.size())) + entry(strGood, 900).substr(0, 30), 1,
         ReplayTexts::kRecordDamaged},
        {"a huge length", entry(strGood, 0xFFFFFFF0u), 0, ReplayTexts::kRecordDamaged},
        {"a negative length", entry(strGood, 0x80000000u), 0, ReplayTexts::kRecordDamaged},
        {"a cut-off length", entry(strGood, std::uint32_t(strGood.size())) + "\x05\x00", 1,
         ReplayTexts::kRecordDamaged},
        {"bad JSON in the middle",
         entry(strGood, std::uint32_t(strGood.size())) + entry("{\"cmd\": ", 8) +
             entry(strGood, std::uint32_t(strGood.size())),
         3, ReplayTexts::kEntryDamaged},
        {"an entry nested too deep",
         entry(strGood, std::uint32_t(strGood.size())) + entry(std::string(2000, '['), 2000) +
             entry(strGood, std::uint32_t(strGood.size())),
         3, ReplayTexts::kEntryDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        writeFile(c.strFile);
        GamePlayer* pPlayer = startReplay();
        ASSERT_NE(pPlayer, nullptr);
        EXPECT_EQ(pPlayer->getCount(), c.nPlayable);
        // Runs up to the step that meets the damage. With one playable entry that is the second
        // step, after 2.05 s; with none it is the first, after 1.05 s. In the cases with three
        // entries the bad one is the second, so 2.05 s again.
        advance(float(c.nPlayable > 2 ? 2 : c.nPlayable + 1) + 0.05f);
        EXPECT_FALSE(pPlayer->isPlaying());
        EXPECT_TRUE(toasted(c.pText));
        EXPECT_FALSE(hallTookOver()) << "the player sees why and quits";
    }
    // A missing file, unlike a damaged one, still gives a room and a player, but there is nothing
    // to explain, so the replay leaves by itself.
    std::filesystem::remove(recordPath(1));
    GamePlayer* pPlayer = startReplay();
    ASSERT_NE(pPlayer, nullptr);
    advance(1.3f);
    EXPECT_TRUE(hallTookOver()) << "no record: the replay ends at its first step";
}

// Records as the table writes them: with the players first, after a re-entry (a check-in and
// a snapshot with an open vote), and without any player list before the deal. The replay sends
// nothing, shows the recorded table with its players' names and only its own controls, and
// ends at the records list of the hall.
TEST_F(GamePlayerTest, AReplaySendsNothingShowsItsPlayersAndOnlyItsControlsAndEndsAtTheRecords)
{
    // do_dissolution opens a vote in which the local player, seat 0, has not agreed yet. A live
    // table would ask for an answer; the replay must not.
    const std::string strSnapshot =
        R"({"cmd": 2017, "roomid": 345678, "game_type": 1, "board_choose": 8, "state": 2,
        "rest_mjs": 40, "rest_board": 7, "banker_seatid": 0, "do_dissolution": 1, "players": [
        {"uid": 100, "seatid": 0, "status": 2, "nike_name": "me", "sex": 1, "agree_dissroom": 0,
         "hole_mjs": [31,31,32,33,34,36,39,52,53,54,57,58,71]},
        {"uid": 200, "seatid": 1, "status": 2, "nike_name": "Lan", "sex": 2, "agree_dissroom": 1,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]},
        {"uid": 300, "seatid": 2, "status": 2, "nike_name": "Bo", "sex": 1, "agree_dissroom": 0,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}]})";
    // Offers the local player a win. In a replay the board with the choices has to stay hidden.
    const std::string strOffer =
        R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "zi_mo_hu_flag": 1, "getin_mj": 91})";
    // Carries the players' names, which the third record needs, as its first message has no player
    // list.
    const std::string strEnd =
        R"({"cmd": 2022, "roomid": 345678, "board_choose": 8, "cur_board": 1, "end_type": 4,
        "time_str": "2026-12-24 16:40", "players": [
        {"uid": 100, "seatid": 0, "nike_name": "me", "score": 98, "cur_end_total_rate": -2},
        {"uid": 200, "seatid": 1, "nike_name": "Lan", "score": 104, "cur_end_total_rate": 4},
        {"uid": 300, "seatid": 2, "nike_name": "Bo", "score": 98, "cur_end_total_rate": -2}]})";
    struct Case {
        const char* pName;
        std::vector<std::string> vecRecord;
    };
    const Case cases[] = {
        {"players first",
         {RoomScript::entry(), RoomScript::broadcast(1, 3), RoomScript::deal(), strOffer}},
        {"a re-entry with an open vote",
         {R"({"cmd": 2000, "roomid": 345678})", strSnapshot, draw(100, 91, 39), strOffer}},
        {"no players before the deal",
         {R"({"cmd": 2023, "roomid": 345678})", RoomScript::deal(), strOffer, strEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The recorder appends, so the previous case's entries would otherwise come first.
        std::filesystem::remove(recordPath(1));
        GameRecorder recorder;
        recorder.setRecorderId(kRoom, 1);
        for (const std::string& strMsg : c.vecRecord) recorder.recordOneStep(strMsg);
        recorder.endRecord();
        // Taken before the replay starts, so that anything it sends raises the count.
        const std::size_t nSent = requests().size();
        GamePlayer* pPlayer = startReplay();
        ASSERT_NE(pPlayer, nullptr);
        // Each record has four messages, so 3.5 s plays three. In the third record the offer has
        // then been played but strEnd has not, and the names must show all the same: they cannot
        // wait for that message's turn.
        advance(float(c.vecRecord.size()) - 0.5f);
        GameRoomWidgets& w = m_pRoom->getWidgets();
        for (engine::Node* pControl : std::initializer_list<engine::Node*>{
                 w.getReadyButton(), w.getInviteButton(), w.getDismissButton(), w.getChatButton(),
                 w.getMicButton(), w.getBoard()})
            EXPECT_FALSE(pControl->isVisible()) << pControl->getName();
        EXPECT_EQ(m_pRoom->findChild("Btn_confirm"), nullptr) << "no vote to answer";
        EXPECT_EQ(w.seat(DIR_RIGHT).pName->getString(), "Lan");
        EXPECT_EQ(w.seat(DIR_LEFT).pName->getString(), "Bo");
        EXPECT_FALSE(manager(DIR_MYSELF).m_vecHole.empty()) << "the recorded hand";
        if (std::string(c.pName) == "no players before the deal") picture("room_replay_named.png");
        tap(w.getSettingButton());
        advance(0.5f);
        auto* pDismiss = m_pRoom->findChild("btn_dimiss_room");
        // The button must exist and be hidden; a missing one would make the next check
        // meaningless.
        ASSERT_NE(pDismiss, nullptr);
        EXPECT_FALSE(pDismiss->isVisible()) << "the recorded room is not dismissed from here";
        // Whatever the replay asked to send would arrive before this.
        RoomRequests::send(RoomRequests::make(1999, 100));
        ASSERT_TRUE(waitForRequests(nSent + 1));
        EXPECT_EQ(requests().back()["cmd"].asInt(), 1999) << requests().back().toStyledString();

        // Takes the clock past the fifth second, the step after the last message, so the record
        // has ended while the settings dialog may still hold back the leave.
        advance(1.0f);
        // Closes dialogs until a pass finds none. Removing a child changes the list being walked,
        // so each removal breaks out and the search starts again, after a short wait in which the
        // room can react.
        for (bool bClosed = true; bClosed;) {
            bClosed = false;
            for (engine::Node* pChild : m_pRoom->getChildren())
                if (dynamic_cast<GameBaseDialogLayer*>(pChild) != nullptr) {
                    pChild->removeFromParent();
                    bClosed = true;
                    break;
                }
            advance(0.1f);
        }
        advance(0.3f);
        ASSERT_TRUE(hallTookOver());
        GameHallLayer* pHall = nullptr;
        for (engine::Node* pChild :
             engine::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* pScreen = dynamic_cast<GameHallLayer*>(pChild)) pHall = pScreen;
        ASSERT_NE(pHall, nullptr);
        const auto& hallChildren = pHall->getChildren();
        EXPECT_TRUE(std::any_of(hallChildren.begin(), hallChildren.end(), [](engine::Node* p) {
            return dynamic_cast<GameRecorderListLayer*>(p) != nullptr;
        })) << "back at the records list";
        // The hall is taken away so that the next case cannot find this one, and a fresh room is
        // made because startReplay begins by detaching the current one.
        pHall->removeFromParent();
        m_pRoom = makeRoom();
    }
}

} // namespace
