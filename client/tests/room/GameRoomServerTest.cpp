// One whole round at the table against the real game server and its bots: every message goes
// through the connection into the room's handlers, and the local seat answers offers by
// pressing the board's buttons and discards its drawn tile.
#include "RoomLayerFixture.h"

#include "TestServer.h"

#include "GameNode/OperateBoard.h"
#include "Layer/GamePlayer.h"
#include "Layer/GameRoomModel.h"
#include "Layer/RoomRequests.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "wire/TcpMessageCodes.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Button.h"

#include <json/writer.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

// Sits between the connection and the room: notes what arrives, then hands it on.
class Tap : public TcpMsgReceiver {
public:
    explicit Tap(GameRoomLayer* pRoom) : m_pRoom(pRoom) {}
    bool onNewMessageReceive(Json::Value& msg) override
    {
        if (m_beforeHandling) m_beforeHandling(msg["cmd"].asInt());
        m_vecCodes.push_back(msg["cmd"].asInt());
        m_lastOfCode[msg["cmd"].asInt()] = msg;
        return m_pRoom->onNewMessageReceive(msg);
    }
    bool seen(int nCmd) const { return m_lastOfCode.count(nCmd) > 0; }

    GameRoomLayer* m_pRoom;
    std::function<void(int)> m_beforeHandling;
    std::vector<int> m_vecCodes;
    std::map<int, Json::Value> m_lastOfCode;
};

class GameRoomServerTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        server::ServerOptions options = TestServer::testOptions();
        options.bBots = true;
        options.nFillBotsAfterS = 0;
        options.nBotDelayMs = 0;
        m_pGameServer = std::make_unique<TestServer>(options);
        ASSERT_TRUE(m_pGameServer->ok());
        m_nUid = m_pGameServer->guestLogin("room-table-test");
        ASSERT_GT(m_nUid, 0);
        startApp(m_pGameServer->gamePort(), m_nUid, m_pGameServer->keyOf(m_nUid));
        m_pRoom = makeRoom();
        ASSERT_NE(m_pRoom, nullptr);
        m_pTap = std::make_unique<Tap>(m_pRoom);
        m_pApp->getTcpClient()->setMsgListener(m_pTap.get());
    }
    void TearDown() override
    {
        m_pApp->getTcpClient()->removeMsgListener(m_pTap.get());
        RoomLayerFixture::TearDown();
        m_pGameServer.reset();
    }

    void send(Json::Value request)
    {
        request["uid"] = m_nUid;
        m_pApp->getTcpClient()->postMsgNoResponse(
            TcpMsg::createMsg(Json::StyledWriter().write(request).c_str()));
    }
    // The board's button of that name, when this offer placed it.
    engine::Node* boardButton(const char* pName)
    {
        OperateBoard* pBoard = m_pRoom->getWidgets().getBoard();
        return pBoard->isVisible() ? pBoard->getBackground()->getChildByName(pName) : nullptr;
    }
    // One move of the local seat, if it has one: win when offered, otherwise pass; discard the
    // drawn tile when it is the seat's turn.
    void answer()
    {
        if (engine::Node* pHu = boardButton("btn_hu")) return tap(pHu);
        if (engine::Node* pPass = boardButton("btn_pass")) return tap(pPass);
        const Json::Value& draw = m_pTap->m_lastOfCode[TcpCmd::SRV_GET_ONE_MJ];
        const std::size_t nDraws = m_pTap->m_lastOfCode.count(TcpCmd::SRV_GET_ONE_MJ);
        if (nDraws == 0 || draw["uid"].asInt() != m_nUid || draw == m_lastAnswered) return;
        // Offers after a draw come at once; give them a few frames before discarding.
        if (++m_nWaited < 5) return;
        m_nWaited = 0;
        m_lastAnswered = draw;
        Json::Value discard(Json::objectValue);
        discard["cmd"] = TcpCmd::REQ_OUT_MJ;
        discard["roomid"] = m_pRoom->getModel().m_nRoomID;
        discard["out_mj"] = draw["mj"];
        send(discard);
    }

    // A new room, the bots in its two free seats and the ready button showing; the path of its
    // first round's record (removed), or "" when the table did not fill.
    std::string createFullRoom()
    {
        Json::Value create(Json::objectValue);
        create["cmd"] = TcpCmd::REQ_CREATE_ROOM;
        create["skey"] = RoomRequests::sessionKey();
        create["board_choose"] = 8;
        create["game_type"] = 1;
        send(create);
        GameRoomModel& model = m_pRoom->getModel();
        if (!pump([&] {
                return model.m_nRoomID != 0 && model.player(DIR_LEFT) && model.player(DIR_RIGHT) &&
                    m_pRoom->getWidgets().getReadyButton()->isVisible();
            }))
            return "";
        const std::string strRecord = engine::FileUtils::getInstance()->getWritablePath() +
            std::to_string(model.m_nRoomID) + "_1";
        std::filesystem::remove(strRecord);
        return strRecord;
    }
    std::string allHands()
    {
        std::string strHands;
        for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) {
            RecordingManager& m = manager(eDir);
            for (const MahjongForm& form : m.m_vecForms)
                strHands += std::to_string(form.mjValue) + "/" + std::to_string(form.zuType) + " ";
            strHands += listText(m.m_vecHole) + listText(m.m_vecOut) + listText(m.m_vecGai) + "|";
        }
        return strHands;
    }

    std::unique_ptr<TestServer> m_pGameServer;
    std::unique_ptr<Tap> m_pTap;
    int m_nUid = 0;
    Json::Value m_lastAnswered;
    int m_nWaited = 0;
};

