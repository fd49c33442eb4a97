/*
 * Fills one shop entry from a JSON object and keeps the name, price and id that the purchase
 * dialog needs when the entry is tapped. Values of the wrong type fall back to 0 or an empty text,
 * while a missing layout or button makes creation fail, and the shop then skips the entry.
 */
#include "Layer/Hall/GoodItemNode.h"

#include <cstdio>
#include <new>

#include "ButtonSound.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Hall/GameShopLayer.h"
#include "Layer/Hall/WxPayDialog.h"
#include "Utility/StringUtility.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GoodItemNode.csb";
// The client's own formats, stored GBK-encoded: "%d张" and "￥%d元购买".
constexpr const char* kTicketFormat = "\x25\x64\xD5\xC5";
constexpr const char* kPriceFormat = "\xA3\xA4\x25\x64\xD4\xAA\xB9\xBA\xC2\xF2";

// A missing field, a number sent as text or one outside the int range counts as 0.
int intOf(const Json::Value& value) { return value.isInt() ? value.asInt() : 0; }

} // namespace

GoodItemNode* GoodItemNode::create(Json::Value& goods, GameShopLayer* pShop)
{
    return engine::createAutoreleasedWith(&GoodItemNode::initWithJson, goods, pShop);
}

bool GoodItemNode::initWithJson(Json::Value& goods, GameShopLayer* pShop)
{
    if (!engine::Node::init() || !goods.isObject()) return false;
    // A plain pointer, not owned. The shop must still exist at a tap, which holds while the entry
    // sits in that shop's own list.
    m_pShop = pShop;
    m_nGoodsId = intOf(goods["id"]);
    m_nPriceYuan = intOf(goods["rmb"]);
    m_strName = goods["name"].isString() ? goods["name"].asString() : std::string();
    engine::Node* pRoot = PopupLayout::load(kLayoutFile);
    if (pRoot == nullptr) return false;
    addChild(pRoot);
    auto* pButton = PopupLayout::find<engine::ui::Button>(pRoot, "btn_room_card", kLayoutFile);
    if (pButton == nullptr) return false;
    showDiscount(pRoot, goods["discount"].isString() ? goods["discount"].asString() : "");
    showCountAndPrice(pRoot, intOf(goods["room_ticket"]));
    pButton->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onGoodItemBtn(pSender, e);
        });
    return true;
}

// An empty text, which also stands for a missing or non-text discount, hides the badge with its
// label. The badge is shown again explicitly otherwise, so the layout's initial state does not
// matter. A layout without the badge is accepted.
void GoodItemNode::showDiscount(engine::Node* pRoot, const std::string& strDiscount)
{
    engine::Node* pBadge = PopupLayout::find<engine::Node>(pRoot, "spr_discount_bg", kLayoutFile);
    if (pBadge == nullptr) return;
    pBadge->setVisible(!strDiscount.empty());
    if (strDiscount.empty()) return;
    TLOG_DEBUG("#### discount  %s", strDiscount.c_str());
    if (auto* pText = PopupLayout::find<engine::ui::Text>(pBadge, "txt_discount", kLayoutFile))
        pText->setString(strDiscount);
}

void GoodItemNode::showCountAndPrice(engine::Node* pRoot, int nTickets)
{
    if (auto* pCount = PopupLayout::find<engine::ui::Text>(pRoot, "txt_room_ticket", kLayoutFile)) {
        char szBuf[64];
        // The format is converted before the number goes in; "%d" is plain ASCII and comes through
        // the conversion unchanged, so 10 tickets read "10张". The converted string is a temporary
        // that lasts until the end of this call, long enough for its c_str().
        std::snprintf(szBuf, sizeof(szBuf), StringUtility::GB2312ToUtf8(kTicketFormat).c_str(),
                      nTickets);
        pCount->setString(szBuf);
    }
    if (auto* pPrice = PopupLayout::find<engine::ui::Text>(pRoot, "txt_price", kLayoutFile)) {
        char szBuf[128];
        std::snprintf(szBuf, sizeof(szBuf), StringUtility::GB2312ToUtf8(kPriceFormat).c_str(),
                      m_nPriceYuan);
        pPrice->setString(szBuf);
    }
}

// Only a completed tap counts, so dragging the list from an entry does not open a purchase on
// touch-down. If the dialog cannot be created, the tap has no effect beyond the click sound.
void GoodItemNode::onGoodItemBtn(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    if (WxPayDialog* pDialog = WxPayDialog::create(m_strName, m_nPriceYuan, m_nGoodsId))
        pDialog->showDialog(m_pShop);
}
