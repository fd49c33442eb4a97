// The dissolution vote: its rule alone, and the vote over the wire with its messages.
#include "game/DissolutionVote.h"
#include "GameTable.h"
#include "HttpFetch.h"

namespace {

using server::DissolutionVote;
using Outcome = DissolutionVote::Outcome;

// One vote asked by seat 0: who may vote, the answers in the order they come, and the outcome
// after the last of them.
struct VoteCase {
    const char* name;
    // Indexed by seat; seat 0 is the requester and is a voter in each case.
    std::array<bool, 3> voters;
    std::vector<std::pair<int, bool>> votes; // seat, agree
    Outcome expected;
};

class VoteRule : public ::testing::TestWithParam<VoteCase> {};

TEST_P(VoteRule, Outcome)
{
    const VoteCase& c = GetParam();
    DissolutionVote vote;
    // Starting can already settle the vote: with {true, false, false} nobody but the requester has
    // a say, so this returns Passed and no answer is fed.
    Outcome outcome = vote.start(0, c.voters);
    // Answers go in only while the vote is pending, so a settled outcome is not overwritten by a
    // later call. In "a non-voter is ignored", seat 2's refusal leaves Pending and seat 1's
    // agreement then gives Passed.
    for (auto [seat, agree] : c.votes)
        if (outcome == Outcome::Pending) outcome = vote.vote(seat, agree);
    EXPECT_EQ(outcome, c.expected) << c.name;
}

// The last two cases feed answers that must not count: a refusal from the requester, who agreed by
// asking, and one from a seat marked false. If either counted, the outcome would be Failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, VoteRule,
    ::testing::Values(
        VoteCase{"alone passes at once", {true, false, false}, {}, Outcome::Passed},
        VoteCase{"all agree", {true, true, true}, {{1, true}, {2, true}}, Outcome::Passed},
        VoteCase{"one refusal fails", {true, true, true}, {{1, true}, {2, false}}, Outcome::Failed},
        VoteCase{"waits for the last", {true, true, true}, {{1, true}}, Outcome::Pending},
        VoteCase{"requester cannot vote twice", {true, true, true}, {{0, false}}, Outcome::Pending},
        VoteCase{"a non-voter is ignored",
                 {true, true, false},
                 {{2, false}, {1, true}},
                 Outcome::Passed}));

// The deadline is played by calling expire() directly, so this needs no clock; DissolutionTimeout
// below runs the same rule on a real server.
TEST(VoteRule, SilenceUntilTheDeadlineCountsAsAgreement)
{
    DissolutionVote vote;
    // Seat 1 asks here, which leaves seats 0 and 2 silent.
    vote.start(1, {true, true, true});
    EXPECT_EQ(vote.expire(), Outcome::Passed);
    // Once settled, the vote must be over.
    EXPECT_FALSE(vote.running());
}

// Each test gets a fresh server with a, b and c in one room, so an ended room or a spent ticket
// does not carry over to the next test.
class DissolutionOverTheWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: createRoom() acts for players[0], so a becomes the creator, and the
        // loop below enters b and c.
        for (const char* udid : {"a", "b", "c"}) table.join(udid);
        m_nRoomId = table.createRoom();
        for (int i = 1; i < 3; ++i)
            table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, m_nRoomId));
        Json::Value entered;
        ASSERT_TRUE(table.players[2].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
    }
    // Sends one answer, 1 to agree and 0 to refuse, and does not wait for the server. A test that
    // needs the answers in order must wait for a message between two calls.
    void vote(int seat, int confirm)
    {
        Json::Value m =
            request(TcpCmd::REQ_DISSOLUTION_CONFIRM, table.players[seat].nUid, m_nRoomId);
        m["confirm"] = confirm;
        table.players[seat].pClient->send(m);
    }
    GameTable table;
    int m_nRoomId = 0;
};

