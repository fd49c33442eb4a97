// The shop and the pay dialog against the real local server (in-process, free ports), with
// the desktop WeChat simulation confirming orders.
#include "Layer/Hall/GameShopLayer.h"
#include "GameApp.h"

#include <json/json.h>

#include <string>
#include <vector>

#include "../http/StepUntil.h"
#include "Config/GameConfig.h"
#include "Http/GameHttpClient.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Hall/GoodItemNode.h"
#include "Layer/Hall/WxPayDialog.h"
#include "Platform/DesktopAdapter_Impl.h"
#include "Platform/IPlatformAdapter.h"
#include "PopupTestSupport.h"
#include "TestServer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Label.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

// The simulation, remembering every order it was asked to pay.
class RecordingDesktopAdapter : public DesktopAdapter_Impl {
public:
    // Notes the id and then hands the order on, so the simulation still answers it. The id is
    // copied into a string first, so the record doesn't depend on the caller's buffer or on when
    // the callback runs.
    void WxPay(const char* prepayid, const char* noncestr, const char* package, const char* sign,
               const char* partnerid, int timestamp, PlatformCallback callback) override
    {
        vecPrepayIds.push_back(prepayid);
        DesktopAdapter_Impl::WxPay(prepayid, noncestr, package, sign, partnerid, timestamp,
                                   std::move(callback));
    }
    std::vector<std::string> vecPrepayIds;
};

// A missing widget yields a marker text, so the comparison fails with a readable message instead
// of a null access.
std::string textOf(engine::Node* pNode, const char* name)
{
    auto* pText = widgetOf<engine::ui::Text>(pNode, name);
    return pText != nullptr ? pText->getString() : "<missing>";
}

// Toast strips hold their text in a label somewhere below them.
bool showsText(engine::Node* pNode, const std::string& strText)
{
    // Searches depth first and includes pNode itself; the text must match in full, not in part.
    if (auto* pLabel = dynamic_cast<engine::Label*>(pNode))
        if (pLabel->getString() == strText) return true;
    for (engine::Node* pChild : pNode->getChildren())
        if (showsText(pChild, strText)) return true;
    return false;
}

} // namespace

