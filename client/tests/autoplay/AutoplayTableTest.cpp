// The autoplayer at a table with the real local hand: what it discards from turn to turn.
#include "../room/RoomLayerFixture.h"

#include "Autoplay/AutoplayTable.h"
#include "Autoplay/DiscardPolicy.h"
#include "Layer/Base/RoomRequests.h"
#include "Mahjong/MidDirMahjong.h"
#include "wire/TcpMessageCodes.h"

#include <json/reader.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::vector<int> kDealt{31, 31, 32, 33, 34, 36, 39, 52, 53, 54, 57, 58, 71, 81};
// Frames the autoplayer gets for a discard: the deal and a flight last about three seconds.
constexpr int kFramesForADiscard = 600;

std::string listText(const std::vector<int>& vecCodes)
{
    std::string strText = "[";
    for (std::size_t i = 0; i < vecCodes.size(); ++i)
        strText += (i ? "," : "") + std::to_string(vecCodes[i]);
    return strText + "]";
}

class AutoplayTableTest : public RoomLayerFixture, public AutoplayTableListener {
protected:
    void onTableTapped() override {}
    void onTableRoom(int) override {}
    void onTableRound(int, const std::vector<int>&) override {}
    void onTableFinal(const std::vector<int>&) override {}
    bool onTableShows(const char*) override { return true; }
    void onTableRebuilt(int, int, const AutoplayHandView&) override {}

    // Lets the autoplayer look at the table frame by frame until the hand sends a discard;
    // its tile, or 0 when none went out.
    int nextDiscard(AutoplayTable& table)
    {
        const std::size_t nBefore = m_vecDiscards.size();
        for (int n = 0; n < kFramesForADiscard && m_vecDiscards.size() == nBefore; ++n) {
            table.play(m_pRoom.get());
            engine::EngineTestEnv::step();
        }
        return m_vecDiscards.size() > nBefore ? m_vecDiscards.back() : 0;
    }

    void playFrames(AutoplayTable& table, int nFrames)
    {
        for (int n = 0; n < nFrames; ++n) {
            table.play(m_pRoom.get());
            engine::EngineTestEnv::step();
        }
    }

    // The readiness requests the server has from the client so far: a marker request sent after
    // them arrives last on the one connection.
    std::size_t readyRequestsArrived()
    {
        RoomRequests::send(RoomRequests::makeInRoom(kMarker, 100, 345678));
        const std::size_t nMarkers = ++m_nMarkers;
        std::size_t nReady = 0;
        pump([&] {
            std::size_t nSeen = 0;
            nReady = 0;
            for (const Json::Value& request : requests()) {
                nSeen += request["cmd"].asInt() == kMarker;
                nReady += request["cmd"].asInt() == TcpCmd::REQ_READY;
            }
            return nSeen == nMarkers;
        });
        return nReady;
    }

    static constexpr int kMarker = 9999;
    std::size_t m_nMarkers = 0;
    std::vector<int> m_vecDiscards;
};

// The ready button stays up for the server's round trip, many frames at full speed: the
// autoplayer asks once for each state that calls for it, not on every look.
TEST_F(AutoplayTableTest, AsksToBeReadyOncePerStateThatCallsForIt)
{
    AutoplayTable table(*this);
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(0, 3));
    playFrames(table, 600);
    EXPECT_EQ(readyRequestsArrived(), 1u) << "no answer yet: asked once";

    // A reconnection's snapshot shows the seat still not ready: the request was lost.
    deliver(RoomScript::broadcast(0, 3));
    table.onRoomRebuilt(*m_pRoom);
    playFrames(table, 600);
    EXPECT_EQ(readyRequestsArrived(), 2u) << "asked again after the snapshot";

    // The answer takes the button away; the next round shows it again.
    deliver(R"({"cmd": 2021, "roomid": 345678, "seatid": 0, "uid": 100})");
    playFrames(table, 60);
    EXPECT_EQ(readyRequestsArrived(), 2u);
    deliver(R"({"cmd": 2023, "roomid": 345678, "rest_board": 7})");
    playFrames(table, 600);
    EXPECT_EQ(readyRequestsArrived(), 3u) << "asked once in the new round";
}

TEST_F(AutoplayTableTest, EachOwnTurnCountsItsTapsAfresh)
{
    // 0: the tile just discarded comes back with the next draw.
    for (int nDrawn : {0, 91}) {
        SCOPED_TRACE(nDrawn);
        MidMahjongManager* pHand = useRealHands();
        ASSERT_NE(pHand, nullptr);
        pHand->setRequestSender([this](const std::string& strText) {
            Json::Value request;
            Json::Reader().parse(strText, request);
            if (request["cmd"] == TcpCmd::REQ_OUT_MJ)
                m_vecDiscards.push_back(request["out_mj"].asInt());
        });
        AutoplayTable table(*this);
        deliver(RoomScript::entry());
        deliver(RoomScript::broadcast(1, 3));
        deliver(RoomScript::deal());
        m_pRoom->onNoOperation(); // the dealer discards first
        const int nFirst = nextDiscard(table);
        ASSERT_NE(nFirst, 0);

        // The discard confirmed and the next own draw at once, before the autoplayer looks again.
        std::vector<int> vecHand = kDealt;
        vecHand.erase(std::find(vecHand.begin(), vecHand.end(), nFirst));
        deliver(R"({"cmd": 2005, "roomid": 345678, "seatid": 0, "out_mj": )" +
                std::to_string(nFirst) + R"(, "mjs_info": {"hole_mjs": )" + listText(vecHand) +
                R"(, "form_mjs": [], "out_mjs": [)" + std::to_string(nFirst) +
                R"(], "gai_mjs": []}})");
        const int nDraw = nDrawn != 0 ? nDrawn : nFirst;
        deliver(R"({"cmd": 2004, "roomid": 345678, "uid": 100, "mj": )" + std::to_string(nDraw) +
                R"(, "rest_mjs": 40})");
        vecHand.push_back(nDraw);
        EXPECT_EQ(nextDiscard(table), DiscardPolicy::discardOrder(vecHand).front())
            << "the first choice of the new hand, as in any turn";
        m_vecDiscards.clear();
    }
}

} // namespace
