// The shop: a screen pushed over the hall that lists the goods the API server sells, one
// GoodItemNode each, three to a row; a tap on one opens its WxPayDialog.
#pragma once

#include <memory>

#include "Layer/Base/GameBaseLayer.h"
#include <json/value.h>

#include "engine/ui/Widget.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Node;
namespace ui {
class ScrollView;
}
}

class GameShopLayer : public GameBaseLayer {
public:
    // The height of the scrolled area for nCount goods: all their rows, at least the view's.
    static float listHeight(int nCount, float fViewHeight);
    // Where the i-th entry goes in a list that high: three per row, rows 280 apart from the top
    // (the first at 320 in a list of 580).
    static engine::Vec2 entryPosition(int nIndex, float fListHeight);

    // Auto-released, or null when the layout cannot be built. It asks for the goods list at
    // once, under the loading overlay.
    static GameShopLayer* create();
    ~GameShopLayer() override;
    bool init() override;

    void onBackBtn(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onHttpResponse(engine::HttpClient* pClient, engine::HttpResponse* pResponse);

    GameShopLayer() = default;

private:
    void showGoods(const Json::Value& goodsList);

    engine::Node* m_rootNode = nullptr;
    engine::ui::ScrollView* m_pGoodList = nullptr;
    // Answers that arrive after the shop is gone find it false.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
