// The HTTPS side: the generated certificate works as the client's CA file, and the WeChat
// OAuth stand-in answers the desktop simulation's code, refresh and user-info requests.
#include "HttpFetch.h"
#include "TestServer.h"
#include "api/TlsSetup.h"

#include <gtest/gtest.h>
#include <tessaly/BuildSettings.h>

namespace {

// Talks to the server over TLS with its own certificate file as the CA, then walks through the
// OAuth exchange: a code gives tokens, the access token gives the user info, and the refresh token
// gives a new answer for the same openid. The helper get passes the CA file with each request,
// while the certificate test calls HttpFetch directly so that it can leave it out. Errors are told
// by an errcode member in the JSON, which successful answers must not have.
class WeChatStandIn : public ::testing::Test {
protected:
    Json::Value get(const std::string& pathAndQuery)
    {
        return HttpFetch::json(HttpFetch::get(server.httpsBase() + pathAndQuery, ca()));
    }
    std::string ca() const { return server::TlsSetup::certPath(server.dataDir()); }
    std::string codeQuery(const std::string& code,
                          const std::string& secret = tessaly::kWeChatAppSecret)
    {
        // Starting from a std::string makes the following + join text; two character pointers
        // could not be added.
        return std::string("/sns/oauth2/access_token?appid=") + tessaly::kWeChatAppId +
            "&secret=" + secret + "&code=" + code + "&grant_type=authorization_code";
    }
    TestServer server;
};

TEST_F(WeChatStandIn, TheCertificateIsTrustedOnlyThroughTheCaFile)
{
    // The first request differs from the second only in the missing CA file, so its failure can be
    // put down to the certificate check.
    HttpFetch::Result without = HttpFetch::get(server.httpsBase() + "/api?action=Announcement");
    EXPECT_FALSE(without.bOk);
    HttpFetch::Result with = HttpFetch::get(server.httpsBase() + "/api?action=Announcement", ca());
    ASSERT_TRUE(with.bOk) << with.strError;
    EXPECT_EQ(HttpFetch::json(with)["ret"].asInt(), 0);
    // The same port is reached by host name, so the certificate has to be valid for localhost as
    // well as for the host in httpsBase.
    HttpFetch::Result byName = HttpFetch::get(
        "https://localhost:" + server.httpsBase().substr(server.httpsBase().rfind(':') + 1) +
            "/api",
        ca());
    EXPECT_TRUE(byName.bOk) << byName.strError;
}

TEST_F(WeChatStandIn, CodeTokenUserInfoAndRefresh)
{
    Json::Value token = get(codeQuery("auth-code-1"));
    ASSERT_FALSE(token.isMember("errcode")) << token.toStyledString();
    for (const char* key : {"access_token", "refresh_token", "openid", "scope"})
        EXPECT_TRUE(token[key].isString()) << key;
    // Equals WeChatStore::kAccessLifetimeS, after which the store no longer accepts the token.
    EXPECT_EQ(token["expires_in"].asInt(), 7200);
    Json::Value info = get("/sns/userinfo?access_token=" + token["access_token"].asString() +
                           "&openid=" + token["openid"].asString());
    ASSERT_FALSE(info.isMember("errcode"));
    for (const char* key : {"unionid", "nickname", "headimgurl"})
        EXPECT_TRUE(info[key].isString()) << key;
    EXPECT_TRUE(info["sex"].isInt());
    // Exchanging the code again adds new tokens for the same account. The refresh below still uses
    // the token of the first exchange, which therefore must have stayed valid.
    EXPECT_EQ(get(codeQuery("auth-code-1"))["openid"], token["openid"]) << "one code, one account";
    Json::Value refreshed =
        get(std::string("/sns/oauth2/refresh_token?appid=") + tessaly::kWeChatAppId +
            "&grant_type=refresh_token&refresh_token=" + token["refresh_token"].asString());
    ASSERT_FALSE(refreshed.isMember("errcode"));
    EXPECT_EQ(refreshed["openid"], token["openid"]);
}

TEST_F(WeChatStandIn, WrongCredentialsAnswerWithAnErrcode)
{
    // Each request has one thing wrong: the secret, an empty code, an unknown refresh token, or an
    // unknown access token.
    std::vector<std::string> bad = {
        codeQuery("c", "ffffffffffffffffffffffffffffffff"),
        codeQuery(""),
        "/sns/oauth2/refresh_token?appid=" + std::string(tessaly::kWeChatAppId) +
            "&grant_type=refresh_token&refresh_token=nope",
        "/sns/userinfo?access_token=nope&openid=x",
    };
    for (const std::string& q : bad) EXPECT_TRUE(get(q).isMember("errcode")) << q;
    // This token is genuine, so the refusal has to come from comparing its account with the openid
    // in the request.
    Json::Value token = get(codeQuery("c2"));
    EXPECT_TRUE(get("/sns/userinfo?access_token=" + token["access_token"].asString() +
                    "&openid=someone-else")
                    .isMember("errcode"));
}

TEST_F(WeChatStandIn, TheStandInIsNotServedOverPlainHttp)
{
    // The query has the right app id and secret, so the 404 means that the path does not exist on
    // the plain HTTP side, not that the credentials were refused.
    EXPECT_EQ(HttpFetch::get(server.httpBase() + codeQuery("c")).nStatus, 404);
}

} // namespace
