// One goods entry of the shop: its ticket count, its price and an optional discount badge; a
// tap opens the purchase dialog for it on the shop.
#pragma once

#include <json/value.h>

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class GameShopLayer;

class GoodItemNode : public engine::Node {
public:
    // Auto-released, or null when the layout cannot be built.
    static GoodItemNode* create(Json::Value& goods, GameShopLayer* pShop);

    bool initWithJson(Json::Value& goods, GameShopLayer* pShop);
    void onGoodItemBtn(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);

    GoodItemNode() = default;

private:
    void showDiscount(engine::Node* pRoot, const std::string& strDiscount);
    void showCountAndPrice(engine::Node* pRoot, int nTickets);

    GameShopLayer* m_pShop = nullptr;
    std::string m_strName;
    int m_nPriceYuan = 0;
    int m_nGoodsId = 0;
};
