#pragma once
#include "api/HttpServer.h"

#include <json/json.h>
#include <string>

namespace server {

class WeChatStore;

// Stand-in for WeChat's OAuth web API ("/sns/oauth2/access_token", "/sns/oauth2/refresh_token",
// "/sns/userinfo"), so that the desktop WeChat simulation can log in against this server.
// The application id and secret are checked (the secret against its SHA-256 digest); failures
// answer with "errcode" like WeChat does.
class WeChatStandIn {
public:
    WeChatStandIn(WeChatStore& store, std::string appId, std::string appSecretSha256)
        : m_store(store), m_strAppId(std::move(appId)),
          m_strAppSecretSha256(std::move(appSecretSha256))
    {
    }

    static bool handles(const std::string& path);
    Json::Value handle(const HttpRequest& request);

private:
    Json::Value accessToken(const HttpRequest& request);
    Json::Value refreshToken(const HttpRequest& request);
    Json::Value userInfo(const HttpRequest& request);
    Json::Value tokenAnswer(const std::string& openId);
    bool appIdMatches(const HttpRequest& request) const;

    WeChatStore& m_store;
    std::string m_strAppId;
    std::string m_strAppSecretSha256;
};

} // namespace server
