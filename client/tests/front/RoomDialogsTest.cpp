/*
 * Plays the hall's dialogs for creating and joining a room, from the opening tap to the server's
 * answer. A test launches the game, openFromHall() logs in and returns the dialog, and widgets are
 * then tapped by name. What the client asked is read from the frames the scripted server recorded,
 * and what the player learns from the toast on the hall, not on the dialog. Refusals leave the
 * dialog in place, so one dialog can serve a whole table of cases. Two tests use the local server
 * instead, for a room that is really created and a refusal in the server's own words.
 */
#include "FrontFixture.h"

#include "ScriptedGameServer.h"

#include "Layer/Front/CreateRoomLayer.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Front/JoinRoomLayer.h"

#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

namespace {

// 房卡不足 / 房间不存在: the server's refusals, shown as they come.
const std::string kNoTickets = "\xE6\x88\xBF\xE5\x8D\xA1\xE4\xB8\x8D\xE8\xB6\xB3";
const std::string kNoSuchRoom = "\xE6\x88\xBF\xE9\x97\xB4\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8";
// 服务器已断开连接 / 创建房间失败: the client's own words for a lost or odd answer.
const std::string kServerGone = "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE5\xB7\xB2\xE6\x96\xAD"
                                "\xE5\xBC\x80\xE8\xBF\x9E\xE6\x8E\xA5";
const std::string kCreateFailed = "\xE5\x88\x9B\xE5\xBB\xBA\xE6\x88\xBF\xE9\x97\xB4\xE5\xA4\xB1"
                                  "\xE8\xB4\xA5";

// A game server that refuses every create and join with a reason.
void refuseRooms(ScriptedGameServer& server)
{
    // The check-in is answered with roomid 0, so no way back to a room is offered and the dialog
    // under test is the only one on the hall. Both refusals use cmd 2026 and differ only in their
    // text. A frame that is not JSON parses to null, reads as cmd 0 and gets no answer.
    server.setFrameHandler([](ScriptedGameServer& peer, const std::string& strPayload) {
        const int nCmd = parseFrame(strPayload)["cmd"].asInt();
        if (nCmd == 1000) peer.sendFrame(R"({"cmd": 2000, "roomid": 0})");
        if (nCmd == 1001) peer.sendFrame(R"({"cmd": 2026, "err_msg": "\u623f\u5361\u4e0d\u8db3"})");
        if (nCmd == 1002)
            peer.sendFrame(R"({"cmd": 2026, "err_msg": "\u623f\u95f4\u4e0d\u5b58\u5728"})");
    });
}

} // namespace

class RoomDialogsTest : public FrontFixture {
protected:
    // Logs in and opens the dialog of type T with the hall's button, its entry run out.
    template <typename T>
    T* openFromHall(const char* buttonName)
    {
        // The login starts from the login screen, so launch() must have run, and a test can open
        // only one dialog this way.
        m_pHall = loginAsGuest();
        if (m_pHall == nullptr) return nullptr;
        tap(widget<engine::ui::Button>(m_pHall, buttonName));
        engine::EngineTestEnv::stepSeconds(1.5);
        // Picked by type, so another dialog that is open or queued is passed over rather than
        // returned by mistake.
        for (GameBaseDialogLayer* pDialog : dialogsOn(m_pHall))
            if (T* pOpen = dynamic_cast<T*>(pDialog)) return pOpen;
        return nullptr;
    }
    void tapNamed(engine::Node* pDialog, const std::string& name)
    {
        // The common base Widget makes this work for buttons and check boxes alike.
        tap(widget<engine::ui::Widget>(pDialog, name));
    }
    void typeDigits(JoinRoomLayer* pJoin, const std::string& strKeys)
    {
        // '7' taps "btn_num7" and 'x' taps "btn_del". The character is made a string first,
        // because adding a char to a literal would move the pointer instead of appending.
        for (char c : strKeys)
            tapNamed(pJoin, c == 'x' ? std::string("btn_del") : "btn_num" + std::string(1, c));
    }
    // The digit places that show a digit.
    static int filledPlaces(JoinRoomLayer* pJoin)
    {
        int nFilled = 0;
        // A place counts as filled when its sprite has a child; the comparison adds 1 or 0.
        for (int i = 0; i < JoinRoomLayer::ROOM_DIGITS; ++i)
            nFilled += pJoin->findChild("spr_input" + std::to_string(i))->getChildrenCount() > 0;
        return nFilled;
    }
    // The hall's answer is in: its toast shows and the overlay is gone.
    std::string answerToast()
    {
        const std::string strToast = waitForToast(m_pHall);
        EXPECT_FALSE(hasLoadingOverlay(m_pHall));
        // Lets the toast run out. Otherwise the next waitForToast() would find this one still
        // showing and take it for the new answer.
        engine::EngineTestEnv::stepSeconds(2.5);
        return strToast;
    }

