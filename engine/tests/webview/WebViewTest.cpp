/*
 * Drives a web view in a running scene with pages written to a temporary directory, and checks
 * both what its callbacks hear and what it draws. A load is only asked for by loadFile, openLink
 * or a tap; it happens when the environment steps a frame, so tests step before they look. The
 * page ends up as labels, sprites and colour layers in the scroll view's inner container, where
 * the helpers find them by type or text.
 */
#include "engine/webview/WebView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::ui::WebView;

// Labels load fontconfig, whose parsed configuration keeps a few bytes LeakSanitizer cannot
// see freed; they are the library's, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// A running scene with a web view whose callbacks note what they heard, as "event url".
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = m_env.writableDir();
        // The pages are written below this directory, so tests can load them by names relative to
        // it.
        engine::FileUtils::getInstance()->setSearchPaths({m_strDir});
        engine::Scene* pScene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(pScene);
        m_pView = WebView::create();
        ASSERT_NE(m_pView, nullptr);
        // The height matters to the long-page test, which needs a page taller than 635.
        m_pView->setContentSize(engine::Size(1280, 635));
        pScene->addChild(m_pView);
    }

    // All three callbacks add to one list, so a test can check the order between them as well.
    // bAllow is the answer given to the should-start question; false refuses the load.
    void attachCallbacks(bool bAllow = true)
    {
        m_pView->setOnShouldStartLoading([this, bAllow](WebView*, const std::string& strUrl) {
            m_vecHeard.push_back("start " + strUrl);
            return bAllow;
        });
        m_pView->setOnDidFinishLoading([this](WebView*, const std::string& strUrl) {
            m_vecHeard.push_back("finish " + strUrl);
        });
        m_pView->setOnDidFailLoading([this](WebView*, const std::string& strUrl) {
            m_vecHeard.push_back("fail " + strUrl);
        });
    }

    // What the page drew, in drawing order.
    template <typename T>
    std::vector<T*> drawn() const
    {
        // Looks only at direct children of the inner container, so a node nested deeper would not
        // be found.
        std::vector<T*> vecNodes;
        for (engine::Node* pNode : m_pView->getScrollView()->getInnerContainer()->getChildren())
            if (auto* p = dynamic_cast<T*>(pNode)) vecNodes.push_back(p);
        return vecNodes;
    }
    // The page's text: its words (and single Chinese characters) run together.
    std::string pageText() const
    {
        std::string strText;
        for (engine::Label* pLabel : drawn<engine::Label>()) strText += pLabel->getString();
        return strText;
    }
    // The whole text has to match, and a label holds one word, so "Next page" is found as "Next".
    // The first match wins, and null means there is none, so tests check the result before they
    // use it.
    engine::Label* label(const std::string& strText) const
    {
        for (engine::Label* pLabel : drawn<engine::Label>())
            if (pLabel->getString() == strText) return pLabel;
        return nullptr;
    }
    // A press and release on the middle of a drawn node.
    static void tapOn(engine::Node* pNode)
    {
        // The size is in the node's own units; convertToWorldSpace brings in its scale, position
        // and parents, so the touch also lands right on a scaled or scrolled node.
        engine::Size size = pNode->getContentSize();
        engine::Vec2 centre =
            pNode->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        engine::EventDispatcher* pDispatcher =
            engine::Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchTouch(engine::TouchPhase::Began, centre);
        pDispatcher->dispatchTouch(engine::TouchPhase::Ended, centre);
    }
    // The rectangle of a drawn node in the page's own coordinates (y up).
    static engine::Rect boxOf(engine::Node* pNode)
    {
        // The position is that of the anchor point, so the scaled share of the size before it is
        // taken off. A node 40 wide at scale 2 with anchor 0.5 and x 100 starts at 100 - 0.5 * 40
        // * 2 = 60 and is 80 wide.
        const engine::Size size = pNode->getContentSize();
        const engine::Vec2 anchor = pNode->getAnchorPoint();
        const engine::Vec2 pos = pNode->getPosition();
        const float fScaleX = pNode->getScaleX(), fScaleY = pNode->getScaleY();
        return engine::Rect(pos.x - anchor.x * size.width * fScaleX,
                            pos.y - anchor.y * size.height * fScaleY, size.width * fScaleX,
                            size.height * fScaleY);
    }

    void writePage(const std::string& strName, const std::string& strHtml)
    {
        std::filesystem::create_directories(
            std::filesystem::path(m_strDir + strName).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it.
        std::ofstream(m_strDir + strName) << strHtml;
    }

    engine::EngineTestEnv m_env;
    std::string m_strDir;
    WebView* m_pView = nullptr;
    std::vector<std::string> m_vecHeard;
};