TEST_F(GameRoomServerTest, AWholeRoundPlaysThroughTheTableAndIsRecorded)
{
    const std::string strRecord = createFullRoom();
    ASSERT_FALSE(strRecord.empty()) << "the bots take the two free seats";
    tap(m_pRoom->getWidgets().getReadyButton());

    ASSERT_TRUE(pump([&] { return m_pTap->seen(TcpCmd::SRV_GAME_START); }));
    EXPECT_FALSE(m_pRoom->getWidgets().getReadyButton()->isVisible());
    EXPECT_GE(manager(DIR_MYSELF).m_vecHole.size(), 13u);
    bool bPictured = false;
    ASSERT_TRUE(pump([&] {
        answer();
        if (!bPictured && m_pTap->seen(TcpCmd::SRV_OUT_ONE_MJ) &&
            m_pTap->seen(TcpCmd::SRV_GET_ONE_MJ)) {
            picture("room_server_round.png");
            bPictured = true;
        }
        return m_pTap->seen(TcpCmd::SRV_GAME_END);
    })) << "the round ends";

    // Every seat's manager followed the play; the record starts with the players, then the deal.
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        EXPECT_FALSE(manager(eDir).m_vecOut.empty() && manager(eDir).m_vecCalls.size() < 3);
    const std::vector<int> vecRecorded = RoomScript::codesOf(RoomScript::readRecord(strRecord));
    const auto deal = std::find(vecRecorded.begin(), vecRecorded.end(), TcpCmd::SRV_GAME_START);
    ASSERT_NE(deal, vecRecorded.end());
    ASSERT_NE(deal, vecRecorded.begin());
    EXPECT_EQ(*(deal - 1), TcpCmd::SRV_ROOM_BC) << "the players of the round lead the deal";
    const std::set<int> unrecorded = {2, 2018, 2019, 2020, 2021, 2022, 2027, 2028, 2029, 2030};
    std::vector<int> vecHandled;
    const auto& arrived = m_pTap->m_vecCodes;
    for (auto it = std::find(arrived.begin(), arrived.end(), TcpCmd::SRV_GAME_START);
         it != arrived.end() && *it != TcpCmd::SRV_GAME_END; ++it)
        if (unrecorded.count(*it) == 0) vecHandled.push_back(*it);
    // The round end's own handler closes the record; until it does, later messages follow.
    ASSERT_GE(std::size_t(vecRecorded.end() - deal), vecHandled.size());
    EXPECT_EQ(std::vector<int>(deal, deal + std::ptrdiff_t(vecHandled.size())), vecHandled)
        << "every handled message of the round, in arrival order";
    EXPECT_GT(vecHandled.size(), 20u);
}

TEST_F(GameRoomServerTest, AReplayOfTheRecordedRoundEndsWithTheHandsTheLiveRoundEndedWith)
{
    std::string strLive;
    std::size_t nRecordedBeforeEnd = 0;
    m_pTap->m_beforeHandling = [&](int nCmd) {
        if (nCmd == TcpCmd::SRV_GAME_END && strLive.empty()) strLive = allHands();
    };
    const std::string strRecord = createFullRoom();
    ASSERT_FALSE(strRecord.empty());
    tap(m_pRoom->getWidgets().getReadyButton());
    ASSERT_TRUE(pump([&] {
        answer();
        return m_pTap->seen(TcpCmd::SRV_GAME_END);
    }));
    ASSERT_FALSE(strLive.empty());
    const int nRoomId = m_pRoom->getModel().m_nRoomID;
    const std::vector<int> vecRecorded = RoomScript::codesOf(RoomScript::readRecord(strRecord));
    // The record goes on behind the round's end until its own handler closes it.
    const auto deal = std::find(vecRecorded.begin(), vecRecorded.end(), TcpCmd::SRV_GAME_START);
    const std::set<int> unrecorded = {2, 2018, 2019, 2020, 2021, 2022, 2027, 2028, 2029, 2030};
    const auto& arrived = m_pTap->m_vecCodes;
    nRecordedBeforeEnd = std::size_t(deal - vecRecorded.begin());
    for (auto it = std::find(arrived.begin(), arrived.end(), TcpCmd::SRV_GAME_START);
         it != arrived.end() && *it != TcpCmd::SRV_GAME_END; ++it)
        if (unrecorded.count(*it) == 0) ++nRecordedBeforeEnd;

    m_pApp->getTcpClient()->removeMsgListener(m_pTap.get());
    m_pRoom->removeFromParent();
    m_pRoom = GameRoomLayer::createReplay(nRoomId, 1);
    ASSERT_NE(m_pRoom, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(m_pRoom);
    m_pTap->m_pRoom = m_pRoom;
    GamePlayer* pPlayer = m_pRoom->getPlayer();
    ASSERT_NE(pPlayer, nullptr);
    pPlayer->seekTo(nRecordedBeforeEnd);
    EXPECT_EQ(pPlayer->getPosition(), nRecordedBeforeEnd);
    EXPECT_EQ(allHands(), strLive);
}

} // namespace
