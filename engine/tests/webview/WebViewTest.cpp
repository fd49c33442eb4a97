#include "engine/webview/WebView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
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
        engine::FileUtils::getInstance()->setSearchPaths({m_strDir});
        engine::Scene* pScene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(pScene);
        m_pView = WebView::create();
        ASSERT_NE(m_pView, nullptr);
        m_pView->setContentSize(engine::Size(1280, 635));
        pScene->addChild(m_pView);
    }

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

    // The first tappable line of the page shown.
    engine::ui::Widget* findLinkLine() const
    {
        for (engine::Node* pChild : m_pView->getChildren()) {
            auto* pScroll = dynamic_cast<engine::ui::ScrollView*>(pChild);
            if (!pScroll) continue;
            for (engine::Node* pLine : pScroll->getInnerContainer()->getChildren())
                if (auto* pWidget = dynamic_cast<engine::ui::Widget*>(pLine)) return pWidget;
        }
        return nullptr;
    }

    void writePage(const std::string& strName, const std::string& strHtml)
    {
        std::filesystem::create_directories(
            std::filesystem::path(m_strDir + strName).parent_path());
        std::ofstream(m_strDir + strName) << strHtml;
    }

    engine::EngineTestEnv m_env;
    std::string m_strDir;
    WebView* m_pView = nullptr;
    std::vector<std::string> m_vecHeard;
};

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
    ASSERT_EQ(m_pView->getPage().getBlocks().size(), 2u);
    EXPECT_EQ(m_pView->getPage().getBlocks()[1].strText, "Three players.");
}

TEST_F(WebViewTest, AMissingFileFailsWithItsUrl)
{
    attachCallbacks();
    m_pView->loadFile("NoSuchPage.html");
    m_env.step();
    EXPECT_EQ(m_vecHeard,
              (std::vector<std::string>{"start NoSuchPage.html", "fail NoSuchPage.html"}));
    ASSERT_FALSE(m_pView->getPage().getBlocks().empty());
    EXPECT_NE(m_pView->getPage().getBlocks()[0].strText.find("NoSuchPage.html"), std::string::npos);
}

TEST_F(WebViewTest, TheShouldStartAnswerDecides)
{
    writePage("GameHelp.html", "<p>Rules</p>");
    attachCallbacks(false);
    m_pView->loadFile("GameHelp.html");
    m_env.step(3);
    EXPECT_EQ(m_vecHeard, (std::vector<std::string>{"start GameHelp.html"}));
    EXPECT_EQ(m_pView->getUrl(), "");
}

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
        m_pView->loadFile("help/index.html");
        m_env.step();
        m_vecHeard.clear();
        m_pView->openLink(c.pszHref);
        m_env.step();
        EXPECT_EQ(m_vecHeard, c.vecHeard);
    }
}

TEST_F(WebViewTest, TappingALinkOpensItsPage)
{
    writePage("GameHelp.html", "<h1>Rules</h1><ul><li><a href='two.html'>Next page</a></li></ul>");
    writePage("two.html", "<h1>Two</h1>");
    attachCallbacks();
    m_pView->loadFile("GameHelp.html");
    m_env.step();
    engine::ui::Widget* pLink = findLinkLine();
    ASSERT_NE(pLink, nullptr);
    engine::Size size = pLink->getContentSize();
    engine::Vec2 centre = pLink->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    pDispatcher->dispatchTouch(engine::TouchPhase::Began, centre);
    pDispatcher->dispatchTouch(engine::TouchPhase::Ended, centre);
    m_env.step();
    EXPECT_EQ(m_pView->getUrl(), "two.html");
    EXPECT_EQ(m_vecHeard.back(), "finish two.html");
}

TEST_F(WebViewTest, ARemovedViewNeverCallsBack)
{
    writePage("GameHelp.html", "<p>Rules</p>");
    attachCallbacks();
    m_pView->retain();
    m_pView->loadFile("GameHelp.html");
    m_pView->removeFromParent();
    m_env.step(2);
    EXPECT_TRUE(m_vecHeard.empty());
    m_pView->release();
}

} // namespace
