// The replay player on a room in replay mode: a recorded round played back to the live round's
// hands, pause, step, speed and seek (a seek ends where a straight replay stops), quitting, and
// record files that are damaged in each way a file can be.
#include "RoomLayerFixture.h"

#include "GameNode/Signal.h"
#include "GameRecorder.h"
#include "Layer/Base/GameBaseDialogLayer.h"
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

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kRoom = 345678;

std::string recordPath(int nRound)
{
    return engine::FileUtils::getInstance()->getWritablePath() +
        GameRecorder::recordName(kRoom, nRound);
}

std::string discard(int nSeat, int nCode, const std::string& strHole, const std::string& strOut)
{
    return R"({"cmd": 2005, "roomid": 345678, "seatid": )" + std::to_string(nSeat) +
        R"(, "out_mj": )" + std::to_string(nCode) + R"(, "mjs_info": {"hole_mjs": )" + strHole +
        R"(, "form_mjs": [], "out_mjs": )" + strOut + R"(, "gai_mjs": []}})";
}

std::string draw(int nUid, int nCode, int nLeft)
{
    return R"({"cmd": 2004, "roomid": 345678, "uid": )" + std::to_string(nUid) + R"(, "mj": )" +
        std::to_string(nCode) + R"(, "rest_mjs": )" + std::to_string(nLeft) + "}";
}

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

class GamePlayerTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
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
        std::ofstream(recordPath(1), std::ios::binary) << strBytes;
    }
    static std::string entry(const std::string& strText, std::uint32_t nLength)
    {
        std::string strLength(4, '\0');
        for (int i = 0; i < 4; ++i) strLength[i] = char((nLength >> (8 * i)) & 0xff);
        return strLength + strText + strLength;
    }
    bool toasted(const char* pGbkText) const
    {
        const auto vecToasts = toasts();
        return std::find(vecToasts.begin(), vecToasts.end(),
                         StringUtility::GB2312ToUtf8(pGbkText)) != vecToasts.end();
    }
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
    advance(3.05f);
    EXPECT_EQ(pPlayer->getPosition(), 3u);
    advance(float(nCount - 3));
    EXPECT_EQ(allHands(), strLive);
    EXPECT_TRUE(requests().empty() || requests().back()["cmd"].asInt() != 2005)
        << "a replay sends nothing";
    advance(1.2f);
    EXPECT_TRUE(pPlayer->isFinished());
    advance(0.2f);
    EXPECT_TRUE(hallTookOver()) << "the record ran out: back to the hall";
}

TEST_F(GamePlayerTest, TheRecordsListGetsARoomInReplayModeWithItsPlayer)
{
    playLiveRound();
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
    const std::string strAtSix = allHands();

    // Speeds clamp to 0.5x .. 4x; at 4x four messages go in a second.
    for (int i = 0; i < 5; ++i) pPlayer->setSpeedLevel(pPlayer->getSpeedLevel() - 1);
    EXPECT_EQ(pPlayer->getSpeedLevel(), GamePlayer::FASTEST_LEVEL);
    pPlayer->setSpeedLevel(9);
    EXPECT_EQ(pPlayer->getSpeedLevel(), GamePlayer::SLOWEST_LEVEL);
    pPlayer->setSpeedLevel(GamePlayer::FASTEST_LEVEL);
    pPlayer->start();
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
    auto press = [](engine::KeyCode eKey) {
        auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchKey(eKey, true);
        pDispatcher->dispatchKey(eKey, false);
    };
    press(engine::KeyCode::KEY_SPACE);
    EXPECT_FALSE(pPlayer->isPlaying());
    press(engine::KeyCode::KEY_RIGHT_ARROW);
    press(engine::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(pPlayer->getPosition(), 2u);
    press(engine::KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(pPlayer->getSpeedLevel(), -1) << "2x";
    press(engine::KeyCode::KEY_DOWN_ARROW);
    press(engine::KeyCode::KEY_DOWN_ARROW);
    EXPECT_EQ(pPlayer->getSpeedLevel(), 1) << "0.5x";
    press(engine::KeyCode::KEY_SPACE);
    EXPECT_TRUE(pPlayer->isPlaying());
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
    const auto& children = m_pRoom->getChildren();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](engine::Node* pChild) {
        return dynamic_cast<GameBaseDialogLayer*>(pChild) != nullptr;
    })) << "asked first";

    pPlayer->seekTo(pPlayer->getCount());
    pPlayer->start();
    advance(1.1f);
    EXPECT_TRUE(pPlayer->isFinished());
    advance(0.3f);
    EXPECT_FALSE(hallTookOver()) << "the question is still open: the leave waits for it";
    pPlayer->onPlayClick(nullptr, GamePlayer::TouchType::ENDED);
    EXPECT_EQ(pPlayer->getPosition(), 0u) << "play after the end starts over";
    advance(1.05f);
    EXPECT_EQ(pPlayer->getPosition(), 1u);
    tap(m_pRoom->findChild("btn_cancel"));
    advance(0.3f);
    EXPECT_TRUE(hallTookOver()) << "the last dialog closed: the pending leave goes ahead";
}

TEST_F(GamePlayerTest, DamagedRecordsEndOrPauseWithAWordAndNeverReadPastTheirBytes)
{
    const std::string strGood = R"({"cmd": 2001, "roomid": 345678, "seatid": 0})";
    struct Case {
        const char* pName;
        std::string strFile;
        std::size_t nPlayable;
        const char* pText;
    };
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
        advance(float(c.nPlayable > 2 ? 2 : c.nPlayable + 1) + 0.05f);
        EXPECT_FALSE(pPlayer->isPlaying());
        EXPECT_TRUE(toasted(c.pText));
        EXPECT_FALSE(hallTookOver()) << "the player sees why and quits";
    }
    std::filesystem::remove(recordPath(1));
    GamePlayer* pPlayer = startReplay();
    ASSERT_NE(pPlayer, nullptr);
    advance(1.3f);
    EXPECT_TRUE(hallTookOver()) << "no record: the replay ends at its first step";
}

} // namespace
