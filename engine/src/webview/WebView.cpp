/*
 * Shows local HTML pages in a scrolling widget and follows their links. loadFile() and openLink()
 * go through requestLoad(), which schedules load(); unless the start callback refuses, that takes
 * over the page's text or calls fail(), which builds a note page instead. Both ways end in
 * showPage(), which rebuilds the view from m_strHtml and m_strUrl, followed by the matching
 * callback if one is set. Taps travel from an invisible widget through onPageTapped() to
 * m_pDocument, whose link callback is openLink().
 */
#include "engine/webview/WebView.h"

#include "HtmlDocumentView.h"
#include "WebLocation.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ScrollView.h"

#include <climits>

namespace engine::ui {

namespace {

const char* const LOAD_KEY = "webview.load";
// The note page's way back to the page that was shown before it.
const char* const BACK_HREF = "webview:back";

// Lets a message or file name appear in the note page's markup as text. Working character by
// character means that the '&' of an inserted entity is not escaped again.
std::string escapeText(const std::string& strText)
{
    std::string strOut;
    for (char c : strText) {
        if (c == '&')
            strOut += "&amp;";
        else if (c == '<')
            strOut += "&lt;";
        else if (c == '"')
            strOut += "&quot;";
        else
            strOut.push_back(c);
    }
    return strOut;
}

// The short page shown instead of one that cannot be shown, with a way back.
std::string notePage(const std::string& strMessage, bool bCanGoBack)
{
    std::string strHtml = "<html><body style=\"margin:40px\"><p style=\"color:#8a3a20\">" +
        escapeText(strMessage) + "</p>";
    if (bCanGoBack)
        strHtml += std::string("<p><a href=\"") + BACK_HREF +
            "\">\xE8\xBF\x94\xE5\x9B\x9E</a></p>"; // 返回
    return strHtml + "</body></html>";
}

} // namespace

WebView* WebView::create() { return createAutoreleased<WebView>(); }

WebView::~WebView() = default;

bool WebView::init()
{
    // showPage() uses m_pScroll without a check, so a view whose init() failed must not be used.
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

const std::string& WebView::getTitle() const
{
    // The function returns a reference, so before the first page it needs a lasting empty string
    // to refer to.
    static const std::string s_strNone;
    return m_pDocument ? m_pDocument->getTitle() : s_strNone;
}

void WebView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (m_pScroll) {
        m_pScroll->setContentSize(size);
        // The page is laid out for a given width, so a new size means building it again from the
        // stored text; this also returns it to the top.
        showPage();
    }
}

void WebView::loadFile(const std::string& strFile) { requestLoad(strFile, true); }

void WebView::openLink(const std::string& strHref)
{
    // Checked before resolving, because "webview:" looks like a scheme and would be taken for a
    // remote link.
    if (strHref == BACK_HREF) {
        requestLoad(m_strBackUrl, true);
        return;
    }
    WebLocation location = resolveWebLink(m_strUrl, strHref);
    if (location.eKind == WebLocation::Kind::SamePage) {
        m_pScroll->jumpToTop();
        return;
    }
    requestLoad(location.strTarget, location.eKind == WebLocation::Kind::LocalFile);
}

// Because the load is put off, a link callback from m_pDocument does not replace that document in
// the middle of its own call. The address is captured by value for the same delay.
void WebView::requestLoad(const std::string& strUrl, bool bLocal)
{
    // The latest request wins; a page is loaded once the view takes part in a frame.
    scheduleOnce([this, strUrl, bLocal](float) { load(strUrl, bLocal); }, 0.0f, LOAD_KEY);
}

void WebView::load(const std::string& strUrl, bool bLocal)
{
    // The callback can refuse a load, remote links and the way back included; the shown page then
    // stays as it is and no other callback follows.
    if (m_fnShouldStart && !m_fnShouldStart(this, strUrl)) return;
    if (!bLocal) {
        fail(strUrl,
             "\xE6\xAD\xA4\xE5\xA4\x84\xE5\x8F\xAA\xE8\x83\xBD\xE6\x89\x93\xE5\xBC\x80"
             "\xE6\xB8\xB8\xE6\x88\x8F\xE5\x86\x85\xE7\x9A\x84\xE9\xA1\xB5\xE9\x9D\xA2"
             "\xE3\x80\x82"); // 此处只能打开游戏内的页面。
        return;
    }
    // Read into a local first, so a failed read does not disturb the current page's text.
    std::string strHtml;
    if (!FileUtils::getInstance()->readFile(strUrl, strHtml)) {
        fail(strUrl,
             "\xE6\x89\xBE\xE4\xB8\x8D\xE5\x88\xB0\xE9\xA1\xB5\xE9\x9D\xA2 " + strUrl +
                 "\xE3\x80\x82"); // 找不到页面 ….
        return;
    }
    // These have to be set before showPage(), which reads the text and the address from the
    // members.
    m_strUrl = strUrl;
    m_strHtml = strHtml;
    m_bShowsNote = false;
    showPage();
    if (m_fnDidFinish) m_fnDidFinish(this, strUrl);
}

void WebView::fail(const std::string& strUrl, const std::string& strMessage)
{
    log(LogLevel::Warning, "web view: cannot load %s", strUrl.c_str());
    // Only a real page is remembered, and before m_strUrl is overwritten. If a.html is shown and
    // two loads fail in a row, the way back still leads to a.html; if the very first load fails,
    // the address is empty and the note gets no back link.
    if (!m_bShowsNote) m_strBackUrl = m_strUrl;
    m_strHtml = notePage(strMessage, !m_strBackUrl.empty());
    m_strUrl = strUrl;
    m_bShowsNote = true;
    showPage();
    if (m_fnDidFail) m_fnDidFail(this, strUrl);
}

void WebView::showPage()
{
    const Size size = getContentSize();
    m_pScroll->removeAllChildren();
    // The old tap area goes with the old page's children, so the pointer must not outlive them.
    m_pTapArea = nullptr;
    m_pDocument = std::make_unique<HtmlDocumentView>(
        size.width, size.height, [this](const std::string& strHref) { openLink(strHref); });
    m_fPageHeight = m_pDocument->show(m_strHtml, m_strUrl, m_pScroll->getInnerContainer());
    m_pScroll->setInnerContainerSize(Size(size.width, m_fPageHeight));
    // One invisible widget over the page hears taps; a drag still scrolls the view.
    m_pTapArea = Widget::create();
    if (m_pTapArea) {
        m_pTapArea->setAnchorPoint(Vec2::ZERO);
        // Covers the full page height rather than the visible part, so tap positions count within
        // the page.
        m_pTapArea->setContentSize(Size(size.width, m_fPageHeight));
        m_pTapArea->setTouchEnabled(true);
        m_pTapArea->setSwallowTouches(false);
        m_pTapArea->addClickEventListener([this](Ref*) { onPageTapped(); });
        // The highest z-order keeps it above whatever the document adds to the same container.
        m_pScroll->getInnerContainer()->addChild(m_pTapArea, INT_MAX);
    }
    m_pScroll->jumpToTop();
}

void WebView::onPageTapped()
{
    if (!m_pDocument || !m_pTapArea) return;
    const Vec2 local = m_pTapArea->convertToNodeSpace(m_pTapArea->getTouchEndPosition());
    // Node space counts up from the bottom and the document down from the top: on a page 1000
    // high, a tap at y 950 is 50 below the top.
    m_pDocument->tap(local.x, m_fPageHeight - local.y);
}

} // namespace engine::ui
