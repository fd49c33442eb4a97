/*
 * Runs one purchase from tap to toast. onPayBtn() locks the pay button and requests an order,
 * onHttpResponse() passes the order's fields to WeChat Pay, and onPayResult() unlocks the button
 * and tells the outcome; a refused order unlocks it earlier. Both answers arrive through callbacks
 * that may outlive the dialog, so each one checks the shared m_pAlive flag before it touches a
 * member.
 */
#include "Layer/Hall/WxPayDialog.h"

#include <json/json.h>

#include <cstdio>

#include "ButtonSound.h"
#include "Http/GameHttpClient.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/PopupDimmer.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Hall/GameShopAnswer.h"
#include "Utility/StringUtility.h"
#include "WxSocial.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GamePayDialog.csb";
// The client's own texts, stored GBK-encoded: "%d元", "支付成功, 刷新房卡中..." and "支付取消！".
constexpr const char* kPriceFormat = "\x25\x64\xD4\xAA";
constexpr const char* kPaidText =
    "\xD6\xA7\xB8\xB6\xB3\xC9\xB9\xA6\x2C\x20\xCB\xA2\xD0\xC2\xB7\xBF\xBF\xA8\xD6\xD0\x2E\x2E\x2E";
constexpr const char* kCancelledText = "\xD6\xA7\xB8\xB6\xC8\xA1\xCF\xFB\xA3\xA1";

// A field that is missing or not a string becomes an empty string.
std::string textOf(const Json::Value& data, const char* key)
{
    return data[key].isString() ? data[key].asString() : std::string();
}

} // namespace

WxPayDialog* WxPayDialog::create(std::string& strName, int nPriceYuan, int nGoodsId)
{
    return createDialog<WxPayDialog>(strName, nPriceYuan, nGoodsId);
}

// The callbacks hold their own shared_ptr to this flag, so it can still be read after the dialog's
// members are gone.
WxPayDialog::~WxPayDialog() { *m_pAlive = false; }

bool WxPayDialog::initDialog(std::string& strName, int nPriceYuan, int nGoodsId)
{
    if (!engine::Layer::init() || PopupDimmer::addTo(this) == nullptr) return false;
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    // The name and price texts are used below without a null check; findWidgets() has to confirm
    // them first.
    if (!findWidgets()) return false;
    m_pCloseBtn->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onCloseBtn(pSender, e);
        });
    m_pPayBtn->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onPayBtn(pSender, e);
        });
    PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_good_name", kLayoutFile)
        ->setString(strName);
    char szBuf[128];
    // The format is converted before it is filled in: its "%d" is plain ASCII and keeps its
    // meaning, so a price of 6 gives "6元" in UTF-8.
    std::snprintf(szBuf, sizeof(szBuf), StringUtility::GB2312ToUtf8(kPriceFormat).c_str(),
                  nPriceYuan);
    PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_price", kLayoutFile)->setString(szBuf);
    m_nGoodsId = nGoodsId;
    return true;
}

bool WxPayDialog::findWidgets()
{
    m_pCloseBtn = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_close", kLayoutFile);
    m_pPayBtn = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_wx_pay", kLayoutFile);
    return m_pCloseBtn != nullptr && m_pPayBtn != nullptr &&
        PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_good_name", kLayoutFile) != nullptr &&
        PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_price", kLayoutFile) != nullptr;
}

void WxPayDialog::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void WxPayDialog::onCloseBtn(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    // This may destroy the dialog, so no member is used after it. A request under way is not
    // cancelled; its answer finds the flag false and is dropped.
    removeFromParent();
}

void WxPayDialog::onPayBtn(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    // m_bPaying is tested besides the button's disabled state, so a tap that still gets through
    // starts no second order.
    if (eType != engine::ui::Widget::TouchEventType::ENDED || m_bPaying) return;
    // Locked before the request goes out, so that the answer, whenever it comes, is what unlocks
    // it.
    setPaying(true);
    Json::Value params;
    params["goods_id"] = m_nGoodsId;
    params["ua"] = "android";
    params["version"] = "1.0";
    GameHttpClient::requestByGet(
        "WeChatApplyPay", GameHttpClient::paramText(params),
        [this, pAlive = m_pAlive](engine::HttpClient* pClient, engine::HttpResponse* pResponse) {
            if (*pAlive) onHttpResponse(pClient, pResponse);
        });
    playButtonClickSound();
}

void WxPayDialog::onHttpResponse(engine::HttpClient*, engine::HttpResponse* pResponse)
{
    GameShopAnswer answer(pResponse);
    if (!answer.isOk()) {
        // No order, no payment: the player learns why and may try again.
        setPaying(false);
        tell(answer.failureText(), GameBaseLayer::TOAST_ERROR);
        return;
    }
    const Json::Value& data = answer.data();
    // The strings made by textOf() are temporaries that live until this call returns, so their
    // pointers are good only during doWxPay(). The button stays locked from here until
    // onPayResult().
    WxSocial::getInstance()->doWxPay(textOf(data, "prepayid").c_str(),
                                     textOf(data, "noncestr").c_str(),
                                     textOf(data, "package").c_str(), textOf(data, "sign").c_str(),
                                     textOf(data, "partnerid").c_str(),
                                     data["timestamp"].isInt() ? data["timestamp"].asInt() : 0,
                                     [this, pAlive = m_pAlive](int nCode, const char* szData) {
                                         if (*pAlive) onPayResult(nCode, szData);
                                     });
}

void WxPayDialog::setPaying(bool bPaying)
{
    // One order at a time: a second tap before the payment's answer would charge twice.
    m_bPaying = bPaying;
    m_pPayBtn->setEnabled(!bPaying);
}

void WxPayDialog::onPayResult(int nCode, const char*)
{
    // Unlocked for every result, so the same goods can be bought again or a cancelled payment
    // retried.
    setPaying(false);
    const char* szText = nCode == 0 ? kPaidText : kCancelledText;
    tell(StringUtility::GB2312ToUtf8(szText), GameBaseLayer::TOAST_INFO);
}

void WxPayDialog::tell(const std::string& strText, int nToastType)
{
    // Without a parent layer there is nowhere to show the toast, and the text is dropped.
    if (m_parentLayer == nullptr) return;
    m_parentLayer->toast(strText.c_str(), static_cast<GameBaseLayer::TOAST_TYPE>(nToastType));
}
