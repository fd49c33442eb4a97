#include "FrontFixture.h"

#include "LocalWebServer.h"
#include "ScriptedGameServer.h"
#include "TestServer.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Front/GameHallLayer.h"
#include "Platform/IPlatformAdapter.h"

#include "engine/render/ClippingNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace {

// The band's clipping node joins the background when the announcements are in.
bool hasMarquee(GameHallLayer* pHall)
{
    engine::Node* pBackground = pHall->findChild("spr_hall_bg");
    for (engine::Node* pChild : pBackground->getChildren())
        if (dynamic_cast<engine::ClippingNode*>(pChild) != nullptr) return true;
    return false;
}

} // namespace

using GameHallLayerTest = FrontFixture;

TEST_F(GameHallLayerTest, AGuestLoginReachesTheHallWithTheServersNameAndTickets)
{
    launch();
    GameHallLayer* pHall = loginAsGuest();
    ASSERT_NE(pHall, nullptr);
    const PlayerInfo* pPlayer = m_pApp->getLoginPlayer();
    EXPECT_GT(pPlayer->uid, 0);
    // The local server names a guest 游客<uid> and starts him with 20 tickets.
    EXPECT_EQ(widget<engine::ui::Text>(pHall, "txt_UserName")->getString(),
              "\xE6\xB8\xB8\xE5\xAE\xA2" + std::to_string(pPlayer->uid));
    EXPECT_EQ(widget<engine::ui::TextAtlas>(pHall, "alt_roomcard_count")->getString(), "20");
    EXPECT_FALSE(widget<engine::ui::Button>(pHall, "btn_mall")->isVisible());
    // The announcement band starts scrolling once its answer is in.
    ASSERT_TRUE(stepUntil([pHall] { return hasMarquee(pHall); }));
    engine::EngineTestEnv::stepSeconds(2.0);
    savePicture("HallAfterGuestLogin.png");

    // The hall owns the back key from the start, although the login screen dropped its own.
    pressKey(engine::KeyCode::KEY_BACK);
    engine::EngineTestEnv::stepSeconds(0.5);
    EXPECT_EQ(dialogsOn(pHall).size(), 1u);
}

// A game server that seats the player in room 234567: every (re)connection checks in, the
// player is offered the way back once however often it reconnects, and accepting re-enters.
TEST_F(GameHallLayerTest, EveryConnectionChecksInAndASeatedPlayerIsOfferedTheWayBackOnce)
{
    ScriptedGameServer game;
    game.setFrameHandler([](ScriptedGameServer& server, const std::string& strPayload) {
        const int nCmd = parseFrame(strPayload)["cmd"].asInt();
        if (nCmd == 1000) server.sendFrame(R"({"cmd": 2000, "roomid": 234567})");
        if (nCmd == 1002) server.sendFrame(R"({"cmd": 2017, "roomid": 234567})");
    });
    useStandInRoom();
    launch(game.getPort());
    GameHallLayer* pHall = loginAsGuest();
    ASSERT_NE(pHall, nullptr);
    ASSERT_TRUE(stepUntil([&] { return dialogsOn(pHall).size() == 1; }));
    std::vector<Json::Value> vecCheckIns = sent(game, 1000);
    ASSERT_EQ(vecCheckIns.size(), 1u);
    EXPECT_EQ(vecCheckIns[0]["uid"].asInt(), m_pApp->getLoginPlayer()->uid);

    game.closeConnection();
    ASSERT_TRUE(stepUntil([&] { return sent(game, 1000).size() == 2; }));
    engine::EngineTestEnv::stepSeconds(0.5);
    ASSERT_EQ(dialogsOn(pHall).size(), 1u);

    tap(widget<engine::ui::Button>(dialogsOn(pHall).front(), "Btn_confirm"));
    EXPECT_FALSE(hasLoadingOverlay(pHall));
    ASSERT_TRUE(stepUntil([&] { return !roomAnswers().empty(); }));
    const std::vector<Json::Value> vecEnter = sent(game, 1002);
    ASSERT_EQ(vecEnter.size(), 1u);
    EXPECT_EQ(vecEnter[0]["roomid"].asInt(), 234567);
    EXPECT_EQ(vecEnter[0]["zoonid"].asInt(), 1);
    EXPECT_TRUE(vecEnter[0]["skey"].isString());
    EXPECT_EQ(roomAnswers().front()["cmd"].asInt(), 2017);
    engine::EngineTestEnv::step();
    EXPECT_EQ(screen<GameHallLayer>(), nullptr);
}

