// Rounds over the wire: the deal, play to the round result, re-entry snapshots, bots filling a
// room and playing to the final standings, and when room tickets are charged.
#include "GameTable.h"
#include "HttpFetch.h"

namespace {

// Presence is all that is checked for most of these, so a key with an odd value still passes. The
// keys with a further check are WinMjType, form_mjs and cur_end_total_rate, which
// expectRoundResult opens up.
const char* const kResultPlayerKeys[] = {
    "uid",          "seatid",    "nike_name",     "score",          "cur_liang_dao_flag",
    "cur_pao_flag", "WinMjType", "cur_type_rate", "cur_gang_score", "cur_end_total_rate",
    "gai_mjs",      "form_mjs",  "hole_mjs"};
// Looked up by exact spelling inside WinMjType, and required for each player in the result,
// whether or not he won. Respelling an entry here without the server changing too makes every
// round check fail.
const char* const kWinTypes[] = {
    "peng_peng_hu",  "tessaly",        "gang_shang_pao", "qiang_gang_hu",  "gang_kai",
    "ming_si_gui",   "hai_di_lao_yue", "hai_di_pao",     "qing_yi_se",     "qi_dui",
    "xiao_san_yuan", "ang_si_gui",     "shou_zhua_yi",   "hao_hua_qi_dui", "da_san_yuan"};

// Gets three players into one room but sends no ready; rounds begin once the caller runs playUntil
// and the scripts answer. Join order fixes the indexes the tests rely on: players[0] is the one
// the deal test expects as banker.
void seatThree(GameTable& table)
{
    for (const char* udid : {"dev-a", "dev-b", "dev-c"}) table.join(udid);
    int roomId = table.createRoom();
    // Starts at 1 because player 0 sends no enter request of his own.
    for (int i = 1; i < 3; ++i)
        table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
}

// Shared by the tests that receive a round result. It has to return void because it uses ASSERT,
// and a failed ASSERT leaves only this helper: the calling test carries on after it.
void expectRoundResult(const Json::Value& end)
{
    for (const char* key :
         {"roomid", "board_choose", "cur_board", "time_str", "end_type", "players"})
        EXPECT_TRUE(end.isMember(key)) << key;
    EXPECT_GE(end["end_type"].asInt(), 1);
    EXPECT_LE(end["end_type"].asInt(), 4);
    ASSERT_EQ(end["players"].size(), 3u);
    // Whatever one player gains the others must lose: +6, -3 and -3 add up to 0.
    int sum = 0;
    for (const Json::Value& p : end["players"]) {
        for (const char* key : kResultPlayerKeys) EXPECT_TRUE(p.isMember(key)) << key;
        for (const char* type : kWinTypes) EXPECT_TRUE(p["WinMjType"].isMember(type)) << type;
        // A player with no formed sets has an empty array here, so the loop simply checks nothing
        // for him.
        for (const Json::Value& form : p["form_mjs"]) {
            EXPECT_TRUE(form["zu_mjs"].isArray());
            EXPECT_TRUE(form["zu_type"].isInt());
        }
        sum += p["cur_end_total_rate"].asInt();
    }
    EXPECT_EQ(sum, 0) << "a round's scores sum to zero";
}

// Counts the tiles a player holds, discards excluded. Each gai_mjs entry stands for three tiles,
// while a formed set counts its real length, so sets of four come out right: 7 in hand, one
// gai_mjs entry and one set of four give 7 + 3 + 4 = 14.
int tilesOf(const Json::Value& p)
{
    int n = static_cast<int>(p["hole_mjs"].size() + 3 * p["gai_mjs"].size());
    for (const Json::Value& form : p["form_mjs"]) n += static_cast<int>(form["zu_mjs"].size());
    return n;
}

TEST(RoundPlay, ThreePlayersReadyAndPlayARoundToItsResult)
{
    GameTable table;
    seatThree(table);
    auto allEnded = [&] {
        for (auto& p : table.players)
            if (p.pScript->roundsEnded() < 1) return false;
        return true;
    };
    // Must be an ASSERT, since results()[0] below needs a finished round.
    ASSERT_TRUE(table.playUntil(allEnded));
    const Json::Value& end = table.players[0].pScript->results()[0];
    expectRoundResult(end);
    EXPECT_EQ(end["cur_board"].asInt(), 1);
    // The next-round prompt brings every script's ready, and with it the second deal.
    EXPECT_TRUE(table.playUntil([&] {
        for (auto& p : table.players)
            if (p.pScript->roundsStarted() < 2) return false;
        return true;
    }));
}

TEST(RoundPlay, TheDealGivesTheBankerAFourteenthTileAsADraw)
{
    GameTable table;
    for (auto& udid : {"a", "b", "c"}) table.join(udid);
    int roomId = table.createRoom();
    for (int i = 1; i < 3; ++i)
        table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
    // Readies are sent by hand here. For the two who enter, the ready follows the enter request on
    // the same connection, so it cannot overtake it.
    for (auto& p : table.players) p.pClient->send(request(TcpCmd::REQ_READY, p.nUid, roomId));
    // Watching from a player who is not the banker shows that the deal and the banker's draw are
    // both announced to the others.
    WireClient& c = *table.players[2].pClient;
    Json::Value start, draw;
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_GAME_START, start));
    EXPECT_EQ(start["rest_board"].asInt(), 7);
    EXPECT_EQ(start["banker_seatid"].asInt(), 0);
    ASSERT_EQ(start["players"].size(), 3u);
    int dealt = 0;
    for (const Json::Value& p : start["players"]) {
        EXPECT_EQ(p["hole_mjs"].size(), 13u);
        EXPECT_TRUE(p.isMember("room_ticket"));
        dealt += static_cast<int>(p["hole_mjs"].size());
    }
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_GET_ONE_MJ, draw));
    EXPECT_EQ(draw["uid"].asInt(), table.players[0].nUid);
    // The wall count sent with the deal already leaves out the banker's extra tile, so the draw
    // repeats the same number. With 39 dealt and 1 drawn, both must say 44 to reach 84.
    EXPECT_EQ(draw["rest_mjs"].asInt(), start["rest_mjs"].asInt());
    EXPECT_EQ(dealt + 1 + start["rest_mjs"].asInt(), 84) << "every tile is dealt or in the wall";
}

