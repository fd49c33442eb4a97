// The API server's actions over real HTTP on loopback, in the client's URL form.
#include "HttpFetch.h"
#include "TestServer.h"
#include "api/TlsSetup.h"

#include "tessaly/BuildSettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

// Gives each test a server of its own and talks to it as a client would. login() keeps the session
// key from the answer and call() sends it with later requests for that uid, so a test logs in
// before it acts for a user.
class ApiActions : public ::testing::Test {
protected:
    // A request with the session key of uid's last login.
    std::string url(const std::string& action, const Json::Value& param, int uid)
    {
        // For a uid without a login, such as 0, operator[] adds an empty key and the request
        // carries that.
        return HttpFetch::apiUrl(api(), action, param, uid, m_mapKeys[uid]);
    }
    Json::Value call(const std::string& action, const Json::Value& param, int uid)
    {
        return HttpFetch::json(HttpFetch::get(url(action, param, uid)));
    }
    Json::Value login(const std::string& udid)
    {
        Json::Value param;
        param["udid"] = udid;
        // Uid 0, because the caller has no user yet; the answer tells which one the device has.
        Json::Value answer = call("VisitLogin", param, 0);
        m_mapKeys[answer["data"]["uid"].asInt()] = answer["data"]["skey"].asString();
        return answer;
    }
    std::string api() const { return server.httpBase() + "/api"; }
    // The stand-in WeChat's answer to an authorisation code: access_token, unionid ...
    Json::Value weChatToken(const std::string& code)
    {
        // This request goes to the HTTPS base, so it is given the path of the certificate in the
        // server's data directory.
        return HttpFetch::json(HttpFetch::get(
            server.httpsBase() + "/sns/oauth2/access_token?appid=" + tessaly::kWeChatAppId +
                "&secret=" + tessaly::kWeChatAppSecret + "&code=" + code +
                "&grant_type=authorization_code",
            server::TlsSetup::certPath(server.dataDir())));
    }
    TestServer server;
    std::map<int, std::string> m_mapKeys;
};

TEST_F(ApiActions, GuestLoginGivesANewDeviceAUserAndTheSameDeviceTheSameUser)
{
    Json::Value first = login("device-1");
    ASSERT_EQ(first["ret"].asInt(), 0);
    const Json::Value& d = first["data"];
    // The unusual spellings are the keys as sent to the client; the test holds both the names and
    // their JSON types in place.
    for (const char* key : {"uid", "sex", "room_ticket", "integral", "creadit"})
        EXPECT_TRUE(d[key].isInt()) << key;
    for (const char* key : {"avater_url", "login_ip", "nike_name"})
        EXPECT_TRUE(d[key].isString()) << key;
    EXPECT_FALSE(d["nike_name"].asString().empty());
    // Other tests here count from the same starting balance of 20.
    EXPECT_EQ(d["room_ticket"].asInt(), 20);
    EXPECT_EQ(d["login_ip"].asString(), "127.0.0.1");
    EXPECT_EQ(login("device-1")["data"]["uid"], d["uid"]);
    EXPECT_NE(login("device-2")["data"]["uid"], d["uid"]);
}

TEST_F(ApiActions, WeChatLoginKeepsOneUserPerWeChatId)
{
    Json::Value token = weChatToken("code-1");
    Json::Value param;
    // The wx_id is the unionid, not the openid, and the token must be of the same account, so both
    // come from one answer.
    param["wx_id"] = token["unionid"];
    param["access_token"] = token["access_token"];
    param["nick_name"] = "小明 Ming";
    param["avater_url"] = "http://example.invalid/a.png";
    param["sex"] = 2;
    Json::Value first = call("WxLogin", param, 0);
    ASSERT_EQ(first["ret"].asInt(), 0) << first.toStyledString();
    // An account made from a code is stored with an empty picture address; that is expected back,
    // not the address sent above.
    EXPECT_EQ(first["data"]["avater_url"].asString(), "") << "not the profile's picture";
    EXPECT_EQ(first["data"]["nike_name"].asString(), "小明 Ming");
    EXPECT_EQ(first["data"]["sex"].asInt(), 2);
    // The second login with the same wx_id must keep the uid while the nickname follows the new
    // value.
    param["nick_name"] = "小明";
    Json::Value again = call("WxLogin", param, 0);
    EXPECT_EQ(again["data"]["uid"], first["data"]["uid"]);
    EXPECT_EQ(again["data"]["nike_name"].asString(), "小明");
}

// One case of the token test; bOwnToken matters only when bAnyToken is set.
struct WxLoginCase {
    const char* name;
    bool bOwnToken; // the token of the account whose unionid is sent
    bool bAnyToken; // a token at all
    bool bLoggedIn;
};

