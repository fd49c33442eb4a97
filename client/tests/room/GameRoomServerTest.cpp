// One whole round at the table against the real game server and its bots: every message goes
// through the connection into the room's handlers, and the local seat answers offers by
// pressing the board's buttons and discards its drawn tile.
#include "RoomLayerFixture.h"

#include "TestServer.h"

#include "GameNode/OperateBoard.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Replay/GamePlayer.h"
#include "Layer/Results/GameEndLayer.h"
#include "Layer/Results/GameFinishLayer.h"
#include "Layer/Results/PlayerAchievementNode.h"
#include "Layer/Room/GameRecordList.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "wire/TcpMessageCodes.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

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
    // The hook runs before the room handles the message, so it sees the table as the previous
    // message left it. The code and the message are also stored first, which means that a test
    // waiting on them learns of the arrival and not of what the room's handler then did.
    bool onNewMessageReceive(Json::Value& msg) override
    {
        if (m_beforeHandling) m_beforeHandling(msg["cmd"].asInt());
        m_vecCodes.push_back(msg["cmd"].asInt());
        // A copy, taken before the room receives the mutable reference, so nothing the handler
        // changes shows up here. A later message with the same code overwrites it.
        m_lastOfCode[msg["cmd"].asInt()] = msg;
        return m_pRoom->onNewMessageReceive(msg);
    }
    bool seen(int nCmd) const { return m_lastOfCode.count(nCmd) > 0; }

    // Not owned. The replay test points it at the replay room once the live one has left the
    // scene.
    GameRoomLayer* m_pRoom;
    std::function<void(int)> m_beforeHandling;
    std::vector<int> m_vecCodes;
    std::map<int, Json::Value> m_lastOfCode;
};

class GameRoomServerTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        startWithLocalServer("room-table-test", false);
        // A fatal assertion inside the helper ends only that helper, so it has to be checked here
        // before the room and the client are used.
        if (HasFatalFailure()) return;
        m_pTap = std::make_unique<Tap>(m_pRoom);
        m_pApp->getTcpClient()->setMsgListener(m_pTap.get());
    }
    void TearDown() override
    {
        // The client was given a raw pointer, so the tap comes off before the fixture goes on
        // tearing down and before m_pTap is destroyed. The replay test has already taken it off by
        // then, which makes this a second removal.
        m_pApp->getTcpClient()->removeMsgListener(m_pTap.get());
        RoomLayerFixture::TearDown();
    }

    // Taken by value, so adding the uid leaves the caller's object as it was.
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
        // A hidden board counts as having no buttons, so one left from an earlier offer is not
        // pressed.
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
        // The draw stays in the tap's map until another one replaces it. Remembering it keeps the
        // following calls from discarding the same tile again.
        m_lastAnswered = draw;
        Json::Value discard(Json::objectValue);
        discard["cmd"] = TcpCmd::REQ_OUT_MJ;
        discard["roomid"] = m_pRoom->getModel().m_nRoomID;
        discard["out_mj"] = draw["mj"];
        send(discard);
    }

    void createRoom()
    {
        Json::Value create(Json::objectValue);
        create["cmd"] = TcpCmd::REQ_CREATE_ROOM;
        create["skey"] = RoomRequests::sessionKey();
        // The room is played over 8 rounds; roundResult relies on this when it looks for a text
        // such as "3 / 8".
        create["board_choose"] = 8;
        create["game_type"] = 1;
        send(create);
    }
    // A new room, the bots in its two free seats and the ready button showing; the path of its
    // first round's record (removed), or "" when the table did not fill.
    std::string fillRoom()
    {
        createRoom();
        GameRoomModel& model = m_pRoom->getModel();
        // The room id is 0 until the room exists, and the record's path is built from it, so
        // nothing below may run before this wait succeeds.
        if (!pump([&] {
                return model.m_nRoomID != 0 && model.player(DIR_LEFT) && model.player(DIR_RIGHT) &&
                    m_pRoom->getWidgets().getReadyButton()->isVisible();
            }))
            return "";
        const std::string strRecord = engine::FileUtils::getInstance()->getWritablePath() +
            std::to_string(model.m_nRoomID) + "_1";
        // Done before the ready button is pressed, so a file left by an earlier run with the same
        // room id cannot be read as this round's record. Removing a file that does not exist is
        // not an error.
        std::filesystem::remove(strRecord);
        return strRecord;
    }
    // What the recording hands show: each seat's melds, hand, discards and covered tiles.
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
    // A new table with the hands the game builds, in place of the recording ones.
    void useRealHands()
    {
        // The old tap forwards to the old room, so it is taken off before that room leaves the
        // scene. The creator is cleared before makeRoom, so that the new room is built without the
        // recording managers.
        m_pApp->getTcpClient()->removeMsgListener(m_pTap.get());
        m_pRoom->removeFromParent();
        GameRoomSeatManagers::setCreator(nullptr);
        m_pRoom = makeRoom();
        ASSERT_NE(m_pRoom, nullptr);
        m_pTap = std::make_unique<Tap>(m_pRoom);
        m_pApp->getTcpClient()->setMsgListener(m_pTap.get());
    }
    template <typename T>
    T* shown() const
    {
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pDialog = dynamic_cast<T*>(pChild)) return pDialog;
        return nullptr;
    }
    // The round result of round nRound once it is on screen and fully grown.
    GameEndLayer* roundResult(int nRound)
    {
        GameEndLayer* pDialog = shown<GameEndLayer>();
        if (pDialog == nullptr || pDialog->getNumberOfRunningActions() > 0) return nullptr;
        auto* pRounds = dynamic_cast<engine::ui::Text*>(pDialog->findChild("txt_play_time"));
        const bool bThisRound = pRounds->getString() == std::to_string(nRound) + " / 8";
        engine::Node* pRoot = pRounds->getParent();
        return bThisRound && pRoot->getNumberOfRunningActions() == 0 ? pDialog : nullptr;
    }

    std::unique_ptr<Tap> m_pTap;
    Json::Value m_lastAnswered;
    int m_nWaited = 0;
};