// Loading waits for the next frame, which is why callbacks set after loadFile still hear both
// events and why the list is empty before the step.
TEST_F(WebViewTest, LoadsAnExistingFileOnTheNextFrame)
{
    writePage("GameHelp.html", "<h1>Rules</h1><p>Three players.</p>");
    m_pView->loadFile("GameHelp.html");
    attachCallbacks(); // after the load call, as the help page does
    EXPECT_TRUE(m_vecHeard.empty());
    m_env.step();
    EXPECT_EQ(m_vecHeard,
              (std::vector<std::string>{"start GameHelp.html", "finish GameHelp.html"}));
    EXPECT_EQ(m_pView->getUrl(), "GameHelp.html");
    // The spaces are missing because pageText() joins labels that hold single words.
    EXPECT_EQ(pageText(), "RulesThreeplayers.");
}

// The failure is not silent on screen either: the page drawn in its place names the file.
TEST_F(WebViewTest, AMissingFileFailsWithItsUrl)
{
    attachCallbacks();
    m_pView->loadFile("NoSuchPage.html");
    m_env.step();
    EXPECT_EQ(m_vecHeard,
              (std::vector<std::string>{"start NoSuchPage.html", "fail NoSuchPage.html"}));
    EXPECT_NE(pageText().find("NoSuchPage.html"), std::string::npos);
}

// A refused load ends there: neither finish nor fail follows, even after three frames, and the
// view keeps its empty address.
TEST_F(WebViewTest, TheShouldStartAnswerDecides)
{
    writePage("GameHelp.html", "<p>Rules</p>");
    attachCallbacks(false);
    m_pView->loadFile("GameHelp.html");
    m_env.step(3);
    EXPECT_EQ(m_vecHeard, (std::vector<std::string>{"start GameHelp.html"}));
    EXPECT_EQ(m_pView->getUrl(), "");
}

// Links are resolved against the folder of the page that holds them, here help/, and the part
// after # is dropped from the address. An outside address is still put to the should-start
// callback before it fails, while a bare # loads nothing.
TEST_F(WebViewTest, FollowsLinksRelativeToThePage)
{
    writePage("help/index.html",
              "<p><a href='scoring.html#top'>Scoring</a> <a href='../GameHelp.html'>Back</a>"
              " <a href='https://example.com/'>Web</a> <a href='#'>Top</a></p>");
    writePage("help/scoring.html", "<h2>Scoring</h2>");
    writePage("GameHelp.html", "<p>Rules</p>");
    attachCallbacks();
    m_pView->loadFile("help/index.html");
    m_env.step();
    struct Case {
        const char* pszHref;
        std::vector<std::string> vecHeard;
    };
    const Case cases[] = {
        {"scoring.html#top", {"start help/scoring.html", "finish help/scoring.html"}},
        {"../GameHelp.html", {"start GameHelp.html", "finish GameHelp.html"}},
        {"https://example.com/", {"start https://example.com/", "fail https://example.com/"}},
        {"#", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszHref);
        // Each case starts from the index page again, as the one before may have moved to another
        // folder. The list is cleared after that load, so only the link's own events are compared.
        m_pView->loadFile("help/index.html");
        m_env.step();
        m_vecHeard.clear();
        m_pView->openLink(c.pszHref);
        m_env.step();
        EXPECT_EQ(m_vecHeard, c.vecHeard);
    }
}

