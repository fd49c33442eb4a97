#include "engine/webview/WebView.h"

#include "HtmlPageView.h"
#include "WebLocation.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

namespace {

const char* const LOAD_KEY = "webview.load";

std::string escapeText(const std::string& strText)
{
    std::string strOut;
    for (char c : strText) {
        if (c == '&')
            strOut += "&amp;";
        else if (c == '<')
            strOut += "&lt;";
        else
            strOut.push_back(c);
    }
    return strOut;
}

} // namespace

WebView* WebView::create() { return createAutoreleased<WebView>(); }

bool WebView::init()
{
    if (!Widget::init()) return false;
    m_pScroll = ScrollView::create();
    if (!m_pScroll) return false;
    m_pScroll->setDirection(ScrollView::Direction::VERTICAL);
    m_pScroll->setClippingEnabled(true);
    m_pScroll->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    m_pScroll->setBackGroundColor(Color3B(250, 250, 246));
    addChild(m_pScroll);
    return true;
}

void WebView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (m_pScroll) {
        m_pScroll->setContentSize(size);
        showPage();
    }
}

void WebView::loadFile(const std::string& strFile) { requestLoad(strFile, true); }

void WebView::openLink(const std::string& strHref)
{
    WebLocation location = resolveWebLink(m_strUrl, strHref);
    if (location.eKind == WebLocation::Kind::SamePage) {
        m_pScroll->jumpToTop();
        return;
    }
    requestLoad(location.strTarget, location.eKind == WebLocation::Kind::LocalFile);
}

void WebView::requestLoad(const std::string& strUrl, bool bLocal)
{
    // The latest request wins; a page is loaded once the view takes part in a frame.
    scheduleOnce([this, strUrl, bLocal](float) { load(strUrl, bLocal); }, 0.0f, LOAD_KEY);
}

void WebView::load(const std::string& strUrl, bool bLocal)
{
    if (m_fnShouldStart && !m_fnShouldStart(this, strUrl)) return;
    if (!bLocal) {
        fail(strUrl, "Only the game's own pages can be shown here.");
        return;
    }
    std::string strHtml;
    if (!FileUtils::getInstance()->readFile(strUrl, strHtml)) {
        fail(strUrl, "The page \"" + strUrl + "\" cannot be found.");
        return;
    }
    m_strUrl = strUrl;
    m_page = HtmlPage::parse(strHtml);
    showPage();
    if (m_fnDidFinish) m_fnDidFinish(this, strUrl);
}

void WebView::fail(const std::string& strUrl, const std::string& strMessage)
{
    log(LogLevel::Warning, "web view: cannot load %s", strUrl.c_str());
    m_strUrl = strUrl;
    m_page = HtmlPage::parse("<p>" + escapeText(strMessage) + "</p>");
    showPage();
    if (m_fnDidFail) m_fnDidFail(this, strUrl);
}

void WebView::showPage()
{
    float fWidth = getContentSize().width;
    m_pScroll->removeAllChildren();
    float fHeight =
        buildHtmlPageView(m_pScroll->getInnerContainer(), m_page, fWidth, getContentSize().height,
                          [this](const std::string& strHref) { openLink(strHref); });
    m_pScroll->setInnerContainerSize(Size(fWidth, fHeight));
    m_pScroll->jumpToTop();
}

} // namespace engine::ui