TEST_F(GameRoomServerTest, AWholeRoundPlaysThroughTheTableAndIsRecorded)
{
    const std::string strRecord = fillRoom();
    ASSERT_FALSE(strRecord.empty()) << "the bots take the two free seats";
    tap(m_pRoom->getWidgets().getReadyButton());

    ASSERT_TRUE(pump([&] { return m_pTap->seen(TcpCmd::SRV_GAME_START); }));
    EXPECT_FALSE(m_pRoom->getWidgets().getReadyButton()->isVisible());
    EXPECT_GE(manager(DIR_MYSELF).m_vecHole.size(), 13u);
    bool bPictured = false;
    // The condition also plays the local seat: without answer() the round would stall at its first
    // offer or draw.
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
    // The deal must not be the first entry, because the next check reads the one before it.
    ASSERT_NE(deal, vecRecorded.begin());
    EXPECT_EQ(*(deal - 1), TcpCmd::SRV_ROOM_BC) << "the players of the round lead the deal";
    // These codes are dropped from the arrived messages only. If one of them got into the record,
    // the comparison below would fail.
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
    // Keeps the comparison from passing on a round that hardly took place.
    EXPECT_GT(vecHandled.size(), 20u);
}

TEST_F(GameRoomServerTest, AWholeRoomOfEightRoundsPlaysThroughToTheFinalStandings)
{
    // Replaces m_pRoom, so it has to come before the room is created and before the reference to
    // its model is taken.
    useRealHands();
    // Starts from an empty list, so the eight entries checked at the end come from this room.
    engine::UserDefault::getInstance()->deleteValueForKey(GameRecordList::KEY);
    engine::Layer* pHall = nullptr;
    GameRoomLayer::setHallCreator([&] { return pHall = engine::Layer::create(); });
    createRoom();
    GameRoomModel& model = m_pRoom->getModel();
    ASSERT_TRUE(pump([&] {
        return model.m_nRoomID != 0 && model.player(DIR_LEFT) && model.player(DIR_RIGHT) &&
            m_pRoom->getWidgets().getReadyButton()->isVisible();
    }));
    const int nRoomId = model.m_nRoomID;
    tap(m_pRoom->getWidgets().getReadyButton());
    for (int nRound = 1; nRound <= 8; ++nRound) {
        SCOPED_TRACE(nRound);
        GameEndLayer* pResult = nullptr;
        ASSERT_TRUE(pump([&] {
            answer();
            return (pResult = roundResult(nRound)) != nullptr;
        })) << "the round ends and its result shows";
        // Every seat's coin text holds the score the result gave it.
        const Json::Value& end = m_pTap->m_lastOfCode[TcpCmd::SRV_GAME_END];
        int nSum = 0;
        for (const Json::Value& player : end["players"]) {
            PLAYER_DIR eDir = DIR_MYSELF;
            ASSERT_TRUE(model.findUidDirection(player["uid"].asInt(), eDir));
            EXPECT_EQ(model.player(eDir)->score, player["score"].asInt());
            // What one seat wins the others pay, so the changes of a round cancel out, as in 6 - 3
            // - 3 = 0.
            nSum += player["cur_end_total_rate"].asInt();
        }
        EXPECT_EQ(nSum, 0);
        engine::Node* pContinue = pResult->findChild("btn_continue_game");
        // Rounds 1 to 7 offer to continue, which starts the next round. The eighth does not, and
        // closing its result leads on to the final standings.
        EXPECT_EQ(pContinue->isVisible(), nRound < 8);
        if (nRound < 8) {
            tap(pContinue);
            continue;
        }
        picture("results_server_last_round.png");
        tap(pResult->findChild("btn_close"));
    }
    // Three things must hold: the standings are on screen, the node holding the cards has stopped
    // animating, and the dissolution message has arrived, which the pending flag is checked
    // against next.
    ASSERT_TRUE(pump([&] {
        GameFinishLayer* pFinal = shown<GameFinishLayer>();
        return pFinal != nullptr &&
            pFinal->getChildren().front()->getChildren().front()->getNumberOfRunningActions() ==
            0 &&
            m_pTap->seen(TcpCmd::SRV_DISSOLUTION_RESULT);
    })) << "the final standings follow the last result";
    EXPECT_TRUE(model.m_bBackToHallPending) << "the room waits for the standings to close";
    const Json::Value& standings = m_pTap->m_lastOfCode[TcpCmd::SRV_GAME_ALL_END];
    EXPECT_EQ(standings["end_board"].asInt(), 8);
    std::vector<PlayerAchievementNode*> cards;
    for (engine::Node* pChild :
         shown<GameFinishLayer>()->getChildren().front()->getChildren().front()->getChildren())
        if (auto* pCard = dynamic_cast<PlayerAchievementNode*>(pChild)) cards.push_back(pCard);
    ASSERT_EQ(cards.size(), 3u);
    // Cards are matched to players by position, so their child order has to be the order of the
    // message.
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        auto* pScore = dynamic_cast<engine::ui::Text*>(cards[i]->findChild("txt_score"));
        EXPECT_EQ(pScore->getString(),
                  std::to_string(standings["players"][i]["total_score"].asInt()));
    }
    picture("results_server_final_standings.png");
    const Json::Value list = GameRecordList::decode(
        engine::UserDefault::getInstance()->getStringForKey(GameRecordList::KEY));
    EXPECT_EQ(list["room_id"].asInt(), nRoomId);
    ASSERT_EQ(list["board"].size(), 8u);
    for (const Json::Value& round : list["board"]) EXPECT_TRUE(round.isString());

    // The hall must not have been created yet; only closing the standings may bring it up.
    EXPECT_EQ(pHall, nullptr);
    tap(shown<GameFinishLayer>()->findChild("btn_close"));
    ASSERT_TRUE(pump([&] { return pHall != nullptr && m_pRoom->getParent() == nullptr; }))
        << "closing the standings returns to the hall";
    // The creator refers to pHall, a local of this test, so it must not stay set after the test.
    GameRoomLayer::setHallCreator(nullptr);
}

