/*
 * Runs the WeChat login, token refresh and screenshot sharing against a local https server and the
 * desktop adapter's simulated WeChat. Canned answers on the server stand for the OAuth web API,
 * and the list of requests it received shows which route a login took: code exchange, reuse of the
 * stored token, or refresh. WxSocial is a singleton, so the fixture points it at the test's own
 * server and certificate before each test. Logging goes to files from the start, which lets the
 * last test search them for secrets.
 */
#include "WxSocial.h"

#include "Http/GameHttpClient.h"
#include "LocalWebServer.h"
#include "Platform/DesktopAdapter_Impl.h"
#include "ProcessTempDir.h"
#include "StepUntil.h"
#include "TestCertificate.h"
#include "Utility/LogUtility.h"

#include "engine/net/HttpClient.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"

#include "tessaly/BuildSettings.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// A successful login must store all of these and a failed token or user info answer must remove
// them all. A key added to WxSocial belongs here too, or neither check covers it.
const char* const kSevenKeys[] = {WxSocial::KEY_OPEN_ID,
                                  WxSocial::KEY_ACCESS_TOKEN,
                                  WxSocial::KEY_REFRESH_TOKEN,
                                  WxSocial::KEY_SCOPE,
                                  WxSocial::KEY_EXPIRES_IN,
                                  WxSocial::KEY_TOKEN_ACCESS_TIME,
                                  WxSocial::KEY_REFRESH_TOKEN_ACCESS_TIME};

// Token values no log line may ever show.
const char* const kSecrets[] = {"AT-FIRST-SECRET", "RT-FIRST-SECRET", "AT-SECOND-SECRET",
                                "RT-SECOND-SECRET"};

// File names are appended to this directly, so the path has to end in a slash.
const std::string& logDirectory() { return ProcessTempDir::path("tessaly-wx"); }

// Every line of this process goes to log files the test can read; set before the first line.
void logToFiles()
{
    LogUtility::setSettingsSource([] {
        LogUtility::FileSettings settings;
        settings.m_bOpenLog = true;
        return settings;
    });
    LogUtility::setDirectorySource([] { return logDirectory(); });
}

// A log file that cannot be opened adds nothing, so an empty result does not mean clean logs. A
// test that looks for missing text must first find a line it knows was written.
std::string allLogs()
{
    std::string text;
    for (const char* name : {"Message.log", "Debug.log", "Error.log"}) {
        std::ifstream in(logDirectory() + name);
        std::stringstream lines;
        lines << in.rdbuf();
        text += lines.str();
    }
    return text;
}

// Serves for both the code exchange and the refresh, as the two answers have the same members. The
// lifetime of 7200 seconds is the one the expiry test counts against.
std::string tokenAnswer(const char* access, const char* refresh)
{
    return std::string(R"({"access_token":")") + access +
        R"(","expires_in":7200,"refresh_token":")" + refresh +
        R"(","openid":"OPENID-1","scope":"snsapi_userinfo"})";
}

// For example nested(2) gives "[[]]". The text is well-formed JSON at any depth, so a refusal can
// come from the depth alone.
std::string nested(std::size_t nDepth)
{
    return std::string(nDepth, '[') + std::string(nDepth, ']');
}

// Holds a copy of the login info, so a test can read it after the callback has returned.
struct LoginResult {
    bool called = false;
    bool ok = false;
    WxLoginInfo info;
};

class WxSocialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logToFiles();
        ASSERT_TRUE(m_certificate.isValid());
        ASSERT_TRUE(m_server.isRunning());
        // The exchange hands out the first pair of tokens and the refresh the second, so the token
        // in a later request tells which of the two it came from.
        m_server.setReply("/sns/oauth2/access_token", {200, tokenAnswer(kSecrets[0], kSecrets[1])});
        m_server.setReply("/sns/oauth2/refresh_token",
                          {200, tokenAnswer(kSecrets[2], kSecrets[3])});
        m_server.setReply("/sns/userinfo",
                          {200,
                           R"({"openid":"OPENID-1","nickname":"\u73a9\u5bb6 7",)"
                           R"("sex":1,"headimgurl":"http://h/head.png","unionid":"UNION-1"})"});
        WxSocial::getInstance()->setCaFile(m_certificate.getCertFile());
        WxSocial::getInstance()->setApiHost(m_server.hostAndPort());
        // With the simulation on, the adapter answers the authorisation itself, so login() needs
        // no player.
        m_adapter.setWeChatSimulation(true);
        SetPlatformAdapter(&m_adapter);
    }
    void TearDown() override
    {
        // The adapter is a member of the fixture, so the global pointer to it must be gone before
        // the members are destroyed.
        SetPlatformAdapter(nullptr);
        WxSocial::getInstance()->setCaFile("");
    }

    LoginResult login()
    {
        LoginResult result;
        WxSocial::getInstance()->doWxLogin([&result](bool ok, const WxLoginInfo* info) {
            result.called = true;
            result.ok = ok;
            if (info != nullptr) result.info = *info;
        });
        // The callback comes on the main thread, so frames have to be stepped here for it to
        // arrive. The wait also keeps result alive for the lambda, which holds it by reference.
        EXPECT_TRUE(stepUntil([&] { return result.called; }));
        return result;
    }

    // A missing key reads as 0, which fails both the lifetime check and the time check of the
    // first login.
    static int stored(const char* key)
    {
        return engine::UserDefault::getInstance()->getIntegerForKey(key, 0);
    }
    static bool anyKeyStored()
    {
        // Asks whether the key exists, not what it holds: a key left behind with an empty value
        // still counts as stored.
        for (const char* key : kSevenKeys)
            if (engine::UserDefault::getInstance()->hasKey(key)) return true;
        return false;
    }

    // The order matters: the certificate is written into the environment's folder and the server
    // keeps a pointer to the certificate, so each must outlive the one declared after it.
    engine::EngineTestEnv m_env;
    TestCertificate m_certificate{m_env.writableDir()};
    LocalWebServer m_server{&m_certificate};
    DesktopAdapter_Impl m_adapter;
};

TEST_F(WxSocialTest, FirstLoginAuthorisesExchangesTheCodeAndKeepsTheTokens)
{
    // Taken before the login, so a time stored during it can be equal or later but not earlier.
    const int before = static_cast<int>(std::time(nullptr));
    const LoginResult result = login();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.info.unionid, "UNION-1");
    EXPECT_EQ(result.info.nickname, "\xE7\x8E\xA9\xE5\xAE\xB6 7");
    EXPECT_EQ(result.info.headimgurl, "http://h/head.png");
    EXPECT_EQ(result.info.sex, 1);
    EXPECT_EQ(result.info.accessToken, kSecrets[0]) << "the token of the code exchange";

    const std::vector<std::string> requests = m_server.requests();
    // Two requests and in this order: the code is exchanged for a token, then that token fetches
    // the user info.
    ASSERT_EQ(requests.size(), 2u);
    // The simulated authorisation code is "desktop-" followed by the adapter's device id, which
    // makes the whole query predictable.
    EXPECT_EQ(requests[0],
              std::string("/sns/oauth2/access_token?appid=") + tessaly::kWeChatAppId +
                  "&secret=" + tessaly::kWeChatAppSecret + "&code=desktop-" +
                  m_adapter.GetPhoneUUID() + "&grant_type=authorization_code");
    EXPECT_EQ(requests[1],
              std::string("/sns/userinfo?access_token=") + kSecrets[0] + "&openid=OPENID-1");

    for (const char* key : kSevenKeys)
        EXPECT_TRUE(engine::UserDefault::getInstance()->hasKey(key)) << key;
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(WxSocial::KEY_ACCESS_TOKEN),
              kSecrets[0]);
    EXPECT_EQ(stored(WxSocial::KEY_EXPIRES_IN), 7200);
    EXPECT_GE(stored(WxSocial::KEY_TOKEN_ACCESS_TIME), before);
    // Both tokens came in one answer, so their times must match exactly, even if the clock ticks
    // during the login.
    EXPECT_EQ(stored(WxSocial::KEY_TOKEN_ACCESS_TIME),
              stored(WxSocial::KEY_REFRESH_TOKEN_ACCESS_TIME));
}

