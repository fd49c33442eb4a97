// A hostile game server against the table: floods, huge texts and extreme numbers leave the
// client responsive, drawing texts of a sane length, within a bounded memory.
#include "LocalWebServer.h"
#include "RoomLayerFixture.h"

#include "Config/GameConfig.h"

#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

#include <climits>
#include <fstream>
#include <string>

namespace {

// A sanitizer's shadow memory and quarantine are no memory of the client's: the bound holds for
// the plain build, the sanitizers still watch the flood for faults.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsTheClients = false;
#elif defined(__has_feature)
constexpr bool kMemoryIsTheClients =
    !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer);
#else
constexpr bool kMemoryIsTheClients = true;
#endif
constexpr long kVictimBoundKb = 200 * 1024;

// Peak resident memory of this process in kB (each test runs in a process of its own).
long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.rfind("VmHWM:", 0) == 0) return std::stol(strLine.substr(6));
    return -1;
}

std::string chat(int nSeat, int nType, int nTag, const std::string& strMessage)
{
    return R"({"cmd": 2028, "roomid": 345678, "seatid": )" + std::to_string(nSeat) +
        R"(, "type": )" + std::to_string(nType) + R"(, "tag": )" + std::to_string(nTag) +
        R"(, "message": ")" + strMessage + R"("})";
}

std::string players(const std::string& strLeftName)
{
    return R"({"cmd": 2002, "roomid": 345678, "game_type": 1, "board_choose": 8, "players": [
        {"uid": 100, "seatid": 0, "status": 1, "nike_name": "me", "sex": 1, "score": 0},
        {"uid": 200, "seatid": 1, "status": 1, "nike_name": ")" +
        strLeftName + R"(", "sex": 2, "score": 0},
        {"uid": 300, "seatid": 2, "status": 1, "nike_name": "Bo", "sex": 1, "score": 0}]})";
}

class HostileServerTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        RoomLayerFixture::SetUp();
        deliver(RoomScript::entry());
    }
    // The seat of uid 200, who sits at seat 1.
    PLAYER_DIR lanDir()
    {
        PLAYER_DIR eDir = DIR_MYSELF;
        EXPECT_TRUE(m_pRoom->getModel().findUidDirection(200, eDir));
        return eDir;
    }
    std::string bubbleText(PLAYER_DIR eDir)
    {
        auto* pText = dynamic_cast<engine::ui::Text*>(
            m_pRoom->getWidgets().seat(eDir).pChatPanel->getChildByName("txt_chat_msg"));
        return pText != nullptr ? pText->getString() : "<missing>";
    }
};

TEST_F(HostileServerTest, HugeNamesAndChatTextsAreCutBeforeTheyAreDrawn)
{
    // A name that fits its box is shown whole; a longer one is cut to at most 32 characters
    // and, where even that does not fit, ends in "..." on one line.
    const struct {
        std::size_t nSent;
        bool bWhole;
    } cases[] = {{3, true}, {10, false}, {32, false}, {33, false}, {300000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSent);
        deliver(players(std::string(c.nSent, 'm')));
        engine::ui::Text* pName = m_pRoom->getWidgets().seat(lanDir()).pName;
        ASSERT_NE(pName, nullptr);
        const std::string strShown = pName->getString();
        const float fHeight = pName->getLabel()->getTextSize().height;
        pName->setString("m");
        EXPECT_LE(fHeight, pName->getLabel()->getTextSize().height) << "one line: " << strShown;
        if (c.bWhole) {
            EXPECT_EQ(strShown, std::string(c.nSent, 'm'));
        } else {
            ASSERT_GE(strShown.size(), 4u);
            EXPECT_LE(strShown.size(), 32u + 3u);
            EXPECT_EQ(strShown.substr(strShown.size() - 3), "...");
            EXPECT_EQ(strShown.find_first_not_of('m'), strShown.size() - 3) << strShown;
        }
    }
    deliver(players(std::string(300000, 'm')));
    const struct {
        std::size_t nSent;
        std::size_t nDrawn;
    } chats[] = {{10, 10}, {200, 200}, {201, 200}, {300000, 200}};
    for (const auto& c : chats) {
        SCOPED_TRACE(c.nSent);
        // Three-byte characters: the cut counts characters, never bytes.
        std::string strHan;
        for (std::size_t i = 0; i < c.nSent; ++i) strHan += "\xE4\xB8\xAD";
        deliver(chat(1, 3, 0, strHan));
        advance(0.1f); // one bubble a frame: the next case's shows in a later one
        const std::string strShown = bubbleText(lanDir());
        EXPECT_TRUE(strShown == strHan.substr(0, 3 * c.nDrawn)) << strShown.size() << " bytes";
        if (c.nSent == 300000) picture("room_chat_longest_text.png");
    }
}

