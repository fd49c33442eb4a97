/*
 * Plays the login screen in stepped frames, from the loading bar to a guest or WeChat login and
 * the quit dialog. Each test launches the game, steps 142 frames so that the bar has made way for
 * the buttons, then taps or presses a key and reads back toasts, button states and dialogs. Where
 * an answer matters, a LocalWebServer plays the API or WeChat, and its reply has to be set before
 * the tap that asks for it. The WeChat tests also redirect the shared WxSocial instance, between
 * the launch and the tap.
 */
#include "FrontFixture.h"

#include "LocalWebServer.h"
#include "TestCertificate.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Front/GameLoginLayer.h"
#include "WxSocial.h"

#include "engine/base/JsonReader.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"

#include <cstdlib>

namespace {

// 网络错误，请检查你的网络设置！
const std::string kNetworkError = "\xE7\xBD\x91\xE7\xBB\x9C\xE9\x94\x99\xE8\xAF\xAF\xEF\xBC\x8C"
                                  "\xE8\xAF\xB7\xE6\xA3\x80\xE6\x9F\xA5\xE4\xBD\xA0\xE7\x9A\x84"
                                  "\xE7\xBD\x91\xE7\xBB\x9C\xE8\xAE\xBE\xE7\xBD\xAE\xEF\xBC\x81";

// 微信授权失败， 请重试！
const std::string kWeChatFailed = "\xE5\xBE\xAE\xE4\xBF\xA1\xE6\x8E\x88\xE6\x9D\x83\xE5\xA4"
                                  "\xB1\xE8\xB4\xA5\xEF\xBC\x8C \xE8\xAF\xB7\xE9\x87\x8D"
                                  "\xE8\xAF\x95\xEF\xBC\x81";

// The JSON of the "param" member of an API request line ("path?query").
Json::Value paramOf(const std::string& strRequest)
{
    // The 6 skips "param=" itself. Without that key the substring starts at the very end of the
    // request, which yields an empty text instead of an exception.
    const std::size_t nAt = strRequest.find("param=");
    std::string strEncoded =
        strRequest.substr(nAt == std::string::npos ? strRequest.size() : nAt + 6);
    // Cut at the separator before decoding, so an escaped ampersand (%26) inside the value does
    // not end it early. With no '&' left, find returns npos and the whole rest is kept.
    strEncoded = strEncoded.substr(0, strEncoded.find('&'));
    std::string strText;
    for (std::size_t i = 0; i < strEncoded.size(); ++i) {
        // Both hex digits must be there: "%41" has i + 2 = 2 < 3 and becomes 'A', while a cut-off
        // "%4" is copied as it stands. The extra step of 2 joins the loop's own increment to pass
        // all three characters.
        if (strEncoded[i] == '%' && i + 2 < strEncoded.size()) {
            strText +=
                static_cast<char>(std::strtol(strEncoded.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            // A plus sign stands for a space only in the raw text; an escaped one (%2B) went
            // through the branch above and stays a plus.
            strText += strEncoded[i] == '+' ? ' ' : strEncoded[i];
        }
    }
    Json::Value param;
    engine::parseJson(strText, param);
    return param;
}

} // namespace

// The helpers look the screen up anew on each call. Once the login screen has left the running
// scene both return null, so a test may only dereference button() while that screen is up.
class GameLoginLayerTest : public FrontFixture {
protected:
    GameLoginLayer* login() const { return screen<GameLoginLayer>(); }
    engine::ui::Button* button(const char* name) const
    {
        return widget<engine::ui::Button>(login(), name);
    }
};

TEST_F(GameLoginLayerTest, TheBarIsFullAtFrame142ThenOnlyTheGuestButtonShowsWithoutWeChat)
{
    launch();
    // One frame short of the end: after 141 frames the bar is still below 100 percent, and the
    // single step further down makes 142, which pins the exact frame of the change.
    engine::EngineTestEnv::step(141);
    auto* pBar = widget<engine::ui::LoadingBar>(login(), "Loading_bar");
    ASSERT_NE(pBar, nullptr);
    EXPECT_LT(pBar->getPercent(), 100.0f);
    EXPECT_FALSE(button("tourist_login_btn")->isVisible());

    engine::EngineTestEnv::step(1);
    // The hidden buttons are still found by name, so null here means that the bar and its
    // background have left the tree, not merely turned invisible.
    EXPECT_EQ(login()->findChild("Loading_bar"), nullptr);
    EXPECT_EQ(login()->findChild("loading_bar_bg"), nullptr);
    EXPECT_TRUE(button("tourist_login_btn")->isVisible());
    EXPECT_FALSE(button("weixin_login_btn")->isVisible());
    savePicture("LoginScreen.png");
}

TEST_F(GameLoginLayerTest, WithTheWeChatSimulationBothButtonsShow)
{
    launch(0, "", true);
    engine::EngineTestEnv::step(142);
    EXPECT_TRUE(button("tourist_login_btn")->isVisible());
    EXPECT_TRUE(button("weixin_login_btn")->isVisible());
    savePicture("LoginScreenWithWeChat.png");
}

// An API server that refuses or answers garbage: the player reads why, the overlay goes and
// both buttons take touches again (a second tap sends a second login).
TEST_F(GameLoginLayerTest, AFailedLoginSaysWhyAndLeavesBothButtonsWorking)
{
    struct Case {
        std::string body;
        std::string toast;
    };
    const Case cases[] = {
        {R"({"ret": 1, "desc": "\u8bbe\u5907\u5df2\u88ab\u7981\u7528", "data": {}})",
         "\xE8\xAE\xBE\xE5\xA4\x87\xE5\xB7\xB2\xE8\xA2\xAB\xE7\xA6\x81\xE7\x94\xA8"},
        {"<html>502 Bad Gateway</html>", kNetworkError},
        {R"([1, 2, 3])", kNetworkError},
        // Deeper than any parser should follow: refused like garbage, never a crash.
        {std::string(5000, '['), kNetworkError},
    };
    LocalWebServer api;
    ASSERT_TRUE(api.isRunning());
    launch(0, api.url("/api"), true);
    engine::EngineTestEnv::step(142);
    for (const Case& c : cases) {
        // Shortened because the last body is 5000 brackets long.
        SCOPED_TRACE(c.body.substr(0, 40));
        api.setReply("/api", {200, c.body});
        // The server's request list grows across the cases, so each case compares with its own
        // starting count: exactly one more request per tap.
        const std::size_t nBefore = api.requestsFor("/api").size();
        tap(button("tourist_login_btn"));
        // Logging in: the overlay is up and neither button reacts.
        EXPECT_FALSE(button("tourist_login_btn")->isTouchEnabled());
        EXPECT_FALSE(button("weixin_login_btn")->isTouchEnabled());
        // Comparing addresses picks out the first case, which works only because the loop binds c
        // by reference.
        if (&c == &cases[0]) savePicture("LoginOverlay.png");
        EXPECT_EQ(waitForToast(login()), c.toast);
        EXPECT_EQ(api.requestsFor("/api").size(), nBefore + 1);
        EXPECT_NE(api.requestsFor("/api").back().find("action=VisitLogin"), std::string::npos);
        EXPECT_TRUE(button("tourist_login_btn")->isTouchEnabled());
        EXPECT_TRUE(button("weixin_login_btn")->isTouchEnabled());
        EXPECT_EQ(screen<GameHallLayer>(), nullptr);
        // The toast runs out before the next case.
        engine::EngineTestEnv::stepSeconds(2.5);
    }
}

TEST_F(GameLoginLayerTest, TheBackKeyTwiceOpensOneQuitDialogAndConfirmingEndsTheGame)
{
    launch();
    engine::EngineTestEnv::step(142);
    pressKey(engine::KeyCode::KEY_BACK);
    engine::EngineTestEnv::step();
    pressKey(engine::KeyCode::KEY_BACK);
    engine::EngineTestEnv::stepSeconds(0.5);
    // The list also holds dialogs queued behind the open one, so a second dialog waiting its turn
    // would be counted here as well.
    std::vector<GameBaseDialogLayer*> vecDialogs = dialogsOn(login());
    ASSERT_EQ(vecDialogs.size(), 1u);

    tap(widget<engine::ui::Button>(vecDialogs.front(), "btn_cancel"));
    engine::EngineTestEnv::stepSeconds(0.5);
    EXPECT_TRUE(dialogsOn(login()).empty());
    EXPECT_TRUE(m_pApp->runFrame());

    // A cancelled dialog must not use up the back key: whatever kept the double press to one
    // dialog has to let a new one open now.
    pressKey(engine::KeyCode::KEY_BACK);
    engine::EngineTestEnv::stepSeconds(0.5);
    vecDialogs = dialogsOn(login());
    ASSERT_EQ(vecDialogs.size(), 1u);
    tap(widget<engine::ui::Button>(vecDialogs.front(), "Btn_confirm"));
    // The confirmed quit shows as runFrame() returning false; after the cancel above the same call
    // still returned true.
    EXPECT_FALSE(m_pApp->runFrame());
}

// WeChat that never gets through: after 5 s the player hears so and both buttons work again.
TEST_F(GameLoginLayerTest, AWeChatLoginThatGetsNoAnswerGivesUpAfterFiveSeconds)
{
    launch(0, "", true);
    WxSocial::getInstance()->setApiHost("127.0.0.1:1");
    engine::EngineTestEnv::step(142);
    tap(button("weixin_login_btn"));
    // The two waits bracket the limit: at 4.9 s there is no toast and the buttons are still
    // locked, at 5.1 s the failure is shown and they are free.
    engine::EngineTestEnv::stepSeconds(4.9);
    EXPECT_EQ(toastText(login()), "");
    EXPECT_FALSE(button("tourist_login_btn")->isTouchEnabled());
    engine::EngineTestEnv::stepSeconds(0.2);
    EXPECT_EQ(toastText(login()), kWeChatFailed);
    EXPECT_TRUE(button("tourist_login_btn")->isTouchEnabled());
    EXPECT_TRUE(button("weixin_login_btn")->isTouchEnabled());
    EXPECT_NE(screen<GameLoginLayer>(), nullptr);
}

// The login through WeChat carries the token of the code exchange, so the server can tell the
// WeChat account's owner from someone who only knows its id.
TEST_F(GameLoginLayerTest, AWeChatLoginSendsTheAccessTokenOfTheCodeExchangeWithTheProfile)
{
    // Declared before the server that is given its address: locals are destroyed in reverse order,
    // so the certificate outlives its user.
    TestCertificate certificate(engine::FileUtils::getInstance()->getWritablePath());
    LocalWebServer weChat(&certificate);
    LocalWebServer api;
    ASSERT_TRUE(weChat.isRunning() && api.isRunning());
    weChat.setReply("/sns/oauth2/access_token",
                    {200,
                     R"({"access_token":"AT-OF-THE-EXCHANGE","expires_in":7200,)"
                     R"("refresh_token":"RT-1","openid":"OPENID-1","scope":"s"})"});
    weChat.setReply("/sns/userinfo",
                    {200,
                     R"({"openid":"OPENID-1","nickname":"Ann","sex":2,)"
                     R"("headimgurl":"http://h/a.png","unionid":"UNION-1"})"});
    // A refusal is enough here, since only the request is examined and the hall is not needed.
    api.setReply("/api", {200, R"({"ret": 1, "desc": "refused here"})"});
    launch(0, api.url("/api"), true);
    WxSocial::getInstance()->setApiHost(weChat.hostAndPort());
    WxSocial::getInstance()->setCaFile(certificate.getCertFile());
    engine::EngineTestEnv::step(142);
    tap(button("weixin_login_btn"));
    ASSERT_TRUE(stepUntil([&] { return !api.requestsFor("/api").empty(); }));
    // The instance is shared, so the certificate's path is taken back once the API request has
    // shown that the exchange is over.
    WxSocial::getInstance()->setCaFile("");
    const std::string strRequest = api.requestsFor("/api").front();
    EXPECT_NE(strRequest.find("action=WxLogin"), std::string::npos) << strRequest;
    const Json::Value param = paramOf(strRequest);
    // Json::Value lets texts and numbers share one column and compares types too: sex must arrive
    // as the number 2, not as "2". The expected wx_id is the profile's unionid, not its openid.
    const struct {
        const char* pKey;
        Json::Value expected;
    } cases[] = {{"access_token", "AT-OF-THE-EXCHANGE"},
                 {"wx_id", "UNION-1"},
                 {"nick_name", "Ann"},
                 {"avater_url", "http://h/a.png"},
                 {"sex", 2}};
    for (const auto& c : cases) EXPECT_EQ(param[c.pKey], c.expected) << c.pKey;
}
