// The game rules: a popup with a back button and a web view showing the local page
// "GameHelp.html" (and the pages it links to). Each opening loads the page afresh.
#pragma once

#include <string>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Node;
namespace ui {
class WebView;
}
}

class GameHelpLayer : public GameBaseDialogLayer {
public:
    static constexpr const char* HELP_PAGE = "GameHelp.html";

    // Auto-released, or null when the layout or the web view cannot be built.
    static GameHelpLayer* create();

    bool initDialog();
    void onShowDialog() override;
    void onBackKey() override
    {
        onBackBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    }
    void onBackBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);

    bool onWebViewShouldStartLoading(engine::ui::WebView* pView, const std::string& strUrl);
    void onWebViewDidFinishLoading(engine::ui::WebView* pView, const std::string& strUrl);
    void onWebViewDidFailLoading(engine::ui::WebView* pView, const std::string& strUrl);

    engine::ui::WebView* getWebView() const { return m_pWebView; }

    GameHelpLayer() = default;

private:
    bool createWebView();

    engine::Node* m_rootNode = nullptr;
    engine::ui::WebView* m_pWebView = nullptr;
};