TEST_F(HostileServerTest, AnyScoreChangeIsDrawnInFull)
{
    deliver(players("Lan"));
    const struct {
        int nChange;
        const char* pDrawn;
    } cases[] = {
        {12, "+  12"}, {-5, "-  5"}, {INT_MAX, "+  2147483647"}, {INT_MIN, "-  2147483648"}};
    for (const auto& c : cases) {
        const PLAYER_DIR eDir = lanDir();
        m_pRoom->getWidgets().showScoreChange(&eDir, c.nChange);
        engine::Label* pLabel = dynamic_cast<engine::Label*>(m_pRoom->getChildren().back());
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->getString(), c.pDrawn);
    }
}

// 20 000 chats at once, as a seat with no rate limit could send them: the victim's memory
// stays bounded whatever the count.
TEST_F(HostileServerTest, AChatFloodThroughTheConnectionKeepsTheVictimsMemoryBounded)
{
    deliver(players("Lan"));
    const int nCounts[] = {20000};
    for (int nCount : nCounts) {
        SCOPED_TRACE(nCount);
        std::string strBurst;
        for (int i = 0; i < nCount; ++i) {
            const int nKind = (i + 1) % 3; // the last one a text
            strBurst += chat(1 + i % 2, nKind + 1, nKind == 0 ? i % 10 : 1 + i % 20,
                             "flood " + std::to_string(i) + std::string(150, 'x'));
            strBurst += '\n';
        }
        std::size_t nAt = 0;
        int nSent = 0;
        while (nAt < strBurst.size()) {
            const std::size_t nEnd = strBurst.find('\n', nAt);
            ASSERT_TRUE(m_server.sendFrame(strBurst.substr(nAt, nEnd - nAt)));
            nAt = nEnd + 1;
            ++nSent;
        }
        const std::string strLast = "flood " + std::to_string(nCount - 1);
        ASSERT_TRUE(pump([&] {
            return bubbleText(DIR_LEFT).rfind(strLast, 0) == 0 ||
                bubbleText(DIR_RIGHT).rfind(strLast, 0) == 0;
        }));
        advance(5.0f);
        const long nPeakKb = peakResidentKb();
        std::printf("peak resident memory after %d chats: %ld kB\n", nSent, nPeakKb);
        if (kMemoryIsTheClients) {
            EXPECT_LT(nPeakKb, kVictimBoundKb);
        }
    }
}

// Voice messages as fast as a seat can send them: the seat's clips are fetched one at a time,
// and of those that came meanwhile only the newest, so the flood costs two downloads.
TEST_F(HostileServerTest, AVoiceFloodFromASeatCostsTwoDownloadsAndPlaysTheNewestClip)
{
    deliver(players("Lan"));
    LocalWebServer web;
    ASSERT_TRUE(web.isRunning());
    web.setReply("/voice.amr", {200, "AAAA"});
    GameConfig::getInstance()->overrideHttpHost(web.url("/api"));
    const struct {
        int nSent;
        std::size_t nFetched;
    } cases[] = {{1, 1}, {2, 2}, {20, 2}, {200, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSent);
        m_pAudio->clearEvents();
        const std::size_t nBefore = web.requestsFor("/voice.amr").size();
        for (int i = 0; i < c.nSent; ++i)
            deliver(R"({"cmd": 2030, "roomid": 345678, "seatid": 1, "sound_url": ")" +
                    web.url("/voice.amr") + "?" + std::to_string(i) + R"(", "time_sec": 1000})");
        ASSERT_TRUE(
            pump([&] { return !m_pAudio->getEvents(engine::AudioEvent::Kind::ClipPlay).empty(); }));
        advance(2.0f);
        const std::vector<std::string> vecAsked = web.requestsFor("/voice.amr");
        EXPECT_EQ(vecAsked.size() - nBefore, c.nFetched);
        EXPECT_EQ(vecAsked.back(), "/voice.amr?" + std::to_string(c.nSent - 1)) << "the newest";
        EXPECT_EQ(m_pAudio->getEvents(engine::AudioEvent::Kind::ClipPlay).size(), 1u);
    }
}

} // namespace
