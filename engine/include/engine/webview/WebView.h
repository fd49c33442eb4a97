#pragma once

#include "engine/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class HtmlDocumentView;
}

namespace engine::ui {

class ScrollView;

// The desktop web view: shows a local HTML content file, laid out with its CSS (tables,
// inline styles, colours, local images) by litehtml, in a vertically scrolling panel the size
// of the widget, and follows its links to other local files; a link outside the game shows a
// short note instead. Loads start on the next frame, so callbacks attached right after
// loadFile() still hear about it. Every callback gets the page's URL: the path as it was
// loaded, or the link as written for pages outside the game.
class WebView : public Widget {
public:
    using ShouldStartLoadingCallback =
        std::function<bool(WebView* pSender, const std::string& strUrl)>;
    using LoadingCallback = std::function<void(WebView* pSender, const std::string& strUrl)>;

    static WebView* create();
    ~WebView() override;
    bool init() override;

    void loadFile(const std::string& strFile);
    // What a tap on a link of the current page does.
    void openLink(const std::string& strHref);
    // The page shown; empty before the first page has loaded.
    const std::string& getUrl() const { return m_strUrl; }
    // The page's <title>.
    const std::string& getTitle() const;
    // The laid-out page's height (at least the view's); its nodes are the scroll view's.
    float getPageHeight() const { return m_fPageHeight; }
    ScrollView* getScrollView() const { return m_pScroll; }

    // Pages are always laid out at the view's width; the flag is kept for callers that ask.
    void setScalesPageToFit(bool bScales) { m_bScalesPageToFit = bScales; }
    bool getScalesPageToFit() const { return m_bScalesPageToFit; }

    // Its answer decides whether the page is loaded.
    void setOnShouldStartLoading(const ShouldStartLoadingCallback& callback)
    {
        m_fnShouldStart = callback;
    }
    void setOnDidFinishLoading(const LoadingCallback& callback) { m_fnDidFinish = callback; }
    void setOnDidFailLoading(const LoadingCallback& callback) { m_fnDidFail = callback; }

    void setContentSize(const Size& size) override;

protected:
    WebView() = default;

private:
    void requestLoad(const std::string& strUrl, bool bLocal);
    void load(const std::string& strUrl, bool bLocal);
    void fail(const std::string& strUrl, const std::string& strMessage);
    void showPage();
    void onPageTapped();

    ScrollView* m_pScroll = nullptr;
    Widget* m_pTapArea = nullptr;
    std::string m_strUrl;
    std::string m_strHtml;
    // While a note stands in for a page that failed: the page to go back to.
    bool m_bShowsNote = false;
    std::string m_strBackUrl;
    float m_fPageHeight = 0;
    std::unique_ptr<HtmlDocumentView> m_pDocument;
    bool m_bScalesPageToFit = false;
    ShouldStartLoadingCallback m_fnShouldStart;
    LoadingCallback m_fnDidFinish;
    LoadingCallback m_fnDidFail;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
