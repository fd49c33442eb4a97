// Keyboard play at a whole table through the engine's real key dispatch: each key presses the
// operation board's button (so it sends exactly what the touch sends), the hand keys reach the
// local hand, Escape falls through when nothing is offered, and replay or a dialog takes no key.
#include "RoomLayerFixture.h"

#include "GameNode/OperateBoard.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

#include <algorithm>

namespace {

using engine::KeyCode;

engine::EventDispatcher* dispatcher()
{
    // Fetched afresh on each call, so no pointer to the dispatcher is held between tests.
    return engine::Director::getInstance()->getEventDispatcher();
}

// Dispatches a press and then a release, so a key that nothing takes shows up twice in
// m_vecBehind.
void pressKey(KeyCode eKey)
{
    dispatcher()->dispatchKey(eKey, true);
    dispatcher()->dispatchKey(eKey, false);
}

const char* kOfferPeng = R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "peng_flag": 1})";

// SetUp plays the table into a running round, so each test starts with no offer on the board and
// adds its own by delivering a server message. Keys the table lets through are collected in
// m_vecBehind, and calls made on the local hand are read with handKeyCalls().
class TableKeyboardTest : public RoomLayerFixture {
public:
    // Public because the lambdas of the parameter list below, which are not members, call it.
    void openSettings(GameRoomLayer* pRoom)
    {
        tap(pRoom->getWidgets().getSettingButton());
        advance(0.5f);
    }

protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
        deliver(RoomScript::deal());
        // Keys the table leaves alone reach a listener behind it, as the back key's does.
        m_pBehind = engine::EventListenerKeyboard::create();
        m_pBehind->onKeyPressed = [this](KeyCode eKey, engine::Event*) {
            m_vecBehind.push_back(eKey);
        };
        m_pBehind->onKeyReleased = [this](KeyCode eKey, engine::Event*) {
            m_vecBehind.push_back(eKey);
        };
        // The checks rely on priority 1 coming after the table's own listener; ahead of it, this
        // listener would also record the keys the table takes.
        dispatcher()->addEventListenerWithFixedPriority(m_pBehind, 1);
    }
    void TearDown() override
    {
        // The callbacks hold this test's pointer, so they must be gone before the object is; a
        // later key would otherwise write into a destroyed vector.
        dispatcher()->removeEventListener(m_pBehind);
        RoomLayerFixture::TearDown();
    }
    OperateBoard* board() { return m_pRoom->getWidgets().getBoard(); }
    // Keeps only calls whose text starts with one of the four key-driven names (rfind at position
    // 0 is a prefix test), so "chooseByKey(-1)" stays and whatever else the hand recorded is left
    // out. The record is not cleared here, so the result covers the whole test in call order.
    std::vector<std::string> handKeyCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : manager(DIR_MYSELF).m_vecCalls)
            if (call.rfind("chooseByKey", 0) == 0 || call.rfind("playChosenByKey", 0) == 0 ||
                call.rfind("playerSelectLiang", 0) == 0 || call.rfind("confirmLiangByKey", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    engine::EventListenerKeyboard* m_pBehind = nullptr;
    std::vector<KeyCode> m_vecBehind;
};

TEST_F(TableKeyboardTest, EachKeyPressesItsOfferedButtonAndSendsWhatTheTouchSends)
{
    struct Case {
        const char* szOffer;
        KeyCode eKey;
        int nCmd; // 0: no request
        // -1 marks none because 0 is a real answer: request 1015 carries opt 1 for KEY_H and 0 for
        // KEY_BACK.
        int nOpt; // the "opt" field, -1 when none
    };
    const Case cases[] = {
        {kOfferPeng, KeyCode::KEY_P, 1008, -1},
        {R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "fang_gang_flag": 1})", KeyCode::KEY_G,
         1009, -1},
        {R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "fang_pao_hu_flag": 1})", KeyCode::KEY_H,
         1010, -1},
        {kOfferPeng, KeyCode::KEY_BACK, 1011, -1},
        {R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "zi_mo_hu_flag": 1, "getin_mj": 91})",
         KeyCode::KEY_H, 1005, -1},
        {R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "ming_gang_flag": 1, "getin_mj": 91})",
         KeyCode::KEY_G, 1004, -1},
        {R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "zi_mo_hu_flag": 1, "getin_mj": 91})",
         KeyCode::KEY_BACK, 1017, -1},
        {R"({"cmd": 2024, "roomid": 345678, "seatid": 0, "qgh_mj": 57})", KeyCode::KEY_H, 1015, 1},
        {R"({"cmd": 2024, "roomid": 345678, "seatid": 0, "qgh_mj": 57})", KeyCode::KEY_BACK, 1015,
         0},
        // Liang Dao goes on to the pick in the hand; nothing is sent yet.
        {R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "liang_dao_flag": 1, "getin_mj": 91,
             "liang_dao_mj_choose": [{"pick_out_mj": 91, "gai_mjs": []}]})",
         KeyCode::KEY_L, 0, -1},
    };
    // All cases run on the same table without a reset: the key must hide the board, and the next
    // offer must show it again.
    for (const Case& c : cases) {
        deliver(c.szOffer);
        ASSERT_TRUE(board()->isVisible()) << c.szOffer;
        // Counted after the offer and before the key, so nSent + 1 is reached only by a request
        // that follows the key.
        const std::size_t nSent = requests().size();
        m_vecBehind.clear();
        pressKey(c.eKey);
        EXPECT_FALSE(board()->isVisible()) << c.szOffer;
        EXPECT_TRUE(m_vecBehind.empty()) << "the table's key goes no further";
        if (c.nCmd == 0) {
            // Gives a request sent by mistake time to arrive before the counts are compared.
            advance(0.2f);
            EXPECT_EQ(requests().size(), nSent);
            continue;
        }
        ASSERT_TRUE(waitForRequests(nSent + 1)) << c.szOffer;
        const Json::Value request = requests().back();
        EXPECT_EQ(request["cmd"].asInt(), c.nCmd) << c.szOffer;
        EXPECT_EQ(request["roomid"].asInt(), 345678);
        if (c.nOpt >= 0) {
            EXPECT_EQ(request["opt"].asInt(), c.nOpt);
        }
    }
    // Checked once for all cases: only Liang Dao touches the hand, and the keys answered on the
    // board must not reach it as well.
    EXPECT_EQ(handKeyCalls(), std::vector<std::string>{"playerSelectLiang(1)"});
}

