// Requests, answers, time-outs and delivery on the main thread.
#include <map>

#include "Tcp/TcpMsg.h"
#include "TcpClientFixture.h"
#include "wire/TcpFrame.h"
#include "wire/TcpMessageCodes.h"

namespace {

using namespace std::chrono_literals;

// One recorded callback, kept so that tests can compare whole lists and notice a missing or
// repeated call.
struct Answer {
    bool m_bAnswered;
    int m_nCmd; // -1 for the null value of a time-out
};

class TcpClientDispatchTest : public TcpClientFixture {
protected:
    void SetUp() override
    {
        TcpClientFixture::SetUp();
        m_receiver.m_bConsumeAll = false;
        m_pClient = nullptr;
    }

    // The product's intervals: no heartbeat gets between the requests the server counts.
    void connect() { TcpClientFixture::connect(TcpClientSettings()); }

    // Posts a request whose answers are recorded under strName.
    TcpMsg* post(const std::string& strName, int nCmd, std::initializer_list<int> codes,
                 bool bAlsoDeliver = false)
    {
        TcpMsg* pMsg = request(nCmd, codes);
        // The callback holds its own copy of strName because it may run long after post() has
        // returned.
        m_pClient->postMsg(
            pMsg,
            [this, strName](bool bAnswered, TcpMsg*, Json::Value& message) {
                // A time-out passes a null value, which has no "cmd" to read, hence the -1.
                m_mapAnswers[strName].push_back(
                    {bAnswered, message.isNull() ? -1 : message["cmd"].asInt()});
                m_vecTrace.push_back("callback " + strName);
            },
            bAlsoDeliver);
        return pMsg;
    }
    // Waits on the total received since the server started, not on new requests. ASSERT_TRUE needs
    // a void function, and its failure leaves only this helper.
    void waitForRequests(std::size_t nCount) { ASSERT_TRUE(m_server.waitForReceived(nCount)); }

    std::map<std::string, std::vector<Answer>> m_mapAnswers;
    // Callbacks and, where a test passes it on, a receiver write to this one list, which shows
    // their relative order.
    std::vector<std::string> m_vecTrace;
};

// EXPECT_EQ on vectors of Answer needs this comparison.
bool operator==(const Answer& a, const Answer& b)
{
    return a.m_bAnswered == b.m_bAnswered && a.m_nCmd == b.m_nCmd;
}

} // namespace

TEST_F(TcpClientDispatchTest, PostWhileDownCallsBackFalseBeforeReturning)
{
    m_pClient = TcpClient::create();
    ASSERT_NE(m_pClient, nullptr);
    m_pClient->retain();
    // The client was never given a server, so the request fails inside postMsg and the answer is
    // already recorded on the next line.
    post("down", TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN});
    EXPECT_EQ(m_mapAnswers["down"], (std::vector<Answer>{{false, -1}}));
    advance(6.0f); // no checker was created: nothing more happens
    EXPECT_EQ(m_mapAnswers["down"].size(), 1u);
}

TEST_F(TcpClientDispatchTest, FirstOfThreeCodesAnswersAndTheOthersGoToTheReceiver)
{
    connect();
    m_receiver.m_bConsumeAll = true;
    // Arrival decides, not the order of the codes: SRV_BACK_TO_HALL is listed last but comes first
    // and answers. The request is then finished, so the other two codes go to the receiver.
    post("create", TcpCmd::REQ_CREATE_ROOM,
         {TcpCmd::SRV_ENTER_ROOM_UC, TcpCmd::SRV_REBIND, TcpCmd::SRV_BACK_TO_HALL});
    // The server must have the request before it answers, or the message could arrive with no
    // request waiting for it.
    waitForRequests(1);
    serverSends({TcpCmd::SRV_BACK_TO_HALL, TcpCmd::SRV_ENTER_ROOM_UC, TcpCmd::SRV_REBIND});
    EXPECT_EQ(m_mapAnswers["create"], (std::vector<Answer>{{true, TcpCmd::SRV_BACK_TO_HALL}}));
    EXPECT_EQ(m_receiver.m_vecOffered,
              (std::vector<int>{TcpCmd::SRV_ENTER_ROOM_UC, TcpCmd::SRV_REBIND}));
}

TEST_F(TcpClientDispatchTest, OlderRequestGetsTheFirstOfTwoMatchingAnswers)
{
    connect();
    post("older", TcpCmd::REQ_ENTER_ROOM, {TcpCmd::SRV_REBIND});
    // Both requests accept SRV_REBIND, so the order of posting decides. Each message answers one
    // request: the first goes to "older", the second to "newer".
    post("newer", TcpCmd::REQ_ENTER_ROOM, {TcpCmd::SRV_ENTER_ROOM_UC, TcpCmd::SRV_REBIND});
    waitForRequests(2);
    serverSends({TcpCmd::SRV_REBIND, TcpCmd::SRV_REBIND});
    EXPECT_EQ(m_mapAnswers["older"].size(), 1u);
    EXPECT_EQ(m_mapAnswers["newer"].size(), 1u);
    EXPECT_EQ(m_vecTrace, (std::vector<std::string>{"callback older", "callback newer"}));
}

TEST_F(TcpClientDispatchTest, AlsoDeliverReachesTheCallbackFirstThenTheReceiver)
{
    connect();
    // The receiver shares m_vecTrace with the callbacks, so the list proves who saw the message
    // first.
    RecordingReceiver receiver({TcpCmd::SRV_CHECK_IN}, &m_vecTrace);
    m_pClient->setMsgListener(&receiver);
    post("checkin", TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN}, true);
    waitForRequests(1);
    serverSends({TcpCmd::SRV_CHECK_IN});
    EXPECT_EQ(m_vecTrace, (std::vector<std::string>{"callback checkin", "receiver 2000"}));
    // The receiver is a local object and must be unregistered before it goes out of scope.
    m_pClient->removeMsgListener(&receiver);
}

