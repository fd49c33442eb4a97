/*
 * Checks how GameHttpClient builds request URLs, reads answers and delivers them. The URL tests
 * need no network: they join the configured host and version with the expected query and compare
 * whole strings. The request tests point GameConfig at a LocalWebServer or a dead port, send a
 * request, then step frames through stepUntil until the callback has changed a local variable. The
 * callbacks capture those locals by reference, so each test waits for its answer before it goes
 * on.
 */
#include "Http/GameHttpClient.h"

#include "Config/GameConfig.h"
#include "LocalWebServer.h"
#include "StepUntil.h"

#include "engine/net/HttpResponse.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/reader.h>

#include "tessaly/BuildSettings.h"

#include <gtest/gtest.h>

namespace {

class GameHttpClientTest : public ::testing::Test {
protected:
    std::string base() const
    {
        // Host and version are read from GameConfig at the moment of the call, so the expected
        // text follows any overrideHttpHost made earlier in the same test.
        const GameConfig* pConfig = GameConfig::getInstance();
        return pConfig->getHttpHost() + "?ver=" + pConfig->getHttpVer();
    }

    engine::EngineTestEnv m_env;
};

TEST_F(GameHttpClientTest, UrlBeforeAnyLoginCarriesUidZeroAndThePlaceholderKey)
{
    // A null Json::Value gives the text {}, which appears here as %7B%7D. The expected uid=0 holds
    // only while no uid is stored in UserDefault.
    EXPECT_EQ(GameHttpClient::buildUrl("GoodsList", GameHttpClient::paramText(Json::Value())),
              base() + "&action=GoodsList&param=%7B%7D&uid=0&skey=" + tessaly::kApiSkey);
}

TEST_F(GameHttpClientTest, UrlCarriesTheStoredUidAndKeyUnencoded)
{
    engine::UserDefault::getInstance()->setStringForKey("uid", "4711");
    // The plus sign shows that the key is appended as stored: percent-encoding would have turned
    // k+y into k%2By. Only the param value is encoded.
    engine::UserDefault::getInstance()->setStringForKey("skey", "k+y");
    EXPECT_EQ(GameHttpClient::buildUrl("Announcement", "{}"),
              base() + "&action=Announcement&param=%7B%7D&uid=4711&skey=k+y");
}

TEST_F(GameHttpClientTest, ParameterTextIsStyledJsonPercentEncoded)
{
    Json::Value params;
    params["udid"] = "ab 1";
    const std::string text = GameHttpClient::paramText(params);
    // The styled text has line breaks, a three-space indent and a closing newline, and all of them
    // travel in the URL. In the encoded form below, each newline becomes %0A, each space +, each
    // quote %22 and the colon %3A, so the indent shows up as +++.
    EXPECT_EQ(text, "{\n   \"udid\" : \"ab 1\"\n}\n");
    EXPECT_EQ(
        GameHttpClient::buildUrl("VisitLogin", text),
        base() +
            "&action=VisitLogin&param=%7B%0A+++%22udid%22+%3A+%22ab+1%22%0A%7D%0A&uid=0&skey=" +
            tessaly::kApiSkey);
    // Raw UTF-8 and line breaks in a parameter text: every byte encoded.
    EXPECT_NE(
        GameHttpClient::buildUrl("WxLogin", "\xE4\xB8\xAD\n ").find("&param=%E4%B8%AD%0A+&uid="),
        std::string::npos);
}

TEST_F(GameHttpClientTest, GetAndPostReachTheServerAndAnswerOnTheMainThread)
{
    // The server is a local of the test, and its URL with the port picked at run time becomes the
    // configured host. The client then adds "?ver=..." and the rest, which the server cuts off
    // before it looks up the reply for "/api".
    LocalWebServer server;
    ASSERT_TRUE(server.isRunning());
    server.setReply("/api", {200, "{\"ret\":0,\"data\":{}}"});
    GameConfig::getInstance()->overrideHttpHost(server.url("/api"));

    std::string got;
    // A default-constructed id stands for no thread, so the comparison below can succeed only if
    // the callback really ran on this thread.
    std::thread::id thread;
    GameHttpClient::requestByGet("Announcement", "{}",
                                 [&](engine::HttpClient*, engine::HttpResponse* pResponse) {
                                     got = pResponse->getResponseDataString();
                                     thread = std::this_thread::get_id();
                                 });
    ASSERT_TRUE(stepUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "{\"ret\":0,\"data\":{}}");
    EXPECT_EQ(thread, std::this_thread::get_id());

    // The explicit length of 11 counts five letters, the zero byte and five more letters. Without
    // it the string would end at the zero byte, after "voice".
    std::string body("voice\0bytes", 11);
    bool answered = false;
    GameHttpClient::requestByPost(
        "ChatSendSound", "{}", body,
        [&](engine::HttpClient*, engine::HttpResponse*) { answered = true; });
    ASSERT_TRUE(stepUntil([&] { return answered; }));
    // The POST is sent only after the GET was answered, so index 0 is the GET and index 1 the
    // POST. The server records path and query but no body, so this check shows that a POST also
    // carries action, param, uid and skey in its URL.
    const std::vector<std::string> requests = server.requestsFor("/api");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("action=ChatSendSound&param=%7B%7D&uid=0&skey="), std::string::npos);
}

