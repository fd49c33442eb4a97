// The purchase dialog of one goods entry: asks the API server for a WeChat prepay order and
// hands it to WeChat Pay; the result is told with a toast on the shop, and the dialog stays
// open. The new ticket count reaches the hall through its room-ticket refresh, which the
// platform starts after a completed payment.
#pragma once

#include <memory>
#include <string>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "engine/ui/Widget.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Node;
namespace ui {
class Button;
}
}

class WxPayDialog : public GameBaseDialogLayer {
public:
    // Auto-released, or null when the layout cannot be built.
    static WxPayDialog* create(std::string& strName, int nPriceYuan, int nGoodsId);
    ~WxPayDialog() override;

    bool initDialog(std::string& strName, int nPriceYuan, int nGoodsId);
    void onShowDialog() override;
    void onCloseBtn(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    // A tap asks for a new order; taps wait until the payment (or the refused order) answers.
    void onPayBtn(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onHttpResponse(engine::HttpClient* pClient, engine::HttpResponse* pResponse);
    // The result of WeChat Pay: 0 when paid.
    void onPayResult(int nCode, const char* szData);

    WxPayDialog() = default;

private:
    bool findWidgets();
    void tell(const std::string& strText, int nToastType); // a GameBaseLayer::TOAST_TYPE
    void setPaying(bool bPaying);

    engine::Node* m_rootNode = nullptr;
    engine::ui::Button* m_pCloseBtn = nullptr;
    engine::ui::Button* m_pPayBtn = nullptr;
    int m_nGoodsId = 0;
    bool m_bPaying = false;
    // Answers and results that arrive after the dialog is gone find it false.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
