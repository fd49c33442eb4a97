#pragma once
#include "api/HttpServer.h"

#include <json/json.h>
#include <map>
#include <string>

namespace server {

struct ServerSettings;
class UserStore;
class PaymentStore;
class UploadStore;

// The actions of "/api": the request's "action", its JSON "param" and "uid" in, one answer out.
class ApiActions {
public:
    ApiActions(const ServerSettings& settings, UserStore& users, PaymentStore& payments,
               UploadStore& uploads)
        : m_settings(settings), m_users(users), m_payments(payments), m_uploads(uploads)
    {
    }

    Json::Value handle(const HttpRequest& request);

private:
    struct Call {
        const HttpRequest& request;
        const Json::Value& param;
        int nUid;
    };
    using Action = Json::Value (ApiActions::*)(const Call&);
    static const std::map<std::string, Action>& actions();

    Json::Value visitLogin(const Call& call);
    Json::Value wxLogin(const Call& call);
    Json::Value announcement(const Call& call);
    Json::Value refreshRoomticket(const Call& call);
    Json::Value goodsList(const Call& call);
    Json::Value weChatApplyPay(const Call& call);
    Json::Value weChatPayConfirm(const Call& call);
    Json::Value chatSendSound(const Call& call);

    const Json::Value* findGoods(int goodsId) const;

    const ServerSettings& m_settings;
    UserStore& m_users;
    PaymentStore& m_payments;
    UploadStore& m_uploads;
};

} // namespace server