// Gives each test its own server, a logged-in guest and a running hall scene. Host, stored login
// and platform adapter are global state, so SetUp points them at this fixture's objects before a
// shop is opened.
class GameShopLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, so no test runs without its
        // server.
        ASSERT_TRUE(m_server.ok());
        engine::AudioEngine::getInstance()->setBackend(
            std::make_unique<engine::RecordingAudioBackend>());
        // Must be read before the override on the next line, as TearDown puts this value back.
        m_strSavedHost = GameConfig::getInstance()->getHttpHost();
        GameConfig::getInstance()->overrideHttpHost(m_server.httpBase() + "/api");
        m_nUid = m_server.guestLogin("shop-test-device");
        ASSERT_GT(m_nUid, 0);
        engine::UserDefault::getInstance()->setStringForKey("uid", std::to_string(m_nUid));
        // Payments act for the user: they carry the session key of the login.
        engine::UserDefault::getInstance()->setStringForKey(GameApp::KEY_SESSION,
                                                            m_server.keyOf(m_nUid));
        m_adapter.setWeChatSimulation(true);
        SetPlatformAdapter(&m_adapter);
        GameBaseLayer* pHall = GameLayerCreator<GameBaseLayer>::createLayer();
        // The shop is pushed on top of this scene, which gives popScene() and the back button
        // something to return to.
        ASSERT_TRUE(GameScreenSwitch::runFirstScreen(pHall));
        engine::EngineTestEnv::step();
    }
    void TearDown() override
    {
        // The adapter is a member and dies with the fixture, so the global pointer must be cleared
        // first.
        SetPlatformAdapter(nullptr);
        GameConfig::getInstance()->overrideHttpHost(m_strSavedHost);
        // Drops the recording backend, so its events don't reach the next test.
        engine::AudioEngine::destroyInstance();
    }

    // Pushes a new shop and returns once its goods are listed. It also sets m_pGoodList, which
    // goods() reads, so that list belongs to the shop opened last.
    GameShopLayer* openShop()
    {
        GameShopLayer* pShop = GameShopLayer::create();
        EXPECT_NE(pShop, nullptr);
        if (pShop == nullptr) return nullptr;
        GameScreenSwitch::pushScene(pShop);
        engine::EngineTestEnv::step();
        m_pGoodList = widgetOf<engine::ui::ScrollView>(pShop, "scr_good_list");
        // The goods come over HTTP and the list is empty at first, so frames are run until an
        // entry appears.
        EXPECT_TRUE(stepUntil([&] { return !goods().empty(); }));
        engine::EngineTestEnv::stepSeconds(0.3);
        return pShop;
    }
    // Picks the entries out of the inner container, where the scroll view keeps its content.
    // Before openShop() has set the list, the result is empty.
    std::vector<GoodItemNode*> goods() const
    {
        std::vector<GoodItemNode*> vecGoods;
        if (m_pGoodList == nullptr) return vecGoods;
        for (engine::Node* pChild : m_pGoodList->getInnerContainer()->getChildren())
            if (auto* pGoods = dynamic_cast<GoodItemNode*>(pChild)) vecGoods.push_back(pGoods);
        return vecGoods;
    }
    // The count the hall would show: the server's balance.
    int ticketBalance()
    {
        // -1 means the answer is still pending. An empty balance becomes -2, which also ends the
        // wait but can't be taken for a real count.
        int nBalance = -1;
        GameHttpClient::requestByGet(
            "RefreshRoomticket", "{}", [&](engine::HttpClient*, engine::HttpResponse* pResponse) {
                Json::Value answer;
                Json::Reader().parse(pResponse->getResponseDataString(), answer);
                nBalance = std::stoi(answer["data"]["room_ticket"].asString().empty()
                                         ? "-2"
                                         : answer["data"]["room_ticket"].asString());
            });
        EXPECT_TRUE(stepUntil([&] { return nBalance != -1; }));
        return nBalance;
    }
    WxPayDialog* openPayDialog(GameShopLayer* pShop, int nIndex)
    {
        // at() throws on an index beyond the list, so a short list fails the test at once. The
        // entry's handler is called directly, without a touch.
        GoodItemNode* pGoods = goods().at(nIndex);
        pGoods->onGoodItemBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        engine::EngineTestEnv::stepSeconds(0.3);
        return payDialogOf(pShop);
    }
    // Returns the first pay dialog among the shop's direct children, or nullptr once it has been
    // closed.
    static WxPayDialog* payDialogOf(GameShopLayer* pShop)
    {
        for (engine::Node* pChild : pShop->getChildren())
            if (auto* pDialog = dynamic_cast<WxPayDialog*>(pChild)) return pDialog;
        return nullptr;
    }

    // Declared first, so it is built before the server and the adapter and destroyed after them.
    engine::EngineTestEnv m_env{0.01};
    TestServer m_server;
    RecordingDesktopAdapter m_adapter;
    std::string m_strSavedHost;
    int m_nUid = 0;
    engine::ui::ScrollView* m_pGoodList = nullptr;
};

TEST_F(GameShopLayerTest, ListsEveryGoodOfTheServerThreeToARow)
{
    GameShopLayer* pShop = openShop();
    ASSERT_NE(pShop, nullptr);
    const std::vector<GoodItemNode*> vecGoods = goods();
    ASSERT_EQ(vecGoods.size(), 3u); // the local server's default goods
    const char* const szTickets[] = {"6\xE5\xBC\xA0", "30\xE5\xBC\xA0", "68\xE5\xBC\xA0"}; // N张
    // The literals are split after the last byte of the currency sign because a hex escape
    // swallows every hex digit that follows. Unsplit, the digit of the price would become part of
    // the escape.
    const char* const szPrices[] = {"\xEF\xBF\xA5"
                                    "6\xE5\x85\x83\xE8\xB4\xAD\xE4\xB9\xB0",
                                    "\xEF\xBF\xA5"
                                    "28\xE5\x85\x83\xE8\xB4\xAD\xE4\xB9\xB0",
                                    "\xEF\xBF\xA5"
                                    "58\xE5\x85\x83\xE8\xB4\xAD\xE4\xB9\xB0"};
    for (size_t i = 0; i < vecGoods.size(); ++i) {
        SCOPED_TRACE(i);
        // Three goods fill a single row and the list keeps its height of 580, so the entries stand
        // at x 0, 410 and 820, all at y 320.
        EXPECT_EQ(vecGoods[i]->getPosition(), GameShopLayer::entryPosition(int(i), 580.0f));
        EXPECT_EQ(textOf(vecGoods[i], "txt_room_ticket"), szTickets[i]);
        EXPECT_EQ(textOf(vecGoods[i], "txt_price"), szPrices[i]);
    }
    // No discount: no badge; "九折": the badge shows it unchanged.
    EXPECT_FALSE(widgetOf<engine::Node>(vecGoods[0], "spr_discount_bg")->isVisible());
    EXPECT_TRUE(widgetOf<engine::Node>(vecGoods[1], "spr_discount_bg")->isVisible());
    EXPECT_EQ(textOf(vecGoods[1], "txt_discount"), "\xE4\xB9\x9D\xE6\x8A\x98");
    ASSERT_NE(savePicture("GameShopLayer.png"), nullptr);
}

