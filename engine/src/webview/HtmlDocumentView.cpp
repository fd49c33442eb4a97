/*
 * Runs a page through litehtml in two passes, first layout and then drawing, because the page
 * height needed to place nodes is known only after layout. The document is kept afterwards so that
 * tap() can find links in it.
 */
#include "HtmlDocumentView.h"

#include "HtmlMasterCss.h"

#include <algorithm>

namespace engine {

namespace {

litehtml::context& sharedContext()
{
    // Built on first use and never freed, so it outlives the documents that refer to it.
    static litehtml::context* s_pContext = [] {
        auto* pContext = new litehtml::context();
        pContext->load_master_stylesheet(HTML_MASTER_CSS);
        return pContext;
    }();
    return *s_pContext;
}

} // namespace

HtmlDocumentView::HtmlDocumentView(float fWidth, float fHeight, HtmlContainer::LinkHandler onLink)
    : m_fWidth(fWidth), m_fHeight(fHeight), m_container(fWidth, fHeight, std::move(onLink))
{
}

float HtmlDocumentView::show(const std::string& strHtml, const std::string& strPageUrl,
                             Node* pTarget)
{
    m_container.setPageUrl(strPageUrl);
    // Nothing may be drawn until the height is known.
    m_container.setTarget(nullptr, 0);
    m_pDocument =
        litehtml::document::createFromUTF8(strHtml.c_str(), &m_container, &sharedContext());
    if (!m_pDocument) return m_fHeight;
    m_pDocument->render(std::max(1, int(m_fWidth)));
    // A page of 300 in a view of 600 counts as 600, which keeps its content at the top.
    const float fHeight = std::max(m_fHeight, float(m_pDocument->height()));
    m_container.setTarget(pTarget, fHeight);
    m_pDocument->draw(0, 0, 0, nullptr);
    // Later callbacks must not reach the caller's node.
    m_container.setTarget(nullptr, 0);
    return fHeight;
}

void HtmlDocumentView::tap(float x, float y)
{
    if (!m_pDocument) return;
    litehtml::position::vector vecRedraw;
    const int nX = int(x), nY = int(y);
    // litehtml finds the element under the pointer as it moves there.
    m_pDocument->on_mouse_over(nX, nY, nX, nY, vecRedraw);
    m_pDocument->on_lbutton_down(nX, nY, nX, nY, vecRedraw);
    m_pDocument->on_lbutton_up(nX, nY, nX, nY, vecRedraw);
}

} // namespace engine