    // Belongs to the running scene, not to the test. openFromHall() sets it, answerToast() reads
    // it, and it must not be used once the room has replaced the hall.
    GameHallLayer* m_pHall = nullptr;
};

TEST_F(RoomDialogsTest, CreateSendsTheChosenRoundsAndRuleAndARefusalLeavesTheDialogOpen)
{
    struct Case {
        const char* rounds;
        const char* rule;
        int nRounds;
        int nGameType;
    };
    // The order matters, as marks carry over from case to case. The third case taps bck_16ju while
    // it is already marked from the second, and the fifth does the same with ckb_8ju, so tapping
    // the chosen box must not clear it.
    const Case cases[] = {
        {"ckb_8ju", "ckb_basewayplay", 8, 1},          {"bck_16ju", "ckb_tessalyplay", 16, 2},
        {"bck_16ju", "ckb_ckb_allchannelplay", 16, 3}, {"ckb_8ju", "ckb_tessalyplay", 8, 2},
        {"ckb_8ju", "ckb_basewayplay", 8, 1},
    };
    ScriptedGameServer game;
    refuseRooms(game);
    launch(game.getPort());
    CreateRoomLayer* pCreate = openFromHall<CreateRoomLayer>("btn_createroom");
    ASSERT_NE(pCreate, nullptr);
    std::size_t nSent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rounds) + " " + c.rule);
        tapNamed(pCreate, c.rounds);
        tapNamed(pCreate, c.rule);
        // Each group keeps exactly one mark.
        int nMarked = 0;
        // Counts over both groups together: a total of 2, with the tapped rounds box and the
        // tapped rule box both marked, leaves no room for a second mark in either group.
        for (const char* box : {"ckb_8ju", "bck_16ju", "ckb_basewayplay", "ckb_tessalyplay",
                                "ckb_ckb_allchannelplay"})
            nMarked += widget<engine::ui::CheckBox>(pCreate, box)->isSelected();
        EXPECT_EQ(nMarked, 2);
        EXPECT_TRUE(widget<engine::ui::CheckBox>(pCreate, c.rounds)->isSelected());
        EXPECT_TRUE(widget<engine::ui::CheckBox>(pCreate, c.rule)->isSelected());

        tapNamed(pCreate, "btn_commit_create_room");
        // Checked before any further frame is awaited, since the answer would take the overlay
        // away again.
        EXPECT_TRUE(hasLoadingOverlay(m_pHall));
        ASSERT_TRUE(stepUntil([&] { return sent(game, 1001).size() == nSent + 1; }));
        // nSent is both the count so far and the index of the new frame: at 1 the wait is for a
        // size of 2, then frame 1 is read and nSent becomes 2.
        const Json::Value request = sent(game, 1001)[nSent++];
        EXPECT_EQ(request["uid"].asInt(), m_pApp->getLoginPlayer()->uid);
        EXPECT_TRUE(request["skey"].isString());
        EXPECT_EQ(request["board_choose"].asInt(), c.nRounds);
        EXPECT_EQ(request["game_type"].asInt(), c.nGameType);
        EXPECT_EQ(answerToast(), kNoTickets);
        EXPECT_EQ(dialogsOn(m_pHall).front(), pCreate);
    }
    // Chosen for the picture only; nothing is committed after this.
    tapNamed(pCreate, "bck_16ju");
    tapNamed(pCreate, "ckb_ckb_allchannelplay");
    savePicture("CreateRoomDialog.png");
}

TEST_F(RoomDialogsTest, CreateOnTheLocalServerStepsIntoTheRoomWithItsAnswer)
{
    useStandInRoom();
    launch();
    CreateRoomLayer* pCreate = openFromHall<CreateRoomLayer>("btn_createroom");
    ASSERT_NE(pCreate, nullptr);
    tapNamed(pCreate, "btn_commit_create_room");
    ASSERT_TRUE(stepUntil([this] { return !roomAnswers().empty(); }));
    EXPECT_EQ(roomAnswers().front()["cmd"].asInt(), 2001);
    // The answer is recorded before the hall is gone, so one more frame completes the change of
    // screen. The scene is searched afresh because m_pHall may no longer be valid.
    engine::EngineTestEnv::step();
    EXPECT_EQ(screen<GameHallLayer>(), nullptr);
}