TEST(RoundPlay, ASilentHumanIsPlayedForOnlyWhenAsked)
{
    // Runs the same silence twice: 0 must leave the banker waiting, 1 must have a tile played for
    // him.
    for (int autoPlayS : {0, 1}) {
        server::ServerOptions options = TestServer::testOptions();
        options.nAutoPlayAfterS = autoPlayS;
        GameTable table(options);
        for (auto& udid : {"a", "b", "c"}) table.join(udid);
        int roomId = table.createRoom();
        for (int i = 1; i < 3; ++i)
            table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
        for (auto& p : table.players) p.pClient->send(request(TcpCmd::REQ_READY, p.nUid, roomId));
        // The banker (seat 0) says nothing after the deal.
        Json::Value out;
        bool bPlayedFor =
            table.players[1].pClient->waitFor(TcpCmd::SRV_OUT_ONE_MJ, out, autoPlayS ? 5000 : 500);
        EXPECT_EQ(bPlayedFor, autoPlayS > 0) << "--auto-play-after-s " << autoPlayS;
        // When no discard arrived there is no message to look into.
        if (bPlayedFor) {
            EXPECT_EQ(out["seatid"].asInt(), 0);
        }
    }
}

// The test sends a single ready, for the first round. The second game start therefore depends on
// the server readying the silent human itself.
TEST(RoundPlay, AHumanPlayedForIsReadiedForTheNextRoundUntilHeActs)
{
    server::ServerOptions options = TestServer::testOptions();
    options.bBots = true;
    options.nAutoPlayAfterS = 1;
    GameTable table(options);
    table.join("idle");
    const int roomId = table.createRoom();
    WireClient& c = *table.players[0].pClient;
    Json::Value msg;
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_ROOM_BC, msg)) << "the bots are seated";
    c.send(request(TcpCmd::REQ_READY, table.players[0].nUid, roomId));
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_GAME_START, msg));
    // Silent from here on: played for, and readied at the round's end like a bot.
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_AUTO_PLAY, msg, 5000));
    EXPECT_EQ(msg["auto_play"].asInt(), 1);
    // The limit is much longer than the others because a whole round is played, with a pause
    // before the silent human's moves.
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_GAME_END, msg, 30000));
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_GAME_START, msg, 5000)) << "the next round starts";
}