// An API server that hands out a session key and answers every action with one body: the key
// goes with the check-in, and after a purchase the hall polls every 5 s until the count grows.
TEST_F(GameHallLayerTest, TheSessionKeyGoesWithTheCheckInAndATicketRefreshPollsUntilTheCountGrows)
{
    const char* kAnswer =
        R"({"ret": 0, "desc": "", "data": {"uid": 5, "nike_name": "Ann", "skey": "k-5-%s",
        "room_ticket": "%s", "ac_list": [{"content": "A"}, {"content": "B"}]}})";
    auto answer = [kAnswer](const char* key, const char* count) {
        char szBody[512];
        std::snprintf(szBody, sizeof szBody, kAnswer, key, count);
        return LocalWebServer::Reply{200, szBody};
    };
    LocalWebServer api;
    api.setReply("/api", answer("one", "0"));
    ScriptedGameServer game;
    launch(game.getPort(), api.url("/api"));
    GameHallLayer* pHall = loginAsGuest();
    ASSERT_NE(pHall, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !sent(game, 1000).empty(); }));
    EXPECT_EQ(sent(game, 1000)[0]["uid"].asInt(), 5);
    EXPECT_EQ(sent(game, 1000)[0]["skey"].asString(), "k-5-one");
    // The API requests after the login carry it too.
    ASSERT_TRUE(stepUntil([&] { return api.requestsFor("/api").size() >= 2; }));
    EXPECT_NE(api.requestsFor("/api").back().find("skey=k-5-one"), std::string::npos);

    auto refreshes = [&api] {
        std::size_t n = 0;
        for (const std::string& strRequest : api.requestsFor("/api"))
            n += strRequest.find("action=RefreshRoomticket") != std::string::npos;
        return n;
    };
    m_pAdapter->OnPlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID, "");
    // The same count: asked again 5 s later, and again.
    ASSERT_TRUE(stepUntil([&] { return refreshes() == 3; }, 20.0));
    api.setReply("/api", answer("one", "25"));
    auto* pCount = widget<engine::ui::TextAtlas>(pHall, "alt_roomcard_count");
    ASSERT_TRUE(stepUntil([&] { return pCount->getString() == "25"; }, 20.0));
    EXPECT_EQ(m_pApp->getLoginPlayer()->roomTicket, 25);
    const std::size_t nAsked = refreshes();
    engine::EngineTestEnv::stepSeconds(6.0);
    EXPECT_EQ(refreshes(), nAsked);
}

// Back from a table or a replay, the hall shows the count the server holds, lower or higher
// than the one the client kept (a replayed deal writes the count the round had then).
TEST_F(GameHallLayerTest, AHallComingBackShowsTheServersTicketCount)
{
    struct Case {
        const char* pServerCount;
        const char* pShown;
    };
    const Case cases[] = {{"\"19\"", "19"}, {"25", "25"}};
    LocalWebServer api;
    auto answer = [](const char* pCount) {
        return LocalWebServer::Reply{
            200,
            std::string(R"({"ret": 0, "desc": "", "data": {"uid": 5, "nike_name": "Ann",
            "skey": "k", "room_ticket": )") +
                pCount + "}}"};
    };
    api.setReply("/api", answer("\"20\""));
    ScriptedGameServer game;
    launch(game.getPort(), api.url("/api"));
    GameHallLayer* pHall = loginAsGuest();
    ASSERT_NE(pHall, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pServerCount);
        m_pApp->getLoginPlayer()->roomTicket = 20;
        api.setReply("/api", answer(c.pServerCount));
        GameHallLayer* pBack = GameLayerCreator<GameHallLayer>::createLayer();
        ASSERT_NE(pBack, nullptr);
        ASSERT_TRUE(GameScreenSwitch::swapInRunningScene(pHall, pBack));
        pHall = pBack;
        auto* pCount = widget<engine::ui::TextAtlas>(pHall, "alt_roomcard_count");
        EXPECT_TRUE(stepUntil([&] { return pCount->getString() == c.pShown; }));
        EXPECT_EQ(m_pApp->getLoginPlayer()->roomTicket, std::atoi(c.pShown));
    }
}
