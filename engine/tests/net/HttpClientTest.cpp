/*
 * Runs the HTTP client against a server on this machine and checks what the response callback
 * receives, on which thread and when. Each callback copies its response into an Outcome owned by
 * the test, which then runs director frames until the outcomes it waits for are done, since
 * answers are delivered from the main loop. The client is a singleton shared by all requests, so
 * it is destroyed after each test and nothing in flight carries over to the next.
 */
#include "LocalHttpServer.h"
#include "TestCertificate.h"

#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/testing/EngineTestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

struct Outcome {
    // Tells "no answer yet" from "answered with a failure". A plain bool is enough because the
    // callback is expected on the thread that polls it.
    bool bDone = false;
    bool bOnMainThread = false;
    bool bSucceed = false;
    long nStatus = 0;
    std::string strBody;
    std::string strError;
    std::string strTag;
};

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override { HttpClient::destroyInstance(); }

    // The callback writes through a reference, so the outcome must outlive every frame that could
    // still deliver the response. Call this on the main thread: the thread id taken here is the
    // one the callback is compared with.
    HttpRequest makeRequest(const std::string& strUrl, Outcome& outcome)
    {
        HttpRequest request;
        request.setUrl(strUrl);
        std::thread::id mainThread = std::this_thread::get_id();
        request.setResponseCallback([&outcome, mainThread](HttpClient*, HttpResponse* pResponse) {
            outcome.bDone = true;
            outcome.bOnMainThread = std::this_thread::get_id() == mainThread;
            outcome.bSucceed = pResponse->isSucceed();
            outcome.nStatus = pResponse->getResponseCode();
            outcome.strBody = pResponse->getResponseDataString();
            outcome.strError = pResponse->getErrorBuffer();
            outcome.strTag = pResponse->getHttpRequest()->getTag();
        });
        return request;
    }

    // Runs frames until every outcome is in; the bound only guards against a hang.
    static bool runFramesUntilDone(std::initializer_list<const Outcome*> outcomes)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // Answers are handed out during a frame; without this call no outcome would ever be
            // done.
            engine::Director::getInstance()->mainLoop();
            bool bAll = true;
            for (const Outcome* pOutcome : outcomes) bAll = bAll && pOutcome->bDone;
            if (bAll) return true;
            // Gives the transfers real time to progress instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Frames step virtual time; the transfers themselves take real time.
    engine::EngineTestEnv m_env;

    // Finds a local port on which nothing listens, so that a connection to it is refused.
    static int closedPort()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port is 0, which asks the system to pick a free one.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // The chosen port has to be read back while the socket is still open.
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength);
        close(fd);
        return ntohs(address.sin_port);
    }
};

TEST_F(HttpClientTest, GetAnswersAndMissingPathsArriveOnTheMainThread)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    Outcome hello, missing, refused;
    HttpRequest helloRequest = makeRequest(server.url("/hello"), hello);
    helloRequest.setTag("greeting");
    HttpClient* pClient = HttpClient::getInstance();
    pClient->sendImmediate(helloRequest);
    pClient->sendImmediate(makeRequest(server.url("/nothing"), missing));
    pClient->sendImmediate(
        makeRequest("http://127.0.0.1:" + std::to_string(closedPort()) + "/", refused));
    ASSERT_TRUE(runFramesUntilDone({&hello, &missing, &refused}));

    EXPECT_TRUE(hello.bSucceed);
    EXPECT_EQ(hello.nStatus, 200);
    EXPECT_EQ(hello.strBody, "hello");
    EXPECT_EQ(hello.strTag, "greeting");

    // A 404 counts as a failure, but it is still an answer, so its status and body come through
    // next to the error text.
    EXPECT_FALSE(missing.bSucceed);
    EXPECT_EQ(missing.nStatus, 404);
    EXPECT_EQ(missing.strBody, "not here");
    EXPECT_NE(missing.strError, "");

    EXPECT_FALSE(refused.bSucceed);
    // No HTTP answer was received at all, so there is no status to report.
    EXPECT_EQ(refused.nStatus, 0);
    EXPECT_NE(refused.strError, "");

    for (const Outcome* pOutcome : {&hello, &missing, &refused})
        EXPECT_TRUE(pOutcome->bOnMainThread);
}

TEST_F(HttpClientTest, OnlyWebUrlsAreFetchedRedirectsIncluded)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    // The last address begins as an ordinary web URL and must fail all the same, so the limit on
    // schemes has to hold after a redirect too. Even an empty URL has to report its failure
    // through the callback, on a later frame.
    const std::string urls[] = {"", "not a url", "file:///etc/hostname", "ftp://127.0.0.1/x",
                                server.url("/to-file")};
    for (const std::string& strUrl : urls) {
        SCOPED_TRACE(strUrl);
        Outcome outcome;
        HttpClient::getInstance()->sendImmediate(makeRequest(strUrl, outcome));
        ASSERT_TRUE(runFramesUntilDone({&outcome}));
        EXPECT_TRUE(outcome.bOnMainThread);
        EXPECT_FALSE(outcome.bSucceed);
        EXPECT_EQ(outcome.strBody, "");
        EXPECT_NE(outcome.strError, "");
    }
}