// The link's two words are separate labels, so a tap on one of them has to be enough to follow it.
TEST_F(WebViewTest, TappingALinkOpensItsPage)
{
    writePage("GameHelp.html", "<h1>Rules</h1><ul><li><a href='two.html'>Next page</a></li></ul>");
    writePage("two.html", "<h1>Two</h1>");
    attachCallbacks();
    m_pView->loadFile("GameHelp.html");
    m_env.step();
    // Text outside the link leads nowhere.
    ASSERT_NE(label("Rules"), nullptr);
    tapOn(label("Rules"));
    m_env.step();
    EXPECT_EQ(m_pView->getUrl(), "GameHelp.html");
    ASSERT_NE(label("Next"), nullptr);
    tapOn(label("Next"));
    m_env.step();
    EXPECT_EQ(m_pView->getUrl(), "two.html");
    EXPECT_EQ(m_vecHeard.back(), "finish two.html");
}

TEST_F(WebViewTest, ARemovedViewNeverCallsBack)
{
    writePage("GameHelp.html", "<p>Rules</p>");
    attachCallbacks();
    // Without this reference the removal could destroy the view, and the load still waiting would
    // have nothing to run on. The release at the end gives the reference back.
    m_pView->retain();
    m_pView->loadFile("GameHelp.html");
    m_pView->removeFromParent();
    m_env.step(2);
    EXPECT_TRUE(m_vecHeard.empty());
    m_pView->release();
}

// Colours are given in two notations: #c00000 has to come out as 192, 0, 0, and rgb(0,128,0) as
// the same numbers. B2 is checked to show that text inside a nested tag is drawn too.
TEST_F(WebViewTest, TablesInlineStylesAndColoursAreLaidOut)
{
    writePage("t.html",
              "<table style='border-spacing:0'><tr>"
              "<td style='color:#c00000;background-color:#ffe0a0;width:300px'>A1</td>"
              "<td style='width:200px'>B1</td></tr>"
              "<tr><td>A2</td><td><b>B2</b></td></tr></table>"
              "<p style='color:rgb(0,128,0);font-size:40px'>Big</p>");
    m_pView->loadFile("t.html");
    m_env.step();
    engine::Label* pA1 = label("A1");
    engine::Label* pB1 = label("B1");
    engine::Label* pA2 = label("A2");
    engine::Label* pBig = label("Big");
    ASSERT_TRUE(pA1 && pB1 && pA2 && pBig && label("B2"));
    EXPECT_EQ(pA1->getTextColor(), engine::Color4B(192, 0, 0, 255));
    EXPECT_EQ(pBig->getTextColor(), engine::Color4B(0, 128, 0, 255));
    EXPECT_GT(pBig->getSystemFontSize(), pA1->getSystemFontSize());
    // Columns: B1 starts right of A1's 300-wide cell, on the same row; A2 below A1.
    EXPECT_GE(boxOf(pB1).origin.x, boxOf(pA1).origin.x + 300);
    EXPECT_FLOAT_EQ(boxOf(pB1).origin.y, boxOf(pA1).origin.y);
    EXPECT_FLOAT_EQ(boxOf(pA2).origin.x, boxOf(pA1).origin.x);
    EXPECT_LT(boxOf(pA2).origin.y, boxOf(pA1).origin.y);
    bool bCellBackground = false;
    // The cell's #ffe0a0 is 255, 224, 160. The width is compared with "at least" because a cell
    // may be wider than the 300 its style asks for.
    for (engine::LayerColor* pRect : drawn<engine::LayerColor>())
        if (pRect->getColor() == engine::Color3B(255, 224, 160) &&
            pRect->getContentSize().width >= 300)
            bCellBackground = true;
    EXPECT_TRUE(bCellBackground);
}

