/*
 * Shows a local HTML page in a web view laid over a popup layout. initDialog() builds from the
 * outside in: the touch blocker, the layout, its back button and last the web view, which needs
 * the loaded layout as its parent. A false from any step ends the building. The three page
 * callbacks are forwarded to methods of the layer: one decides whether a page may load, the other
 * two print the result.
 */
#include "Layer/Hall/GameHelpLayer.h"

#include <cstdio>

#include "ButtonSound.h"
#include "Layer/Base/PopupDimmer.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "engine/ui/Button.h"
#include "engine/webview/WebView.h"

namespace {

constexpr const char* kLayoutFile = "GameHelpLayer.csb";

} // namespace

GameHelpLayer* GameHelpLayer::create() { return createDialog<GameHelpLayer>(); }

bool GameHelpLayer::initDialog()
{
    if (!engine::Layer::init()) return false;
    // Modal without dimming: the page covers the screen.
    PopupDimmer::swallowTouches(this);
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    auto* pBack = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_back", kLayoutFile);
    // The back button is required: a page covering the screen without it would leave only the back
    // key to close it.
    if (pBack == nullptr) return false;
    pBack->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onBackBtnClick(pSender, e);
        });
    return createWebView();
}

bool GameHelpLayer::createWebView()
{
    m_pWebView = engine::ui::WebView::create();
    if (m_pWebView == nullptr) return false;
    m_pWebView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Centre and size together: x runs from 640 - 640 = 0 to 1280, y from 318 - 317.5 = 0.5 to
    // 635.5.
    m_pWebView->setPosition(engine::Vec2(640.0f, 318.0f));
    m_pWebView->setContentSize(engine::Size(1280.0f, 635.0f));
    m_pWebView->loadFile(HELP_PAGE);
    m_pWebView->setScalesPageToFit(true);
    m_pWebView->setOnShouldStartLoading(
        [this](engine::ui::WebView* pView, const std::string& strUrl) {
            return onWebViewShouldStartLoading(pView, strUrl);
        });
    m_pWebView->setOnDidFinishLoading(
        [this](engine::ui::WebView* pView, const std::string& strUrl) {
            onWebViewDidFinishLoading(pView, strUrl);
        });
    m_pWebView->setOnDidFailLoading([this](engine::ui::WebView* pView, const std::string& strUrl) {
        onWebViewDidFailLoading(pView, strUrl);
    });
    // Added under m_rootNode rather than the layer, so it belongs to the node that onShowDialog()
    // hands to playEntry().
    m_rootNode->addChild(m_pWebView);
    return true;
}

void GameHelpLayer::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void GameHelpLayer::onBackBtnClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    // Earlier touch phases are ignored. onBackKey() comes through here too with a null sender, so
    // the sender must stay unused.
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    removeFromParent();
}

bool GameHelpLayer::onWebViewShouldStartLoading(engine::ui::WebView*, const std::string&)
{
    // No address is refused, so links followed from the page open in this same view.
    return true;
}

// The platform console, not the log files: these lines are for whoever develops the page.
void GameHelpLayer::onWebViewDidFinishLoading(engine::ui::WebView*, const std::string& strUrl)
{
    std::printf("onWebViewDidFinishLoading, url is %s\n", strUrl.c_str());
}

void GameHelpLayer::onWebViewDidFailLoading(engine::ui::WebView*, const std::string& strUrl)
{
    std::printf("onWebViewDidFailLoading, url is %s\n", strUrl.c_str());
}