TEST_F(HttpClientTest, PostSendsTheBodyBytesExactly)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    // The length is given because the data contains zero bytes that would end a C string. The
    // bytes are 5 + 1 + 4 + 1 + 2 = 13, and 14 takes in the literal's own terminating zero.
    std::string strBody("voice\0data\0\xff\x01", 14);
    // Multiples of 7 cut to one byte run through all 256 values before repeating, so each byte
    // value is sent. The body comes to 5014 bytes.
    for (int i = 0; i < 5000; ++i) strBody.push_back(static_cast<char>(i * 7));
    Outcome echoed, empty;
    HttpRequest request = makeRequest(server.url("/echo"), echoed);
    request.setRequestType(HttpRequest::Type::POST);
    request.setRequestData(strBody.data(), strBody.size());
    HttpRequest emptyRequest = makeRequest(server.url("/echo"), empty);
    // No data is set: a POST without a body must complete as well and echo back nothing.
    emptyRequest.setRequestType(HttpRequest::Type::POST);
    HttpClient::getInstance()->sendImmediate(request);
    HttpClient::getInstance()->sendImmediate(emptyRequest);
    ASSERT_TRUE(runFramesUntilDone({&echoed, &empty}));

    EXPECT_TRUE(echoed.bSucceed) << echoed.strError;
    EXPECT_EQ(echoed.strBody, strBody);
    EXPECT_TRUE(empty.bSucceed) << empty.strError;
    EXPECT_EQ(empty.strBody, "");
}

TEST_F(HttpClientTest, RequestsNeverWaitBehindAStalledOne)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    Outcome stalled, hello;
    HttpClient::getInstance()->sendImmediate(makeRequest(server.url("/stall"), stalled));
    HttpClient::getInstance()->sendImmediate(makeRequest(server.url("/hello"), hello));
    // Waits only for the second request; the first is still open when it arrives.
    ASSERT_TRUE(runFramesUntilDone({&hello}));
    EXPECT_FALSE(stalled.bDone);
}

TEST_F(HttpClientTest, DestroyingTheClientWithRequestsInFlightDropsTheirCallbacks)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    Outcome stalled, hello;
    HttpClient::getInstance()->sendImmediate(makeRequest(server.url("/stall"), stalled));
    HttpClient::getInstance()->sendImmediate(makeRequest(server.url("/hello"), hello));
    // No frame runs during this pause, so even a response that has already come in is still
    // waiting to be delivered when the client is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HttpClient::destroyInstance();
    // These frames would deliver anything left over. The outcomes are still in scope, so a stray
    // callback would show in bDone.
    for (int i = 0; i < 5; ++i) engine::Director::getInstance()->mainLoop();
    EXPECT_FALSE(stalled.bDone);
    EXPECT_FALSE(hello.bDone);
}

TEST_F(HttpClientTest, ExitingWithRequestsInFlightEndsCleanly)
{
    // This style runs the test binary afresh for the child process. A bare fork would copy only
    // the calling thread, leaving out other threads already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    // std::exit() runs static destructors but neither unwinds the stack nor reaches TearDown(), so
    // the child shuts down with the client alive and a transfer open.
    EXPECT_EXIT(
        {
            Outcome stalled;
            HttpClient::getInstance()->sendImmediate(makeRequest(server.url("/stall"), stalled));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The CA file belongs to one request: the next request without one trusts the system's store
// again.
TEST_F(HttpClientTest, HttpsTrustsASelfSignedServerOnlyThroughTheRequestsCaFile)
{
    // Declared before the server, which is given a pointer to it, and so destroyed after it.
    TestCertificate certificate(m_env.writableDir());
    ASSERT_TRUE(certificate.isValid());
    LocalHttpServer server(&certificate);
    ASSERT_TRUE(server.isRunning());
    struct Case {
        std::string strCaFile;
        bool bSucceed;
    };
    // The order matters: the third case repeats the first after a success, so trust or a
    // connection kept from the second would make it succeed wrongly.
    for (const Case& c :
         {Case{"", false}, Case{certificate.getCertFile(), true}, Case{"", false}}) {
        SCOPED_TRACE(c.strCaFile);
        Outcome outcome;
        HttpRequest request = makeRequest(server.url("/hello"), outcome);
        request.setSslCaFile(c.strCaFile);
        HttpClient::getInstance()->sendImmediate(request);
        ASSERT_TRUE(runFramesUntilDone({&outcome}));
        EXPECT_EQ(outcome.bSucceed, c.bSucceed) << outcome.strError;
        EXPECT_EQ(outcome.strBody, c.bSucceed ? "hello" : "");
        // The error must mention the certificate, which tells a refused certificate from a server
        // that could not be reached.
        if (c.bSucceed)
            EXPECT_EQ(outcome.strError, "");
        else
            EXPECT_THAT(outcome.strError, ::testing::HasSubstr("certificate"));
    }
}

} // namespace
