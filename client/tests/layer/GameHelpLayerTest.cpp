/*
 * Drives the help dialog in a running test engine and checks the pages its web view shows. A page
 * is read back from what was drawn: the direct children of the scroll view's inner container are
 * picked out as labels or sprites, and the label texts are joined to search for phrases. Frames
 * are stepped after each load before the page is read. The last test also compares the help pages
 * with the room texts and the create-room layout, so that rule names agree.
 */
#include "Layer/Hall/GameHelpLayer.h"

#include <algorithm>
#include <string>

#include "Layer/Room/GameRoomTexts.h"
#include "LayerFixture.h"
#include "PopupTestSupport.h"
#include "Utility/StringUtility.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/webview/WebView.h"

namespace {

// Labels come in child order and are not retained, so the pointers last only as long as the nodes
// of the current page.
std::vector<engine::Label*> labelsOf(engine::ui::WebView* pView)
{
    std::vector<engine::Label*> vecLabels;
    for (engine::Node* pNode : pView->getScrollView()->getInnerContainer()->getChildren())
        if (auto* pLabel = dynamic_cast<engine::Label*>(pNode)) vecLabels.push_back(pLabel);
    return vecLabels;
}

// The pieces are joined without separators, so a phrase drawn as several labels ("胡", "牌") is
// found again as "胡牌".
std::string pageText(engine::ui::WebView* pView)
{
    std::string strText;
    for (engine::Label* pLabel : labelsOf(pView)) strText += pLabel->getString();
    return strText;
}

// The first drawn word of a link (litehtml draws text word by word, Chinese by character).
engine::Label* firstLabel(engine::ui::WebView* pView, const std::string& strText)
{
    // The match is exact and the earliest label wins, so a link's character must not be drawn on
    // its own earlier in the page.
    for (engine::Label* pLabel : labelsOf(pView))
        if (pLabel->getString() == strText) return pLabel;
    return nullptr;
}

} // namespace

class GameHelpLayerTest : public LayerFixture {
protected:
    // Returns null after a recorded failure, because ASSERT_ macros work only in functions
    // returning void; callers assert on the result.
    GameHelpLayer* open()
    {
        GameHelpLayer* pHelp = GameHelpLayer::create();
        EXPECT_NE(pHelp, nullptr);
        if (pHelp == nullptr) return nullptr;
        pHelp->showDialog(m_pLayer);
        engine::EngineTestEnv::stepSeconds(0.3);
        return pHelp;
    }
};

TEST_F(GameHelpLayerTest, ShowsTheRulesPageAndFollowsItsLocalLinks)
{
    GameHelpLayer* pHelp = open();
    ASSERT_NE(pHelp, nullptr);
    engine::ui::WebView* pView = pHelp->getWebView();
    EXPECT_EQ(pView->getUrl(), "GameHelp.html");
    EXPECT_NE(pageText(pView).find("84"), std::string::npos);
    // Tile pictures of the page come from the generated content.
    int nSprites = 0;
    for (engine::Node* pNode : pView->getScrollView()->getInnerContainer()->getChildren())
        if (dynamic_cast<engine::Sprite*>(pNode) != nullptr) ++nSprites;
    EXPECT_GE(nSprites, 21);
    EXPECT_GT(pView->getPageHeight(), 635.0f); // long enough to scroll

    // The links are followed in this order, each from the page the one before led to. So every
    // page on the way must carry the navigation bar, and the last link returns to the start.
    const struct {
        const char* szFirstChar; // of the link in the page's navigation bar
        const char* szUrl;
    } links[] = {{"\xE8\x83\xA1", "help/hands.html"},   // 胡牌与牌型
                 {"\xE5\x80\x8D", "help/scoring.html"}, // 倍数与结算
                 {"\xE6\x88\xBF", "help/rooms.html"},   // 房间与房卡
                 {"\xE5\x9F\xBA", "GameHelp.html"}};    // 基本规则
    for (const auto& link : links) {
        SCOPED_TRACE(link.szUrl);
        // Looked up again on each pass, since the previous tap has loaded another page.
        engine::Label* pLink = firstLabel(pView, link.szFirstChar);
        ASSERT_NE(pLink, nullptr);
        LayerFixture::tap(pLink);
        engine::EngineTestEnv::step(2);
        EXPECT_EQ(pView->getUrl(), link.szUrl);
    }
}

TEST_F(GameHelpLayerTest, BackClosesAndAnotherOpeningLoadsThePageAfresh)
{
    GameHelpLayer* pHelp = open();
    ASSERT_NE(pHelp, nullptr);
    // Leaves the start page first: a second dialog that kept the old page would report
    // help/rooms.html below.
    pHelp->getWebView()->loadFile("help/rooms.html");
    engine::EngineTestEnv::step();
    pHelp->onBackBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::EngineTestEnv::step();
    // Comparing the whole list also fails if the click is played twice.
    EXPECT_EQ(m_pAudio->getPlayedPaths(engine::AudioEvent::Kind::EffectPlay),
              std::vector<std::string>{"sound/audio_button_click.m4a"});
    GameHelpLayer* pAgain = open();
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->getWebView()->getUrl(), "GameHelp.html");
}