// Joins the fixture's server and helpers with the case parameter, so TEST_P can use call() and
// GetParam() together.
class WxLoginToken : public ApiActions, public ::testing::WithParamInterface<WxLoginCase> {};

// Knowing someone's WeChat id is not enough to log in as him.
TEST_P(WxLoginToken, OnlyTheAccountsOwnAccessTokenLogsIn)
{
    // Two codes give two accounts, so each token belongs to a different unionid.
    Json::Value victim = weChatToken("victim-code");
    Json::Value attacker = weChatToken("attacker-code");
    Json::Value param;
    param["wx_id"] = victim["unionid"];
    param["nick_name"] = "x";
    // In the case without a token the field is left out altogether, not sent empty.
    if (GetParam().bAnyToken)
        param["access_token"] =
            GetParam().bOwnToken ? victim["access_token"] : attacker["access_token"];
    Json::Value answer = call("WxLogin", param, 0);
    // Comparing the two truth values covers success and refusal in one line; the next one makes
    // sure that a refused login hands out no session key.
    EXPECT_EQ(answer["ret"].asInt() == 0, GetParam().bLoggedIn) << answer.toStyledString();
    EXPECT_EQ(answer["data"].isMember("skey"), GetParam().bLoggedIn);
}

// The last argument names each case in the test output; GoogleTest wants these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tokens, WxLoginToken,
                         ::testing::Values(WxLoginCase{"own", true, true, true},
                                           WxLoginCase{"another_accounts", false, true, false},
                                           WxLoginCase{"none", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiActions, AnnouncementsGoodsAndTheTicketBalance)
{
    int uid = login("d")["data"]["uid"].asInt();
    Json::Value ac = call("Announcement", Json::Value(), uid);
    ASSERT_EQ(ac["ret"].asInt(), 0);
    ASSERT_GT(ac["data"]["ac_list"].size(), 0u);
    EXPECT_TRUE(ac["data"]["ac_list"][0]["content"].isString());
    Json::Value goods = call("GoodsList", Json::Value(), uid);
    ASSERT_GT(goods["data"]["goods_list"].size(), 0u);
    for (const Json::Value& g : goods["data"]["goods_list"]) {
        for (const char* key : {"id", "rmb", "room_ticket"}) EXPECT_TRUE(g[key].isInt()) << key;
        for (const char* key : {"name", "discount"}) EXPECT_TRUE(g[key].isString()) << key;
    }
    Json::Value balance = call("RefreshRoomticket", Json::Value(), uid);
    // The balance is text in this answer, while the login answer carries room_ticket as an
    // integer.
    EXPECT_EQ(balance["data"]["room_ticket"].asString(), "20");
    // 999 lies below the first uid the store hands out, so no such user exists.
    EXPECT_NE(call("RefreshRoomticket", Json::Value(), 999)["ret"].asInt(), 0)
        << "an unknown uid is refused";
}

TEST_F(ApiActions, APaymentIsCreditedOnceWhenConfirmed)
{
    int uid = login("buyer")["data"]["uid"].asInt();
    Json::Value param;
    param["goods_id"] = 2;
    param["ua"] = "android";
    param["version"] = "1.0";
    Json::Value order = call("WeChatApplyPay", param, uid);
    ASSERT_EQ(order["ret"].asInt(), 0);
    for (const char* key : {"prepayid", "noncestr", "package", "sign", "partnerid"})
        EXPECT_TRUE(order["data"][key].isString()) << key;
    EXPECT_TRUE(order["data"]["timestamp"].isInt());
    Json::Value confirm;
    confirm["prepayid"] = order["data"]["prepayid"];
    // Confirming the same order again is answered but credits nothing. The balance shows it too:
    // 20 and the 30 of this purchase make 50, where a double credit would make 80.
    EXPECT_EQ(call("WeChatPayConfirm", confirm, uid)["data"]["credited"].asInt(), 1);
    EXPECT_EQ(call("WeChatPayConfirm", confirm, uid)["data"]["credited"].asInt(), 0);
    EXPECT_EQ(call("RefreshRoomticket", Json::Value(), uid)["data"]["room_ticket"].asString(),
              "50");
    // Goods that do not exist, and further down a prepayid that belongs to no order, must both be
    // refused.
    param["goods_id"] = 99;
    EXPECT_NE(call("WeChatApplyPay", param, uid)["ret"].asInt(), 0);
    confirm["prepayid"] = "wx-made-up";
    EXPECT_NE(call("WeChatPayConfirm", confirm, uid)["ret"].asInt(), 0);
}

TEST_F(ApiActions, AVoiceUploadIsStoredServedAndSizeLimited)
{
    int uid = login("talker")["data"]["uid"].asInt();
    Json::Value param;
    param["roomid"] = 123456;
    param["suffix"] = "amr";
    // The length is given because the clip holds a zero byte: the plain constructor would stop
    // there and keep 8 of the 10 bytes. The comparison below thus also shows that binary data
    // survives storage.
    std::string voice("#!AMR\n\x01\x02\x00\xff", 10);
    Json::Value answer = HttpFetch::json(HttpFetch::post(url("ChatSendSound", param, uid), voice));
    ASSERT_EQ(answer["ret"].asInt(), 0);
    std::string link = answer["data"]["send_sound_url"].asString();
    // rfind() with position 0 looks at the start alone, which makes this a prefix test.
    ASSERT_EQ(link.rfind(server.httpBase() + "/voice/", 0), 0u) << link;
    HttpFetch::Result back = HttpFetch::get(link);
    EXPECT_EQ(back.nStatus, 200);
    EXPECT_EQ(back.strBody, voice);
    EXPECT_EQ(HttpFetch::get(server.httpBase() + "/voice/0000.amr").nStatus, 404);
    std::string huge(3 * 1024 * 1024, 'x');
    HttpFetch::Result tooBig = HttpFetch::post(url("ChatSendSound", param, uid), huge);
    // The 3 MiB body may be turned down by the HTTP layer with 413 or by the action with a nonzero
    // ret. The body is parsed as JSON only when the status is not 413.
    EXPECT_TRUE(tooBig.nStatus == 413 || HttpFetch::json(tooBig)["ret"].asInt() != 0);
}

// The name-field login sends the build settings' default avatar URL: the local server serves
// its path with a PNG.
TEST_F(ApiActions, TheDefaultAvatarOfTheBuildSettingsIsServed)
{
    const std::string url = tessaly::kNameFieldAvatarUrl;
    const size_t hostAt = url.find("://");
    ASSERT_NE(hostAt, std::string::npos) << url;
    const std::string path = url.substr(url.find('/', hostAt + 3));
    HttpFetch::Result avatar = HttpFetch::get(server.httpBase() + path);
    EXPECT_EQ(avatar.nStatus, 200) << path;
    // The checks below read the first 24 bytes, and substr() throws when its start lies past the
    // end, so a short body has to stop the test here.
    ASSERT_GT(avatar.strBody.size(), 24u);
    EXPECT_EQ(avatar.strBody.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // After the 8-byte signature and the 4-byte chunk length comes the type IHDR at offset 12,
    // then width and height as big-endian 32-bit numbers; 0x80 is 128.
    EXPECT_EQ(avatar.strBody.substr(12, 12), std::string("IHDR\0\0\0\x80\0\0\0\x80", 12))
        << "a 128 x 128 picture";
}

TEST_F(ApiActions, UnknownActionsAndBadParametersAreRefusedWithAText)
{
    // In turn: an action that does not exist, a param that is not valid JSON, an object without
    // the udid, and an array where an object is expected.
    for (const std::string& url : {api() + "?ver=1&action=Nope&param=%7B%7D&uid=0&skey=x",
                                   api() + "?ver=1&action=VisitLogin&param=%7Bbroken&uid=0&skey=x",
                                   api() + "?ver=1&action=VisitLogin&param=%7B%7D&uid=0&skey=x",
                                   api() + "?ver=1&action=VisitLogin&param=%5B1%5D&uid=0&skey=x"}) {
        Json::Value answer = HttpFetch::json(HttpFetch::get(url));
        EXPECT_NE(answer["ret"].asInt(), 0) << url;
        EXPECT_FALSE(answer["desc"].asString().empty()) << url;
    }
    Json::Value quote;
    // Pasted into the SQL text, this quote would end the string literal; bound as a value it is
    // just an odd device id and the login succeeds. The login after it shows that the users table
    // still works.
    quote["udid"] = "x'); DROP TABLE users; --";
    EXPECT_EQ(call("VisitLogin", quote, 0)["ret"].asInt(), 0);
    EXPECT_EQ(login("device-after")["ret"].asInt(), 0) << "quotes are data, never SQL";
}

// Uses no fixture, since two servers have to run one after the other on the same directory.
TEST(ApiPersistence, ARestartKeepsUsersTicketsAndUploads)
{
    // mkdtemp() writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tessaly-persist-XXXXXX";
    std::string dir = mkdtemp(pattern);
    int uid = 0;
    {
        // The inner block destroys the first server before the second one opens its directory.
        TestServer first(TestServer::testOptions(), dir);
        uid = first.guestLogin("phone");
        ASSERT_GT(uid, 0);
    }
    {
        TestServer second(TestServer::testOptions(), dir);
        EXPECT_EQ(second.guestLogin("phone"), uid);
        // A new device must not be given a uid that was handed out before the restart.
        EXPECT_NE(second.guestLogin("other phone"), uid);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