// The picture's address is relative to the page, so img/tile.png has to be found under help/. The
// 40 x 20 file is drawn at the 80 x 40 its tag asks for, and it follows the word before it on the
// line.
TEST_F(WebViewTest, LocalImagesAreDrawnAtTheirPlaceAndSize)
{
    std::vector<unsigned char> vecPixels(40 * 20 * 4, 200);
    engine::Image* pImage = engine::Image::createWithRGBAData(vecPixels.data(), 40, 20);
    ASSERT_NE(pImage, nullptr);
    std::filesystem::create_directories(m_strDir + "help/img");
    ASSERT_TRUE(pImage->saveToFile(m_strDir + "help/img/tile.png"));
    writePage("help/page.html",
              "<p>Tile <img src='img/tile.png' width='80' height='40'></p>"
              "<p><img src='https://example.com/x.png'></p>");
    m_pView->loadFile("help/page.html");
    m_env.step();
    const std::vector<engine::Sprite*> vecSprites = drawn<engine::Sprite>();
    ASSERT_EQ(vecSprites.size(), 1u); // the remote picture is not fetched
    const engine::Rect box = boxOf(vecSprites[0]);
    EXPECT_FLOAT_EQ(box.size.width, 80);
    EXPECT_FLOAT_EQ(box.size.height, 40);
    EXPECT_GT(box.origin.x, boxOf(label("Tile")).origin.x);
}

// Chinese text has no spaces to break at, so lines have to break between characters to fit the
// 200-wide column. Forty paragraphs make the page taller than the view.
TEST_F(WebViewTest, LongPagesScrollAndChineseTextWrapsInsideTheView)
{
    std::string strHtml;
    for (int i = 0; i < 40; ++i)
        strHtml += "<p>\xE4\xB8\x89\xE4\xBA\xBA\xE9\xBA\xBB\xE5\xB0\x86\xE7\x9A\x84"
                   "\xE8\xA7\x84\xE5\x88\x99\xEF\xBC\x8C\xE8\xAF\xB7\xE7\xBB\x86"
                   "\xE8\xAF\xBB\xE3\x80\x82\xE4\xB8\x89\xE4\xBA\xBA\xE9\xBA\xBB"
                   "\xE5\xB0\x86\xE7\x9A\x84\xE8\xA7\x84\xE5\x88\x99\xEF\xBC\x8C"
                   "\xE8\xAF\xB7\xE7\xBB\x86\xE8\xAF\xBB\xE3\x80\x82</p>";
    writePage("long.html",
              "<body style='margin:0'><div style='width:200px'>" + strHtml + "</div></body>");
    m_pView->loadFile("long.html");
    m_env.step();
    EXPECT_GT(m_pView->getPageHeight(), 635.0f);
    // The container has to be as tall as the page, or its end could not be scrolled into view.
    EXPECT_FLOAT_EQ(m_pView->getScrollView()->getInnerContainerSize().height,
                    m_pView->getPageHeight());
    // With the body margin at 0 the column ends at 200, so the limit leaves one unit of slack.
    for (engine::Label* pLabel : drawn<engine::Label>())
        EXPECT_LE(boxOf(pLabel).origin.x + boxOf(pLabel).size.width, 201.0f) << pLabel->getString();
    // No line starts with the comma: it stays with the character before it.
    for (engine::Label* pLabel : drawn<engine::Label>())
        EXPECT_NE(pLabel->getString().rfind("\xEF\xBC\x8C", 0), 0u);
}

// The note that replaces the page has a link of its own, and following it has to bring back the
// page that was open before the failed address.
TEST_F(WebViewTest, AnOutsideLinkShowsAShortNoteWithAWayBack)
{
    writePage("GameHelp.html", "<p><a href='https://example.com/'>Web</a></p>");
    attachCallbacks();
    m_pView->loadFile("GameHelp.html");
    m_env.step();
    tapOn(label("Web"));
    m_env.step();
    EXPECT_EQ(m_vecHeard.back(), "fail https://example.com/");
    // "游戏内的页面": only the game's own pages open here.
    EXPECT_NE(pageText().find("\xE6\xB8\xB8\xE6\x88\x8F\xE5\x86\x85\xE7\x9A\x84"
                              "\xE9\xA1\xB5\xE9\x9D\xA2"),
              std::string::npos);
    engine::Label* pBack = label("\xE8\xBF\x94");
    ASSERT_NE(pBack, nullptr); // 返(回)
    tapOn(pBack);
    m_env.step();
    EXPECT_EQ(m_pView->getUrl(), "GameHelp.html");
    EXPECT_NE(label("Web"), nullptr);
}

} // namespace