TEST_F(GameHelpLayerTest, Pictures)
{
    GameHelpLayer* pHelp = open();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_NE(savePicture("GameHelpLayer.png"), nullptr);
    pHelp->getWebView()->loadFile("help/hands.html");
    engine::EngineTestEnv::step();
    EXPECT_NE(savePicture("GameHelpHands.png"), nullptr);
    // Scrolled down to the table of hand types.
    engine::ui::ScrollView* pScroll = pHelp->getWebView()->getScrollView();
    // 635 minus the page height shows the top of the page, and adding 560 scrolls down by that
    // much. A page 2000 high gives -1365 for the top and -805 here.
    pScroll->setInnerContainerPosition(
        engine::Vec2(0, 635.0f - pHelp->getWebView()->getPageHeight() + 560.0f));
    EXPECT_NE(savePicture("GameHelpHandTable.png"), nullptr);
    pHelp->getWebView()->loadFile("help/scoring.html");
    engine::EngineTestEnv::step();
    EXPECT_NE(savePicture("GameHelpScoring.png"), nullptr);
}

TEST_F(GameHelpLayerTest, TableHeadersStayOnOneLine)
{
    GameHelpLayer* pHelp = open();
    ASSERT_NE(pHelp, nullptr);
    const std::vector<engine::Label*> vecLabels = labelsOf(pHelp->getWebView());
    // Each header of the claims table, drawn character by character as the page draws Chinese.
    for (const char* pHeader : {"操作", "条件", "之后"}) {
        const std::string strHeader = pHeader;
        bool bFound = false;
        // Written as i + 1 < size() because size() - 1 would wrap around on an empty list.
        for (std::size_t i = 0; i + 1 < vecLabels.size() && !bFound; ++i) {
            // Each of these characters takes three bytes in UTF-8, so a header of six bytes splits
            // at 3 into its two labels.
            if (vecLabels[i]->getString() != strHeader.substr(0, 3) ||
                vecLabels[i + 1]->getString() != strHeader.substr(3, 3))
                continue;
            // Set before the heights are compared, so a wrapped header is reported as wrapping and
            // not as missing.
            bFound = true;
            EXPECT_EQ(vecLabels[i]->getPositionY(), vecLabels[i + 1]->getPositionY())
                << pHeader << " wraps";
            // Only the first header goes on to the picture. The container is then moved to 450 -
            // y, which puts a label at 1200 to -750 + 1200 = 450 in the view.
            if (i == 0 || strHeader != "操作") continue;
            // The claims table in the middle of the view, to look at.
            pHelp->getWebView()->getScrollView()->setInnerContainerPosition(
                engine::Vec2(0, 450.0f - vecLabels[i]->getPositionY()));
            EXPECT_NE(savePicture("GameHelpClaims.png"), nullptr);
        }
        EXPECT_TRUE(bFound) << pHeader;
    }
}

TEST_F(GameHelpLayerTest, EveryScreenNamesTheRulesAndTheirCapsAlike)
{
    // The table header's names ("Tessaly/<name>") are the ones the others must use.
    const std::string strPrefix = "Tessaly/";
    // The constants are converted from GB2312 first, since the layout and the pages are compared
    // as UTF-8. The prefix is cut by length alone, so each constant must begin with it.
    const std::string strNames[] = {
        StringUtility::GB2312ToUtf8(RoomTexts::kRuleBasic).substr(strPrefix.size()),
        StringUtility::GB2312ToUtf8(RoomTexts::kRuleFourTimes).substr(strPrefix.size()),
        StringUtility::GB2312ToUtf8(RoomTexts::kRuleAllChannel).substr(strPrefix.size())};
    // Index i means the same rule in strNames, pCaps and pChoices, so the three must keep one
    // order.
    const char* pCaps[] = {"8 倍", "16 倍", "32 倍"};

    // The node is not put into a scene; this reference keeps it alive over the frames stepped
    // below.
    engine::RefPtr<engine::Node> pCreate =
        engine::LayoutReader::createNodeWithFile("CreateRoomNode.csb");
    ASSERT_NE(pCreate, nullptr);
    const char* pChoices[] = {"txt_basewayplay", "txt_tessalyplay", "txt_allchannelplay"};
    auto* pCapsLine = dynamic_cast<engine::ui::Text*>(pCreate->findChild("txt_rule_caps"));
    ASSERT_NE(pCapsLine, nullptr);
    GameHelpLayer* pHelp = open();
    ASSERT_NE(pHelp, nullptr);
    pHelp->getWebView()->loadFile("help/scoring.html");
    engine::EngineTestEnv::step();
    // Copied to a string now, because the next load replaces the labels.
    const std::string strScoring = pageText(pHelp->getWebView());
    pHelp->getWebView()->loadFile("help/rooms.html");
    engine::EngineTestEnv::step();
    const std::string strRooms = pageText(pHelp->getWebView());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(strNames[i]);
        auto* pChoice = dynamic_cast<engine::ui::Text*>(pCreate->findChild(pChoices[i]));
        ASSERT_NE(pChoice, nullptr);
        EXPECT_EQ(pChoice->getString(), strNames[i]) << "create dialog";
        EXPECT_NE(pCapsLine->getString().find(strNames[i] + " " + pCaps[i]), std::string::npos)
            << "create dialog's caps";
        // The help page draws Chinese one character a label, without the blanks.
        std::string strCap = pCaps[i];
        // "16 倍" becomes "16倍", which then has to follow the rule's name directly in the joined
        // page text.
        strCap.erase(std::remove(strCap.begin(), strCap.end(), ' '), strCap.end());
        EXPECT_NE(strScoring.find(strNames[i] + strCap), std::string::npos) << "help: caps";
        EXPECT_NE(strRooms.find(strNames[i]), std::string::npos) << "help: rooms";
    }
}