TEST_F(WxSocialTest, TokenWithinItsLifetimeIsReusedAndAnOlderOneRefreshed)
{
    ASSERT_TRUE(login().ok);
    // The second login finds a fresh token and goes straight to the user info: still one exchange,
    // but two user info requests and no refresh.
    ASSERT_TRUE(login().ok);
    EXPECT_EQ(m_server.requestsFor("/sns/oauth2/access_token").size(), 1u);
    EXPECT_EQ(m_server.requestsFor("/sns/userinfo").size(), 2u);
    EXPECT_TRUE(m_server.requestsFor("/sns/oauth2/refresh_token").empty());

    // Ages the access token to 7201 seconds, one more than its lifetime of 7200. The refresh
    // token's own time is left alone, so that one still counts as recent.
    const int now = static_cast<int>(std::time(nullptr));
    engine::UserDefault::getInstance()->setIntegerForKey(WxSocial::KEY_TOKEN_ACCESS_TIME,
                                                         now - 7201);
    ASSERT_TRUE(login().ok);
    const std::vector<std::string> refresh = m_server.requestsFor("/sns/oauth2/refresh_token");
    ASSERT_EQ(refresh.size(), 1u);
    // The refresh sends the refresh token of the first exchange and, unlike the exchange, no app
    // secret.
    EXPECT_EQ(refresh[0],
              std::string("/sns/oauth2/refresh_token?appid=") + tessaly::kWeChatAppId +
                  "&grant_type=refresh_token&refresh_token=" + kSecrets[1]);
    // The user info must be asked for with the new access token; the stored one has expired.
    EXPECT_EQ(m_server.requests().back(),
              std::string("/sns/userinfo?access_token=") + kSecrets[2] + "&openid=OPENID-1");
    // The refresh answer also brings a new refresh token, which has to replace the old one in the
    // store.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(WxSocial::KEY_REFRESH_TOKEN),
              kSecrets[3]);
}