TEST_F(GameShopLayerTest, EntriesFillRowsOfThreeAndTheListGrowsWithTheRows)
{
    struct Case {
        int nCount;
        float fHeight;
        engine::Vec2 last;
    };
    // Columns are 410 apart and rows 280. Seven goods need three rows: 3 * 280 + 20 = 860, and the
    // last entry sits at 860 - 260 - 2 * 280 = 40. One row would need only 300, so the given 580
    // acts as the lower limit.
    const Case cases[] = {
        {1, 580, {0, 320}}, {6, 580, {820, 40}}, {7, 860, {0, 40}}, {10, 1140, {0, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCount);
        const float fHeight = GameShopLayer::listHeight(c.nCount, 580.0f);
        EXPECT_EQ(fHeight, c.fHeight);
        EXPECT_EQ(GameShopLayer::entryPosition(c.nCount - 1, fHeight), c.last);
        // Entry 1 is in the first row for every count, so its distance from the top must stay 260
        // however tall the list grows.
        EXPECT_EQ(GameShopLayer::entryPosition(1, fHeight).y, fHeight - 260) << "top row";
    }
}

// Seven goods: the seventh is below the view, reached by scrolling and opened by a real tap.
TEST_F(GameShopLayerTest, TheSeventhGoodsCanBeScrolledToAndTapped)
{
    // These goods replace the default three on a second server, so the list needs a third row.
    Json::Value settings(Json::objectValue);
    for (int i = 1; i <= 7; ++i) {
        Json::Value goods;
        goods["id"] = i;
        goods["name"] = std::to_string(i) + "\xE5\xBC\xA0\xE6\x88\xBF\xE5\x8D\xA1"; // N张房卡
        goods["rmb"] = i;
        goods["room_ticket"] = i;
        goods["discount"] = "";
        settings["goods"].append(goods);
    }
    TestServer shop(settings);
    ASSERT_TRUE(shop.ok());
    // Host, uid and session key must all change together: the guest of the fixture's server is a
    // different login from the one made here. TearDown still restores the saved host.
    GameConfig::getInstance()->overrideHttpHost(shop.httpBase() + "/api");
    const int nUid = shop.guestLogin("shop-seven-device");
    engine::UserDefault::getInstance()->setStringForKey("uid", std::to_string(nUid));
    engine::UserDefault::getInstance()->setStringForKey(GameApp::KEY_SESSION, shop.keyOf(nUid));
    GameShopLayer* pShop = openShop();
    ASSERT_NE(pShop, nullptr);
    ASSERT_EQ(goods().size(), 7u);
    // The content is 860 high and the seventh entry lies at y 40, in the lowest row.
    m_pGoodList->jumpToBottom();
    engine::EngineTestEnv::step();
    ASSERT_NE(savePicture("GameShopLayerSeven.png"), nullptr);
    auto* pButton = widgetOf<engine::Node>(goods()[6], "btn_room_card");
    ASSERT_NE(pButton, nullptr);
    // Converted only after the jump, since scrolling moves the button in world space and an
    // earlier point would miss it.
    const engine::Vec2 centre = pButton->convertToWorldSpace(
        engine::Vec2(pButton->getContentSize().width / 2, pButton->getContentSize().height / 2));
    engine::EngineTestEnv::tapAt(centre);
    engine::EngineTestEnv::stepSeconds(0.3);
    WxPayDialog* pDialog = payDialogOf(pShop);
    ASSERT_NE(pDialog, nullptr);
    // The name proves that the tap reached the seventh entry and not a neighbour.
    EXPECT_EQ(textOf(pDialog, "txt_good_name"), "7\xE5\xBC\xA0\xE6\x88\xBF\xE5\x8D\xA1");
}

// Taps on the pay button before the payment has answered ask for no second order.
TEST_F(GameShopLayerTest, TapsBeforeThePaymentAnswersChargeOnce)
{
    struct Case {
        const char* pName;
        bool bAnswerBetween;
        std::size_t nOrders;
    };
    // Without an answer in between, the second tap must be swallowed and one order results. Once
    // the first payment has answered, a further tap is a new purchase, so two orders are right.
    const Case cases[] = {{"two taps at once", false, 1}, {"a tap after the answer", true, 2}};
    bool bPaid = false;
    m_adapter.RegisterPlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID,
                                    [&](const char*, const char*) { bPaid = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const int nBefore = ticketBalance();
        // The adapter lives across both cases, so the first case's order would otherwise be
        // counted again.
        m_adapter.vecPrepayIds.clear();
        GameShopLayer* pShop = openShop();
        ASSERT_NE(pShop, nullptr);
        WxPayDialog* pDialog = openPayDialog(pShop, 1);
        ASSERT_NE(pDialog, nullptr);
        for (int nTap = 0; nTap < 2; ++nTap) {
            // Reset before each tap, so the wait below ends on this tap's payment and not on an
            // earlier one.
            bPaid = false;
            pDialog->onPayBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
            // The last tap waits in both cases; the first one waits only when the case wants an
            // answer in between.
            if (c.bAnswerBetween || nTap == 1) {
                ASSERT_TRUE(stepUntil([&] { return bPaid; }));
            }
        }
        // Leaves time for an unwanted second order to show up before the orders are counted.
        engine::EngineTestEnv::stepSeconds(0.5);
        EXPECT_EQ(m_adapter.vecPrepayIds.size(), c.nOrders);
        // The entry at index 1 holds 30 tickets, so one order adds 30 and two add 60.
        EXPECT_EQ(ticketBalance(), nBefore + 30 * int(c.nOrders));
        // Takes this shop off the stack, so the next case opens its own over the hall.
        GameScreenSwitch::popScene();
        engine::EngineTestEnv::step();
    }
}

TEST_F(GameShopLayerTest, APurchaseAddsTheGoodsTicketsOnceAndTellsThePlayer)
{
    const int nBefore = ticketBalance();
    GameShopLayer* pShop = openShop();
    ASSERT_NE(pShop, nullptr);
    WxPayDialog* pDialog = openPayDialog(pShop, 1);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(textOf(pDialog, "txt_good_name"), "30\xE5\xBC\xA0\xE6\x88\xBF\xE5\x8D\xA1");
    EXPECT_EQ(textOf(pDialog, "txt_price"), "28\xE5\x85\x83");
    ASSERT_NE(savePicture("GamePayDialog.png"), nullptr);

    bool bRefreshRaised = false;
    m_adapter.RegisterPlatformEvent(REFRESH_ROOM_TICKET_EVENT_ID,
                                    [&](const char*, const char*) { bRefreshRaised = true; });
    pDialog->onPayBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    // The refresh event marks the end of the whole round, from the order request through the
    // simulated payment to its result. Only then can the toast and the new balance be checked.
    ASSERT_TRUE(stepUntil([&] { return bRefreshRaised; }));
    engine::EngineTestEnv::step();
    const std::string strPaid = "\xE6\x94\xAF\xE4\xBB\x98\xE6\x88\x90\xE5\x8A\x9F, "
                                "\xE5\x88\xB7\xE6\x96\xB0\xE6\x88\xBF\xE5\x8D\xA1\xE4\xB8\xAD...";
    EXPECT_TRUE(showsText(pShop, strPaid));
    EXPECT_EQ(ticketBalance(), nBefore + 30);
    EXPECT_EQ(pDialog->getParent(), pShop); // the dialog stays open

    // The same order confirmed again credits nothing.
    ASSERT_EQ(m_adapter.vecPrepayIds.size(), 1u);
    // 99 only marks that no result has come yet. Whatever code arrives ends the wait; the test
    // judges the balance, not the code.
    int nSecondCode = 99;
    // Goes straight to the adapter with the old id, passing by the dialog and any guard it has
    // against repeated taps.
    m_adapter.WxPay(m_adapter.vecPrepayIds[0].c_str(), "", "", "", "", 0,
                    [&](int nCode, const char*) { nSecondCode = nCode; });
    ASSERT_TRUE(stepUntil([&] { return nSecondCode != 99; }));
    EXPECT_EQ(ticketBalance(), nBefore + 30);
}

TEST_F(GameShopLayerTest, ARefusedOrderShowsTheServersTextAndChangesNothing)
{
    const int nBefore = ticketBalance();
    GameShopLayer* pShop = openShop();
    ASSERT_NE(pShop, nullptr);
    std::string strName = "no such goods";
    // Built by hand, because the entries in the list lead only to goods the server knows.
    WxPayDialog* pDialog = WxPayDialog::create(strName, 1, 999);
    ASSERT_NE(pDialog, nullptr);
    pDialog->showDialog(pShop);
    engine::EngineTestEnv::stepSeconds(0.3);
    pDialog->onPayBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    const std::string strRefused = "\xE5\x95\x86\xE5\x93\x81\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8";
    EXPECT_TRUE(stepUntil([&] { return showsText(pShop, strRefused); })); // 商品不存在
    // No id was recorded, so the refusal came before a payment was started.
    EXPECT_TRUE(m_adapter.vecPrepayIds.empty());
    EXPECT_EQ(ticketBalance(), nBefore);
}

TEST_F(GameShopLayerTest, ACancelledPaymentSaysSoAndAnAnswerAfterTheDialogIsGoneIsIgnored)
{
    GameShopLayer* pShop = openShop();
    ASSERT_NE(pShop, nullptr);
    WxPayDialog* pDialog = openPayDialog(pShop, 0);
    ASSERT_NE(pDialog, nullptr);
    // The simulation confirms orders, so the cancel is fed in directly as result -2.
    pDialog->onPayResult(-2, "");
    engine::EngineTestEnv::step();
    EXPECT_TRUE(showsText(pShop, "\xE6\x94\xAF\xE4\xBB\x98\xE5\x8F\x96\xE6\xB6\x88\xEF\xBC\x81"));

    // Closed while its order is on the way: the order's answer finds no dialog, and no
    // payment starts for it.
    pDialog->onPayBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    // No frame is run between the two calls, so the dialog is closed while the order is still
    // open. After this pDialog must not be used, as nothing here holds a reference to it.
    pDialog->onCloseBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::EngineTestEnv::step();
    EXPECT_EQ(payDialogOf(pShop), nullptr);
    const int nAfter = ticketBalance(); // by then the order's answer has come back too
    EXPECT_TRUE(stepUntil([&] { return nAfter >= 0; }));
    // An empty list shows that the late answer did not go on to start a payment.
    EXPECT_TRUE(m_adapter.vecPrepayIds.empty());
}

TEST_F(GameShopLayerTest, AnUnreachableServerShowsTheNetworkErrorAndTheBackButtonWorks)
{
    // A local port where no server is expected, so the request fails without leaving the machine.
    GameConfig::getInstance()->overrideHttpHost("http://127.0.0.1:1/api");
    // openShop() can't be used here: it waits for goods that will not come and would fail the
    // test.
    GameShopLayer* pShop = GameShopLayer::create();
    ASSERT_NE(pShop, nullptr);
    GameScreenSwitch::pushScene(pShop);
    engine::EngineTestEnv::step();
    const std::string strError = "\xE7\xBD\x91\xE7\xBB\x9C\xE9\x94\x99\xE8\xAF\xAF\xEF\xBC\x8C"
                                 "\xE8\xAF\xB7\xE6\xA3\x80\xE6\x9F\xA5\xE4\xBD\xA0\xE7\x9A\x84"
                                 "\xE7\xBD\x91\xE7\xBB\x9C\xE8\xAE\xBE\xE7\xBD\xAE\xEF\xBC\x81";
    EXPECT_TRUE(stepUntil([&] { return showsText(pShop, strError); }));
    EXPECT_TRUE(goods().empty());
    // Kept only for comparing addresses; the pop may free the scene, so it must not be
    // dereferenced later.
    engine::Scene* pShopScene = engine::Director::getInstance()->getRunningScene();
    pShop->onBackBtn(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::EngineTestEnv::step();
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), pShopScene);
}