TEST_F(TcpClientDispatchTest, DeclinedMessagesReachTheNextReceiverHalfASecondLaterInOrder)
{
    connect();
    RecordingReceiver hall({TcpCmd::SIGNAL_PROBE});
    m_pClient->setMsgListener(&hall);
    // The hall takes only the probe, sent between two messages it declines; those two must wait
    // without losing their order.
    serverSends({TcpCmd::SRV_OUT_ONE_MJ, TcpCmd::SIGNAL_PROBE, TcpCmd::SRV_GET_ONE_MJ});
    EXPECT_EQ(hall.m_vecConsumed, (std::vector<int>{TcpCmd::SIGNAL_PROBE}));

    RecordingReceiver room;
    room.m_bConsumeAll = true;
    m_pClient->setMsgListener(&room);
    // 0.4 s is short of the half second, and the next step brings the total to 0.6 s, past it.
    advance(0.4f);
    EXPECT_TRUE(room.m_vecOffered.empty());
    advance(0.2f);
    EXPECT_EQ(room.m_vecOffered,
              (std::vector<int>{TcpCmd::SRV_OUT_ONE_MJ, TcpCmd::SRV_GET_ONE_MJ}));
    m_pClient->removeMsgListener(&room);
}

TEST_F(TcpClientDispatchTest, TimeOutCallsBackFalseOnceAndALateAnswerGoesToTheReceiver)
{
    connect();
    m_receiver.m_bConsumeAll = true;
    post("late", TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN});
    waitForRequests(1);
    // The limit lies between 4.9 s, where nothing has happened yet, and 5.1 s after the next step.
    advance(4.9f);
    EXPECT_TRUE(m_mapAnswers["late"].empty());
    advance(0.2f);
    EXPECT_EQ(m_mapAnswers["late"], (std::vector<Answer>{{false, -1}}));
    // The request is gone after its time-out, so its answer is treated as an ordinary message.
    serverSends({TcpCmd::SRV_CHECK_IN});
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{TcpCmd::SRV_CHECK_IN}));
    // Another full period would expose a second time-out call.
    advance(6.0f);
    EXPECT_EQ(m_mapAnswers["late"].size(), 1u);
}

TEST_F(TcpClientDispatchTest, AnsweredRequestIsNotTimedOutLater)
{
    connect();
    post("early", TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN});
    waitForRequests(1);
    advance(1.0f);
    serverSends({TcpCmd::SRV_CHECK_IN});
    // This brings the total to 6 s since the post, past the time-out; the single recorded answer
    // shows that the request was no longer being timed.
    advance(5.0f);
    EXPECT_EQ(m_mapAnswers["early"], (std::vector<Answer>{{true, TcpCmd::SRV_CHECK_IN}}));
}

TEST_F(TcpClientDispatchTest, WithdrawnRequestIsNeverCalledBack)
{
    connect();
    m_receiver.m_bConsumeAll = true;
    TcpMsg* pMsg = post("withdrawn", TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN});
    waitForRequests(1);
    // Withdrawn while still pending: neither the answer nor the 6 s that follow may call back, and
    // the answer falls through to the receiver.
    m_pClient->removeMessage(pMsg);
    serverSends({TcpCmd::SRV_CHECK_IN});
    advance(6.0f);
    EXPECT_TRUE(m_mapAnswers["withdrawn"].empty());
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{TcpCmd::SRV_CHECK_IN}));
}

// Whether the first rebind comes in the pass of the check-in answer (then it predates the
// second request and goes to the receiver) or in a later one (then it answers), each rebind
// lands exactly once.
TEST_F(TcpClientDispatchTest, CallbackMayPostARequestWithoutDeadlock)
{
    connect();
    m_receiver.m_bConsumeAll = true;
    TcpMsg* pFirst = request(TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN});
    m_pClient->postMsg(
        pFirst,
        [this](bool, TcpMsg*, Json::Value&) {
            // Posting from inside a callback would hang if the client held a lock while calling
            // back that postMsg also needs.
            post("second", TcpCmd::REQ_ENTER_ROOM, {TcpCmd::SRV_REBIND});
        },
        false);
    waitForRequests(1);
    serverSends({TcpCmd::SRV_CHECK_IN, TcpCmd::SRV_REBIND});
    // The count is cumulative: the check-in is the first request and the one posted by the
    // callback the second.
    waitForRequests(2);
    serverSends({TcpCmd::SRV_REBIND});
    // Two rebinds were sent; one answers the second request and the other reaches the receiver,
    // whichever way round they fall.
    EXPECT_EQ(m_mapAnswers["second"], (std::vector<Answer>{{true, TcpCmd::SRV_REBIND}}));
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{TcpCmd::SRV_REBIND}));
}

TEST_F(TcpClientDispatchTest, DestroyingTheClientWithPendingWorkFreesEverything)
{
    connect();
    for (int i = 0; i < 5; ++i) {
        post("pending", TcpCmd::REQ_CHECK_IN, {TcpCmd::SRV_CHECK_IN});
    }
    m_receiver.m_bConsumeAll = false;
    // The receiver declines these, so the client is destroyed with undelivered messages as well as
    // five unanswered requests.
    serverSends({TcpCmd::SRV_GAME_START, TcpCmd::SRV_GAME_START});
    m_pClient->release(); // joins the threads; the sanitizers check for leaks and races
    m_pClient = nullptr;
    // Time runs past the 5 s limit after the release; a timer left behind would call back here.
    advance(6.0f);
    EXPECT_TRUE(m_mapAnswers["pending"].empty());
}
