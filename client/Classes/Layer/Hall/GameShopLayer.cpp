/*
 * Requests the goods when the screen is built and lays them out as a scrolling grid once the
 * answer arrives. The request outlives neither check nor screen: a shared flag, cleared by the
 * destructor, decides whether the callback may touch the layer. The grid arithmetic sits in two
 * static functions that must agree, because entryPosition() counts down from the height
 * listHeight() returns.
 */
#include "Layer/Hall/GameShopLayer.h"

#include <algorithm>

#include <json/json.h>

#include "ButtonSound.h"
#include "Http/GameHttpClient.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Hall/GameShopAnswer.h"
#include "Layer/Hall/GoodItemNode.h"
#include "engine/net/HttpResponse.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr const char* kLayoutFile = "GameShopLayer.csb";
constexpr int kPerRow = 3;
constexpr float kColumnWidth = 410.0f;
constexpr float kRowHeight = 280.0f;
// The lowest row's bottom and the top row's overhang above the list.
constexpr float kBottomRowY = 40.0f;
constexpr float kTopOverhang = 20.0f;

// Rounds up, so a partly filled row counts as a whole one: 7 goods give (7 + 2) / 3 = 3 rows, and
// 0 goods give 0.
int rowsFor(int nCount) { return (nCount + kPerRow - 1) / kPerRow; }

} // namespace

// For 7 goods, 3 * 280 + 40 - 20 = 860. For 3 goods the sum is 300, so a view 580 high keeps its
// own height and the row stays at the top.
float GameShopLayer::listHeight(int nCount, float fViewHeight)
{
    return std::max(fViewHeight, float(rowsFor(nCount)) * kRowHeight + kBottomRowY - kTopOverhang);
}

// The y axis points up, so later rows get smaller values. In a list of 860 the top row is at 600;
// index 4 is column 1, row 1, at (410, 320), and index 6 lands at (0, 40), exactly kBottomRowY.
engine::Vec2 GameShopLayer::entryPosition(int nIndex, float fListHeight)
{
    const float fTopRowY = fListHeight - kRowHeight + kTopOverhang;
    return engine::Vec2(float(nIndex % kPerRow) * kColumnWidth,
                        fTopRowY - float(nIndex / kPerRow) * kRowHeight);
}

GameShopLayer* GameShopLayer::create() { return GameLayerCreator<GameShopLayer>::createLayer(); }

GameShopLayer::~GameShopLayer() { *m_pAlive = false; }

bool GameShopLayer::init()
{
    if (!GameBaseLayer::init()) return false;
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    auto* pBack = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_back", kLayoutFile);
    m_pGoodList =
        PopupLayout::find<engine::ui::ScrollView>(m_rootNode, "scr_good_list", kLayoutFile);
    if (pBack == nullptr || m_pGoodList == nullptr) return false;
    pBack->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onBackBtn(pSender, e);
        });
    m_pGoodList->setClippingEnabled(true);
    // The callback holds its own share of the flag, which therefore stays readable after the layer
    // is destroyed. It must be tested before anything reached through this.
    GameHttpClient::requestByGet(
        "GoodsList", "{}",
        [this, pAlive = m_pAlive](engine::HttpClient* pClient, engine::HttpResponse* pResponse) {
            if (*pAlive) onHttpResponse(pClient, pResponse);
        });
    showLoading();
    StockDialogFrame::playEntry(m_rootNode);
    return true;
}

void GameShopLayer::onHttpResponse(engine::HttpClient*, engine::HttpResponse* pResponse)
{
    removeLoading();
    GameShopAnswer answer(pResponse);
    if (!answer.isOk()) {
        toast(answer.failureText().c_str(), TOAST_ERROR);
        return;
    }
    showGoods(answer.data()["goods_list"]);
}

void GameShopLayer::showGoods(const Json::Value& goodsList)
{
    if (!goodsList.isArray()) return;
    // Every row inside the scrolled area, so the last goods can be reached and tapped.
    const float fHeight = listHeight(int(goodsList.size()), m_pGoodList->getContentSize().height);
    m_pGoodList->setInnerContainerSize(engine::Size(m_pGoodList->getContentSize().width, fHeight));
    m_pGoodList->jumpToTop();
    int nShown = 0;
    // nShown advances only for entries that were created, so a skipped one leaves no gap in the
    // grid.
    for (Json::ArrayIndex i = 0; i < goodsList.size(); ++i) {
        // A copy, because create() takes a modifiable reference and reading a missing key through
        // one adds that key to the object.
        Json::Value goods = goodsList[i];
        GoodItemNode* pEntry = GoodItemNode::create(goods, this);
        if (pEntry == nullptr) continue;
        pEntry->setPosition(entryPosition(nShown++, fHeight));
        m_pGoodList->addChild(pEntry);
    }
}

void GameShopLayer::onBackBtn(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    GameScreenSwitch::popScene();
}
