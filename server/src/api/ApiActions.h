#pragma once
#include "api/HttpServer.h"
#include "core/LogThrottle.h"

#include <json/json.h>
#include <map>
#include <string>

namespace server {

struct ServerSettings;
class UserStore;
struct UserRecord;
class PaymentStore;
class UploadStore;
class SessionStore;
class WeChatStore;
class RankStore;

// The actions of "/api": the request's "action", its JSON "param" and "uid" in, one answer out.
// The logins hand out a session key ("skey"); actions that act for a user need that user's key.
class ApiActions {
public:
    struct Stores {
        UserStore& users;
        PaymentStore& payments;
        UploadStore& uploads;
        SessionStore& sessions;
        WeChatStore& weChat;
        RankStore& ranks;
    };

    ApiActions(const ServerSettings& settings, Stores stores);

    Json::Value handle(const HttpRequest& request);
    // Before the body is read: false, with the refusal in answer, for a request that would be
    // refused whatever its body (unknown action, bad param, no valid key where one is needed).
    bool admits(const HttpRequest& request, Json::Value& answer);

private:
    struct Call {
        const HttpRequest& request;
        const Json::Value& param;
        int nUid;
    };
    using Action = Json::Value (ApiActions::*)(const Call&);
    struct Entry {
        Action action;
        bool bForUser; // acts for the request's user: needs the user's key
    };
    static const std::map<std::string, Entry>& actions();
    // The action's entry and its param; null with the refusal in answer.
    const Entry* admitted(const HttpRequest& request, Json::Value& param, Json::Value& answer);
    Json::Value loggedIn(const UserRecord& user);
    void warn(const char* what, const std::string& name, const HttpRequest& request);

    Json::Value visitLogin(const Call& call);
    Json::Value wxLogin(const Call& call);
    Json::Value announcement(const Call& call);
    Json::Value refreshRoomticket(const Call& call);
    Json::Value goodsList(const Call& call);
    Json::Value weChatApplyPay(const Call& call);
    Json::Value weChatPayConfirm(const Call& call);
    Json::Value chatSendSound(const Call& call);
    Json::Value rankList(const Call& call); // in RankList.cpp

    const Json::Value* findGoods(int goodsId) const;

    const ServerSettings& m_settings;
    UserStore& m_users;
    PaymentStore& m_payments;
    UploadStore& m_uploads;
    SessionStore& m_sessions;
    WeChatStore& m_weChat;
    RankStore& m_ranks;
    LogThrottle m_badRequestLog;
};

} // namespace server