TEST_F(DissolutionOverTheWire, ARefusalFailsTheVoteAndTheRoomStays)
{
    table.players[0].pClient->send(
        request(TcpCmd::REQ_DISSOLUTION, table.players[0].nUid, m_nRoomId));
    // Both of the others are asked, and the question names the requester by uid.
    for (int i = 1; i < 3; ++i) {
        Json::Value asked;
        ASSERT_TRUE(table.players[i].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_REQ, asked));
        EXPECT_EQ(asked["init_uid"].asInt(), table.players[0].nUid);
        EXPECT_TRUE(asked["init_nike_name"].isString());
    }
    vote(1, 1);
    Json::Value seen;
    // c waits for b's agreement before refusing, so the first confirmation checked is b's and the
    // vote is still open when it is sent.
    ASSERT_TRUE(table.players[2].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_CONFIRM, seen));
    EXPECT_EQ(seen["confirm"].asInt(), 1);
    EXPECT_EQ(seen["uid"].asInt(), table.players[1].nUid);
    EXPECT_TRUE(seen["nike_name"].isString());
    vote(2, 0);
    // The refusal is passed on to all three, the one who refused included, and result 0 then tells
    // them that the vote failed.
    for (auto& p : table.players) {
        Json::Value result;
        ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_DISSOLUTION_CONFIRM, seen));
        ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result));
        EXPECT_EQ(result["result"].asInt(), 0);
    }
    // The room itself is not visible from here, so a check-in is used: it must still name the
    // room.
    table.players[0].pClient->send(
        table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, table.players[0].nUid));
    Json::Value checkIn;
    ASSERT_TRUE(table.players[0].pClient->waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), m_nRoomId);
}

TEST_F(DissolutionOverTheWire, AgreementBeforeTheFirstRoundEndsTheRoomAndCostsNothing)
{
    table.players[1].pClient->send(
        request(TcpCmd::REQ_DISSOLUTION, table.players[1].nUid, m_nRoomId));
    Json::Value asked;
    // a has been asked, so the vote is open before a and c answer. Their answers travel on other
    // connections than b's request and could otherwise overtake it.
    ASSERT_TRUE(table.players[0].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_REQ, asked));
    vote(0, 1);
    vote(2, 1);
    for (auto& p : table.players) {
        Json::Value result;
        ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result));
        EXPECT_EQ(result["result"].asInt(), 1);
        EXPECT_EQ(result["roomid"].asInt(), m_nRoomId);
        // No round was played, so the dissolution result is the whole ending; a SRV_GAME_ALL_END
        // in an inbox fails the test.
        for (const Json::Value& m : p.pClient->inbox())
            EXPECT_NE(m["cmd"].asInt(), TcpCmd::SRV_GAME_ALL_END);
    }
    // The creator's balance is read over HTTP, apart from the game connection. asString() accepts
    // a number as well as a string.
    Json::Value balance = HttpFetch::json(HttpFetch::get(
        table.server.apiUrl("RefreshRoomticket", Json::Value(), table.players[0].nUid)));
    EXPECT_EQ(balance["data"]["room_ticket"].asString(), "20");
}

TEST(DissolutionTimeout, SilenceLetsTheVotePass)
{
    server::ServerOptions options = TestServer::testOptions();
    // One second, so that the deadline falls well within the 5000 ms wait below.
    options.nVoteTimeoutS = 1;
    GameTable table(options);
    table.join("a");
    table.join("b");
    int roomId = table.createRoom();
    table.players[1].pClient->send(table.enterRequest(table.players[1].nUid, roomId));
    Json::Value entered;
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
    // b gets the question but sends no answer, so the result can come from the deadline alone.
    table.players[0].pClient->send(request(TcpCmd::REQ_DISSOLUTION, table.players[0].nUid, roomId));
    Json::Value result;
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result, 5000));
    EXPECT_EQ(result["result"].asInt(), 1);
}