TEST_F(TableKeyboardTest, AKeyWithoutItsButtonChangesNothingAndEscapeFallsThroughWhenNothingShows)
{
    deliver(kOfferPeng);
    // Taken before the three ignored keys. The final count of nSent + 1 therefore leaves room for
    // the answer to KEY_P alone, and shows that neither those keys nor the later KEY_BACK sent
    // anything.
    const std::size_t nSent = requests().size();
    for (KeyCode eKey : {KeyCode::KEY_H, KeyCode::KEY_G, KeyCode::KEY_L}) pressKey(eKey);
    EXPECT_TRUE(board()->isVisible());
    pressKey(KeyCode::KEY_P);
    ASSERT_TRUE(waitForRequests(nSent + 1));

    m_vecBehind.clear();
    pressKey(KeyCode::KEY_BACK);
    // One entry for the press and one for the release: both halves have to fall through.
    EXPECT_EQ(m_vecBehind, (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_BACK}));
    advance(0.2f);
    EXPECT_EQ(requests().size(), nSent + 1);
}

TEST_F(TableKeyboardTest, HandKeysReachTheLocalHand)
{
    // With no board, L goes on to the hand's Liang Dao prompt.
    for (KeyCode eKey : {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_ENTER,
                         KeyCode::KEY_SPACE, KeyCode::KEY_L})
        pressKey(eKey);
    // The arrows pass a step of -1 or 1, and Enter and Space both end in the same call.
    EXPECT_EQ(handKeyCalls(),
              (std::vector<std::string>{"chooseByKey(-1)", "chooseByKey(1)", "playChosenByKey",
                                        "playChosenByKey", "confirmLiangByKey"}));
}

TEST_F(TableKeyboardTest, TheGangRowTakesTheArrowsAndEnterWhileItShows)
{
    // Two gangs are offered at once. With a single one KEY_G sends its request directly, as 1004
    // above; here it must leave the choice to the arrows and Enter.
    deliver(R"({"cmd": 2006, "roomid": 345678, "seatid": 0, "getin_mj": 52, "ang_gang_flag": 1,
                "ang_gang_mj_choose": [31], "ming_gang_flag": 1})");
    const std::size_t nSent = requests().size();
    for (KeyCode eKey : {KeyCode::KEY_G, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_RIGHT_ARROW,
                         KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_ENTER})
        pressKey(eKey);
    ASSERT_TRUE(waitForRequests(nSent + 1));
    // Right, right, left and Enter must settle on the ang gang of 31, not the ming gang, which
    // would send 1004.
    EXPECT_EQ(requests().back()["cmd"].asInt(), 1003);
    EXPECT_EQ(requests().back()["anggang_mj"].asInt(), 31);
    // The row has to take the arrows and Enter for itself, or the same keys would also move or
    // play a tile in the hand.
    EXPECT_TRUE(handKeyCalls().empty());
}

struct PausedCase {
    const char* szName;
    // A plain function pointer, which works because the lambdas capture nothing; the test and the
    // room are passed in instead.
    void (*pause)(TableKeyboardTest&, GameRoomLayer*);
    bool bBoardShows; // a replay shows no offers to answer
};

class TableKeyboardPausedTest : public TableKeyboardTest,
                                public ::testing::WithParamInterface<PausedCase> {};

TEST_P(TableKeyboardPausedTest, NoKeyIsTaken)
{
    // The pause comes before the offer, so the offer arrives at a table that is already in replay
    // or under the dialog.
    GetParam().pause(*this, m_pRoom.get());
    deliver(kOfferPeng);
    // Under the dialog the board does show, so KEY_P and KEY_BACK have a real button they could
    // press; in a replay there is none.
    ASSERT_EQ(board()->isVisible(), GetParam().bBoardShows);
    const std::size_t nSent = requests().size();
    for (KeyCode eKey :
         {KeyCode::KEY_P, KeyCode::KEY_BACK, KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_RIGHT_ARROW,
          KeyCode::KEY_ENTER, KeyCode::KEY_SPACE, KeyCode::KEY_L})
        pressKey(eKey);
    advance(0.2f);
    EXPECT_EQ(requests().size(), nSent);
    EXPECT_EQ(board()->isVisible(), GetParam().bBoardShows);
    EXPECT_TRUE(handKeyCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ReplayAndDialog, TableKeyboardPausedTest,
    ::testing::Values(
        PausedCase{"replay",
                   [](TableKeyboardTest&, GameRoomLayer* pRoom) { pRoom->setReplayMode(); }, false},
        PausedCase{"settings_dialog",
                   [](TableKeyboardTest& test, GameRoomLayer* pRoom) { test.openSettings(pRoom); },
                   true}),
    [](const auto& info) { return std::string(info.param.szName); });

} // namespace