TEST(RoundPlay, ReEntryDuringARoundSendsTheFullSnapshot)
{
    GameTable table;
    seatThree(table);
    // Everyone readies (the script does it on the full broadcast); play until the deal.
    ASSERT_TRUE(table.playUntil([&] { return table.players[1].pScript->roundsStarted() >= 1; }));
    int roomId = table.players[1].pScript->roomId();
    // Player b loses the connection and comes back on a new one.
    table.players[1].pClient = std::make_unique<WireClient>();
    ASSERT_TRUE(table.players[1].pClient->connect(table.server.gamePort()));
    // Taken only after the client was replaced; a reference to the old one would dangle.
    WireClient& back = *table.players[1].pClient;
    back.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, table.players[1].nUid));
    Json::Value checkIn;
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    // The check-in reply is how a returning player learns that his seat is still held, and in
    // which room.
    ASSERT_EQ(checkIn["roomid"].asInt(), roomId);
    back.send(table.enterRequest(table.players[1].nUid, roomId));
    Json::Value snap;
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_REBIND, snap));
    for (const char* key : {"roomid", "players", "game_type", "board_choose", "banker_seatid",
                            "state", "rest_mjs", "rest_board", "do_dissolution"})
        EXPECT_TRUE(snap.isMember(key)) << key;
    // Above 1 means a round is under way; the next test expects exactly 1 between rounds.
    EXPECT_GT(snap["state"].asInt(), 1);
    EXPECT_EQ(snap["rest_board"].asInt(), 7);
    ASSERT_EQ(snap["players"].size(), 3u);
    int inHands = 0, discarded = 0, movers = 0;
    for (const Json::Value& p : snap["players"]) {
        for (const char* key : {"liang_dao_flag", "agree_dissroom", "hole_mjs", "form_mjs",
                                "out_mjs", "gai_mjs", "status"})
            EXPECT_TRUE(p.isMember(key)) << key;
        inHands += tilesOf(p);
        discarded += static_cast<int>(p["out_mjs"].size());
        if (p["status"].asInt() == 3 || p["status"].asInt() == 5) ++movers;
    }
    EXPECT_LE(movers, 2);
    // A claimed discard must move from out_mjs into the claimer's set, not be copied, or the total
    // passes 84. For example, 40 held, 6 discarded and 38 in the wall.
    EXPECT_EQ(inHands + discarded + snap["rest_mjs"].asInt(), 84) << "every tile is somewhere";
    // Three hands of 13 make 39; a fresh draw or a set of four only adds to that.
    EXPECT_GE(inHands, 39);
}

TEST(RoundPlay, ARoundResultNotYetAnsweredComesAgainWithTheSnapshot)
{
    GameTable table;
    seatThree(table);
    GameTable::Player& b = table.players[1];
    ASSERT_TRUE(table.playUntil([&] { return b.pScript->roundsStarted() >= 1; }));
    // b sees the result but does not ready: as if the result had been lost in a cut.
    b.pScript->setAutoReady(false);
    // The round count still rises for b, because only his ready is held back, not his play.
    ASSERT_TRUE(table.playUntil([&] { return b.pScript->roundsEnded() >= 1; }));
    b.pClient->send(table.enterRequest(b.nUid, b.pScript->roomId()));
    Json::Value snap, result;
    // The snapshot is awaited first, then the result that follows it.
    ASSERT_TRUE(b.pClient->waitFor(TcpCmd::SRV_REBIND, snap));
    EXPECT_EQ(snap["state"].asInt(), 1);
    ASSERT_TRUE(b.pClient->waitFor(TcpCmd::SRV_GAME_END, result));
    EXPECT_EQ(result["cur_board"].asInt(), 1);
    expectRoundResult(result);
}

TEST(RoundPlay, BotsFillTheRoomAndPlayToTheFinalStandings)
{
    server::ServerOptions options = TestServer::testOptions();
    options.bBots = true;
    GameTable table(options);
    auto& human = table.join("solo");
    table.createRoom(8, 3);
    // Allows for all eight rounds, not just one.
    ASSERT_TRUE(table.playUntil([&] { return human.pScript->finished(); }, 180000));
    EXPECT_EQ(human.pScript->roundsEnded(), 8);
    for (const Json::Value& end : human.pScript->results()) expectRoundResult(end);
    const Json::Value& standings = human.pScript->standings();
    ASSERT_EQ(standings["players"].size(), 3u);
    EXPECT_EQ(standings["end_board"].asInt(), 8);
    int total = 0;
    for (const Json::Value& p : standings["players"]) {
        for (const char* key : {"avater_url", "nike_name", "uid", "zimo_times", "jiepao_times",
                                "dianpao_times", "anggang_times", "minggang_times", "total_score"})
            EXPECT_TRUE(p.isMember(key)) << key;
        total += p["total_score"].asInt();
    }
    // Follows from each round summing to zero, so a failure here alone points at the adding up
    // across rounds.
    EXPECT_EQ(total, 0);
    // One ticket for eight rounds, charged once.
    Json::Value balance = HttpFetch::json(
        HttpFetch::get(table.server.apiUrl("RefreshRoomticket", Json::Value(), human.nUid)));
    // The balance arrives as a string, hence the text comparison. A charge per round would leave
    // far less than 19.
    EXPECT_EQ(balance["data"]["room_ticket"].asString(), "19");
    // Checking in again shows the seat is released: the same request made during a round returns
    // the room's id.
    human.pClient->send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, human.nUid));
    Json::Value checkIn;
    ASSERT_TRUE(human.pClient->waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), 0) << "a finished room is closed";
}

} // namespace