TEST_F(RoomDialogsTest, TheKeypadSendsOnTheSixthDigitAndShowsTheRefusal)
{
    struct Case {
        const char* keys; // digits; x is delete
        int nRoomId;
    };
    // In the first case the leading x meets an empty entry and does nothing, 123 loses its 3 to
    // the second x, and 4567 completes 124567. In the second the leading zero fills a place, so
    // six keys are still needed, though the number sent is 12345.
    const Case cases[] = {
        {"x123x4567", 124567},
        {"012345", 12345},
        {"999999", 999999},
    };
    ScriptedGameServer game;
    refuseRooms(game);
    launch(game.getPort());
    JoinRoomLayer* pJoin = openFromHall<JoinRoomLayer>("btn_joinroom");
    ASSERT_NE(pJoin, nullptr);
    typeDigits(pJoin, "123");
    EXPECT_EQ(filledPlaces(pJoin), 3);
    savePicture("JoinRoomDialogThreeDigits.png");
    tapNamed(pJoin, "btn_re_input");
    EXPECT_EQ(filledPlaces(pJoin), 0);

    std::size_t nSent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        typeDigits(pJoin, c.keys);
        // Sent at once: the places are empty again and the hall waits behind its overlay.
        EXPECT_EQ(filledPlaces(pJoin), 0);
        EXPECT_EQ(pJoin->getDigitCount(), 0);
        EXPECT_TRUE(hasLoadingOverlay(m_pHall));
        ASSERT_TRUE(stepUntil([&] { return sent(game, 1002).size() == nSent + 1; }));
        const Json::Value request = sent(game, 1002)[nSent++];
        EXPECT_EQ(request["roomid"].asInt(), c.nRoomId);
        EXPECT_EQ(request["zoonid"].asInt(), 1);
        EXPECT_EQ(request["uid"].asInt(), m_pApp->getLoginPlayer()->uid);
        EXPECT_EQ(answerToast(), kNoSuchRoom);
    }
}

TEST_F(RoomDialogsTest, TheKeyboardTypesDeletesAndClosesWithoutAskingToQuit)
{
    ScriptedGameServer game;
    refuseRooms(game);
    launch(game.getPort());
    JoinRoomLayer* pJoin = openFromHall<JoinRoomLayer>("btn_joinroom");
    ASSERT_NE(pJoin, nullptr);
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The letter is ignored, leaving 98. Backspace then takes the 8, and the five digits typed
    // next complete 976543, which goes out on the sixth.
    pDispatcher->dispatchTextInput("9a8");
    EXPECT_EQ(pJoin->getDigitCount(), 2);
    pressKey(engine::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(filledPlaces(pJoin), 1);
    pDispatcher->dispatchTextInput("76543");
    ASSERT_TRUE(stepUntil([&] { return sent(game, 1002).size() == 1; }));
    EXPECT_EQ(sent(game, 1002)[0]["roomid"].asInt(), 976543);
    EXPECT_EQ(answerToast(), kNoSuchRoom);

    // The hall answers this key with a quit dialog of its own. An empty list therefore shows both
    // that the join dialog closed and that the key did not reach the hall as well.
    pressKey(engine::KeyCode::KEY_BACK);
    engine::EngineTestEnv::stepSeconds(1.5);
    EXPECT_TRUE(dialogsOn(m_pHall).empty());
}

TEST_F(RoomDialogsTest, JoiningARoomTheLocalServerDoesNotHaveShowsItsReason)
{
    launch();
    JoinRoomLayer* pJoin = openFromHall<JoinRoomLayer>("btn_joinroom");
    ASSERT_NE(pJoin, nullptr);
    typeDigits(pJoin, "999999");
    // The colour can only be read while a toast is up, so this waits for it and drops the text;
    // answerToast() below then reads the same toast, still showing.
    waitForToast(m_pHall);
    // A refusal: the warning's yellow, not the green of news.
    EXPECT_EQ(toastColour(m_pHall), engine::Color4B(255, 255, 0, 255));
    const std::string strToast = answerToast();
    EXPECT_FALSE(strToast.empty());
    // The server's wording is left open. Being neither of the client's own two messages is what
    // tells its reason from a lost connection or an odd answer.
    EXPECT_NE(strToast, kServerGone);
    EXPECT_NE(strToast, kCreateFailed);
    EXPECT_EQ(dialogsOn(m_pHall).front(), pJoin);
}