TEST_F(GameRoomServerTest, AReplayOfTheRecordedRoundReachesTheHandsOfTheLiveRound)
{
    // The hands as the last move left them, before the round end clears the table.
    std::string strLive;
    // Set before the room fills, so it is in place for the whole round. Only the first round end
    // is kept, because strLive is no longer empty after it.
    m_pTap->m_beforeHandling = [&](int nCmd) {
        if (nCmd == TcpCmd::SRV_GAME_END && strLive.empty()) strLive = allHands();
    };
    const std::string strRecord = fillRoom();
    ASSERT_FALSE(strRecord.empty());
    tap(m_pRoom->getWidgets().getReadyButton());
    ASSERT_TRUE(pump([&] {
        answer();
        return m_pTap->seen(TcpCmd::SRV_GAME_END);
    }));
    // Read while the live room is still in place, since m_pRoom is replaced below.
    const int nRoomId = m_pRoom->getModel().m_nRoomID;
    const std::vector<Json::Value> vecRecorded = RoomScript::readRecord(strRecord);
    ASSERT_FALSE(vecRecorded.empty());
    EXPECT_EQ(vecRecorded.back()["cmd"].asInt(), TcpCmd::SRV_GAME_END);

    m_pApp->getTcpClient()->removeMsgListener(m_pTap.get());
    m_pRoom->removeFromParent();
    // Round 1 is the round whose record fillRoom named with the suffix "_1".
    m_pRoom = GameRoomLayer::createReplay(nRoomId, 1);
    ASSERT_NE(m_pRoom, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(m_pRoom);
    m_pTap->m_pRoom = m_pRoom;
    GamePlayer* pPlayer = m_pRoom->getPlayer();
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pPlayer->getCount(), vecRecorded.size());
    // The last index, 39 for a record of 40 messages, is the round end. The live hands were taken
    // just before that message was handled, so both sides describe the same moment.
    pPlayer->seekTo(pPlayer->getCount() - 1);
    EXPECT_EQ(allHands(), strLive);
    // Two empty tables would also be equal, so the live hands must differ from the text of three
    // empty seats.
    EXPECT_NE(strLive, "[][][]|[][][]|[][][]|");
}

} // namespace