// a, b and c in one room, all seated; 0 when c was not.
int seatThree(GameTable& table)
{
    for (const char* udid : {"a", "b", "c"}) table.join(udid);
    const int roomId = table.createRoom();
    for (int i = 1; i < 3; ++i)
        table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
    Json::Value entered;
    // ASSERT_TRUE needs a function that returns void, so a failure is reported as 0 and the
    // callers assert on that.
    return table.players[2].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered) ? roomId : 0;
}

TEST(DissolutionTimeout, APlayerAwayWhenTheRoomEndsIsToldWhenHeComesBack)
{
    server::ServerOptions options = TestServer::testOptions();
    options.nVoteTimeoutS = 1;
    GameTable table(options);
    const int roomId = seatThree(table);
    ASSERT_NE(roomId, 0);
    // c goes away; a asks, b agrees, c's silence lets the vote pass.
    table.players[2].pClient->close();
    table.players[0].pClient->send(request(TcpCmd::REQ_DISSOLUTION, table.players[0].nUid, roomId));
    Json::Value asked;
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_REQ, asked));
    Json::Value vote = request(TcpCmd::REQ_DISSOLUTION_CONFIRM, table.players[1].nUid, roomId);
    vote["confirm"] = 1;
    table.players[1].pClient->send(vote);
    Json::Value result;
    ASSERT_TRUE(table.players[0].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result, 5000));
    ASSERT_EQ(result["result"].asInt(), 1);

    // A new connection for the same uid, as the old client is closed; the check-in says which
    // player it belongs to.
    WireClient back;
    ASSERT_TRUE(back.connect(table.server.gamePort()));
    const int uid = table.players[2].nUid;
    back.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, uid));
    Json::Value checkIn;
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), roomId) << "the room he was in when it ended";
    // Entering the ended room brings its result instead of a seat, which is how the returning
    // player learns of the end.
    back.send(table.enterRequest(uid, roomId));
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result));
    EXPECT_EQ(result["result"].asInt(), 1);
    EXPECT_EQ(result["roomid"].asInt(), roomId);
    // Told once: from then on he sits nowhere.
    back.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, uid));
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), 0);
}

// Unlike the test above, c is connected and agrees, so the result has already been sent to him
// once before he returns.
TEST(DissolutionTimeout, APlayerWhoseLinkBreaksAsTheEndLeavesIsToldWhenHeComesBack)
{
    server::ServerOptions options = TestServer::testOptions();
    options.nVoteTimeoutS = 1;
    GameTable table(options);
    const int roomId = seatThree(table);
    ASSERT_NE(roomId, 0);
    table.players[0].pClient->send(request(TcpCmd::REQ_DISSOLUTION, table.players[0].nUid, roomId));
    // These answers do not wait for the question. Should one come too early to count, the
    // one-second deadline still passes the vote.
    for (int i = 1; i < 3; ++i) {
        Json::Value vote = request(TcpCmd::REQ_DISSOLUTION_CONFIRM, table.players[i].nUid, roomId);
        vote["confirm"] = 1;
        table.players[i].pClient->send(vote);
    }
    Json::Value result;
    ASSERT_TRUE(table.players[0].pClient->waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result, 5000));
    ASSERT_EQ(result["result"].asInt(), 1);
    // c was connected when the end was sent, but his link broke with it on the way: nothing
    // tells the server whether it arrived, so it is his again when he comes back.
    table.players[2].pClient->close();
    // b, still connected, is not sent the end again (and his answer comes after c's close).
    Json::Value checkIn;
    table.players[1].pClient->send(
        table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, table.players[1].nUid));
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    // b's link held, so his check-in names no room, while c's below still does.
    EXPECT_EQ(checkIn["roomid"].asInt(), 0);

    WireClient back;
    ASSERT_TRUE(back.connect(table.server.gamePort()));
    const int uid = table.players[2].nUid;
    back.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, uid));
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), roomId) << "the room whose end he may have lost";
    back.send(table.enterRequest(uid, roomId));
    ASSERT_TRUE(back.waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result));
    EXPECT_EQ(result["roomid"].asInt(), roomId);
}

} // namespace