// Only an object is an answer; anything else, however deep, is refused without an exception.
TEST_F(GameHttpClientTest, AnswersAreObjectsAndAnythingElseIsRefused)
{
    Json::Value answer;
    ASSERT_TRUE(GameHttpClient::parseAnswer(R"({"ret": 0, "data": {"room_ticket": 3}})", answer));
    EXPECT_EQ(answer["data"]["room_ticket"].asInt(), 3);
    // The refused texts cover an empty body, HTML, valid JSON that is not an object, a cut-off
    // object and two deeply nested texts. The last one is well-formed with an object at the top,
    // so its 1001 nested arrays are the only ground for refusing it.
    const std::string refused[] = {
        "",
        "<html>502 Bad Gateway</html>",
        "[1, 2, 3]",
        "\"text\"",
        R"({"ret": 0, "data": )",
        std::string(5000, '['),
        "{\"a\":" + std::string(1001, '[') + std::string(1001, ']') + "}",
    };
    for (const std::string& body : refused) {
        // Only the first 40 characters go into the trace, which keeps a failure message from
        // printing thousands of brackets.
        SCOPED_TRACE(body.substr(0, 40));
        // Each round starts from an empty object. Otherwise the null left by the previous round
        // would satisfy the last check even if parseAnswer had not touched the value.
        answer = Json::objectValue;
        EXPECT_FALSE(GameHttpClient::parseAnswer(body, answer));
        EXPECT_TRUE(answer.isNull());
    }
}

TEST_F(GameHttpClientTest, FailedRequestReachesTheCallbackWithAnErrorThatIsNotJson)
{
    // The request goes to port 1 of the local machine, where no server is expected to listen, so
    // it ends in a connection error and not in an HTTP status.
    GameConfig::getInstance()->overrideHttpHost("http://127.0.0.1:1/api");
    // succeeded starts as true, so the later false must have come from the callback.
    bool answered = false, succeeded = true;
    std::string error;
    GameHttpClient::requestByGet("GoodsList", "{}",
                                 [&](engine::HttpClient*, engine::HttpResponse* pResponse) {
                                     answered = true;
                                     succeeded = pResponse->isSucceed();
                                     error = pResponse->getErrorBuffer();
                                 });
    ASSERT_TRUE(stepUntil([&] { return answered; }));
    EXPECT_FALSE(succeeded);
    Json::Value parsed;
    // Error text that happens to parse as a plain JSON value would still pass. Only an object
    // counts as an answer, so only an object would let a caller mistake the error for one.
    EXPECT_FALSE(Json::Reader().parse(error, parsed) && parsed.isObject());
}

} // namespace