TEST_F(WxSocialTest, AnyFailedTokenOrUserInfoAnswerClearsTheSevenKeys)
{
    const struct {
        const char* name;
        const char* path;
        LocalWebServer::Reply reply;
        // Picks the route of the second login: true makes it refresh first, false leaves the token
        // fresh so that it goes directly to the user info.
        bool expired;
    } cases[] = {
        {"refresh errcode",
         "/sns/oauth2/refresh_token",
         {200, R"({"errcode":40030,"errmsg":"invalid refresh_token"})"},
         true},
        {"refresh not JSON", "/sns/oauth2/refresh_token", {200, "<html>"}, true},
        {"user info errcode", "/sns/userinfo", {200, R"({"errcode":40001})"}, false},
        {"user info HTTP error", "/sns/userinfo", {500, "oops"}, false},
        // Deep enough to make the parser throw, which would end the process.
        {"refresh nested 1001 deep", "/sns/oauth2/refresh_token", {200, nested(1001)}, true},
        {"user info nested 1001 deep", "/sns/userinfo", {200, nested(1001)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both good answers are put back, because the previous case replaced one of them.
        m_server.setReply("/sns/oauth2/refresh_token",
                          {200, tokenAnswer(kSecrets[2], kSecrets[3])});
        m_server.setReply("/sns/userinfo",
                          {200, R"({"unionid":"UNION-1","nickname":"n","headimgurl":"","sex":2})"});
        // A good login first, so that the seven keys exist and their absence afterwards means they
        // were cleared.
        ASSERT_TRUE(login().ok);
        // A token time of 1 is one second into 1970, far beyond any lifetime of 7200 seconds.
        if (c.expired)
            engine::UserDefault::getInstance()->setIntegerForKey(WxSocial::KEY_TOKEN_ACCESS_TIME,
                                                                 1);
        m_server.setReply(c.path, c.reply);
        const LoginResult result = login();
        EXPECT_TRUE(result.called);
        // The server would still answer a code exchange correctly, so this also shows that a
        // failed refresh ends the login instead of starting a new authorisation.
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(anyKeyStored());
    }
}

TEST_F(WxSocialTest, RefusedAuthorisationFailsAndLeavesTheStoredStateAlone)
{
    // With the simulation off the adapter does not answer by itself, and the test can play the
    // refusal below.
    m_adapter.setWeChatSimulation(false);
    // A marker in one of the seven keys: clearing the login would remove it. No access token is
    // stored, so the login has to ask for authorisation.
    engine::UserDefault::getInstance()->setStringForKey(WxSocial::KEY_SCOPE, "kept");
    LoginResult result;
    WxSocial::getInstance()->doWxLogin([&result](bool ok, const WxLoginInfo* info) {
        result.called = true;
        // Folds both arguments into one flag: it stays false only for the promised pair of false
        // and null.
        result.ok = ok || info != nullptr;
    });
    // The name has to match the one the login waits under.
    m_adapter.OnCallbackNecessary("WxAuthLogin", -2, "user cancelled");
    ASSERT_TRUE(stepUntil([&] { return result.called; }));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(WxSocial::KEY_SCOPE), "kept");
    // Without a code there is nothing to exchange, so the web API must not be contacted.
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(WxSocialTest, PeerWithoutATrustedCertificateIsRefused)
{
    // An empty path means the system's store, which does not know the certificate made for this
    // test.
    WxSocial::getInstance()->setCaFile("");
    const LoginResult result = login();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(m_server.requests().empty()) << "no request may reach an unverified peer";
}

TEST_F(WxSocialTest, ItsCaFileIsTrustedForItsOwnRequestsOnly)
{
    // Proves that the server and its certificate work for WxSocial, so the failure below can be
    // due to the other request's trust settings alone.
    ASSERT_TRUE(login().ok);
    bool bDone = false;
    // Starts as true, so the expectation below holds only if the response itself reports the
    // failure.
    bool bSucceed = true;
    engine::HttpRequest request;
    request.setUrl(m_server.url("/sns/userinfo"));
    request.setResponseCallback([&](engine::HttpClient*, engine::HttpResponse* pResponse) {
        bDone = true;
        bSucceed = pResponse->isSucceed();
    });
    // The login has already left requests on the server, so the check is that their number does
    // not grow.
    const std::size_t nRequestsBefore = m_server.requests().size();
    engine::HttpClient::getInstance()->sendImmediate(request);
    ASSERT_TRUE(stepUntil([&] { return bDone; }));
    EXPECT_FALSE(bSucceed) << "another request must still verify against the system's store";
    EXPECT_EQ(m_server.requests().size(), nRequestsBefore);
}

TEST_F(WxSocialTest, ScreenshotIsSharedOnlyWhenTheCaptureSucceeded)
{
    std::vector<int> codes;
    auto record = [&codes](int code, const char*) { codes.push_back(code); };
    // Nothing draws yet: the capture fails, a message box tells the player, nobody is called back.
    WxSocial::getInstance()->shareCaptureScreen("http://h/d", "title", "desc", record);
    // A few frames give an unwanted callback the chance to arrive before its absence is checked.
    engine::EngineTestEnv::step(5);
    EXPECT_TRUE(codes.empty());

    // A window with a running scene gives the capture a picture to read.
    std::unique_ptr<engine::Window> pWindow = engine::Window::create("Tessaly", 320, 180, true);
    ASSERT_NE(pWindow, nullptr);
    pWindow->attachToDirector();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    WxSocial::getInstance()->shareCaptureScreen("http://h/d", "title", "desc", record);
    ASSERT_TRUE(stepUntil([&] { return !codes.empty(); }));
    // Exactly one call, with the success code 0: the failed first attempt must not report late.
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(m_env.writableDir() + "_share.png"));
}

TEST_F(WxSocialTest, TokensTheAppSecretAndTheApiKeyNeverReachTheLogFiles)
{
    ASSERT_TRUE(login().ok);
    // Expires the token so that the second login refreshes. That way all four token values pass
    // through the client before the logs are searched.
    engine::UserDefault::getInstance()->setIntegerForKey(WxSocial::KEY_TOKEN_ACCESS_TIME, 1);
    ASSERT_TRUE(login().ok);
    // API requests carry the stored key in their URL, so this value would show up if the URL were
    // logged as it is.
    engine::UserDefault::getInstance()->setStringForKey("skey", "SKEY-SECRET");
    GameHttpClient::requestByGet("GoodsList", "{}",
                                 [](engine::HttpClient*, engine::HttpResponse*) {});
    // The device id travels in the request's parameters, another way for a private value to reach
    // the log line.
    GameHttpClient::requestByGet("VisitLogin", R"({"udid": "DEVICE-ID-SECRET"})",
                                 [](engine::HttpClient*, engine::HttpResponse*) {});

    const std::string logs = allLogs();
    // Both markers must be found first: on empty logs all the searches for secrets below would
    // pass without proving anything.
    EXPECT_NE(logs.find("onWxRefreshTokenHttpResponse response: "), std::string::npos)
        << "the logs were not written";
    EXPECT_NE(logs.find("New Http Request: "), std::string::npos);
    for (const char* secret : kSecrets) EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
    EXPECT_EQ(logs.find(tessaly::kWeChatAppSecret), std::string::npos);
    for (const char* pId : {"SKEY-SECRET", "DEVICE-ID-SECRET", "UNION-1", "OPENID-1"})
        EXPECT_EQ(logs.find(pId), std::string::npos) << pId;
    // The files and their folder are the owner's only.
    const struct {
        std::string strPath;
        unsigned nMode;
    } modes[] = {{logDirectory(), 0700},
                 {logDirectory() + "Message.log", 0600},
                 {logDirectory() + "Error.log", 0600}};
    for (const auto& c : modes) {
        struct stat info {};
        ASSERT_EQ(::stat(c.strPath.c_str(), &info), 0) << c.strPath;
        // The mask drops the file type bits and leaves the permissions. 0700 lets the owner alone
        // enter the folder, and 0600 lets the owner alone read and write the files.
        EXPECT_EQ(info.st_mode & 0777, c.nMode) << c.strPath;
    }
}

} // namespace
