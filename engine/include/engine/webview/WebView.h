#pragma once

#include "engine/ui/Widget.h"
#include "engine/webview/HtmlPage.h"

#include <functional>
#include <string>

namespace engine::ui {

class ScrollView;

// The desktop web view: shows a local HTML content file as readable text (headings,
// paragraphs, list items) in a vertically scrolling panel the size of the widget, and follows
// its links to other local files. Loads start on the next frame, so callbacks attached right
// after loadFile() still hear about it. Every callback gets the page's URL: the path as it
// was loaded, or the link as written for pages outside the game.
class WebView : public Widget {
public:
    using ShouldStartLoadingCallback =
        std::function<bool(WebView* pSender, const std::string& strUrl)>;
    using LoadingCallback = std::function<void(WebView* pSender, const std::string& strUrl)>;

    static WebView* create();
    bool init() override;

    void loadFile(const std::string& strFile);
    // What a tap on a link of the current page does.
    void openLink(const std::string& strHref);
    // The page shown; empty before the first page has loaded.
    const std::string& getUrl() const { return m_strUrl; }
    const HtmlPage& getPage() const { return m_page; }

    // The text always wraps to the view's width; the flag is kept for callers that ask.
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

    ScrollView* m_pScroll = nullptr;
    std::string m_strUrl;
    HtmlPage m_page;
    bool m_bScalesPageToFit = false;
    ShouldStartLoadingCallback m_fnShouldStart;
    LoadingCallback m_fnDidFinish;
    LoadingCallback m_fnDidFail;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
