// WeChat above the platform adapter: the login (authorisation, then WeChat's OAuth web API,
// with the tokens kept between runs), the room invitation, screenshot sharing and payment.
#pragma once

#include "Platform/IPlatformAdapter.h"
#include "WxLoginInfo.h"

#include <functional>
#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

using WxLoginCallback = std::function<void(bool ok, const WxLoginInfo* info)>;

class WxSocial {
public:
    static WxSocial* getInstance();

    // Calls back once, on the main thread: (true, info) or (false, null).
    void doWxLogin(WxLoginCallback callback);
    void shareRoom(const char* link, const char* title, const char* description,
                   PlatformCallback callback);
    // Captures the screen into "_share.png" and shares it; a failed capture shows a message
    // box and calls nobody back.
    void shareCaptureScreen(const char* link, const char* title, const char* description,
                            PlatformCallback callback);
    void doWxPay(const char* prepayid, const char* noncestr, const char* package, const char* sign,
                 const char* partnerid, int timestamp, PlatformCallback callback);

    // Host (and optional ":port") of the OAuth web API, reached over https; the build's
    // setting by default.
    void setApiHost(const std::string& strHost) { m_strApiHost = strHost; }
    const std::string& getApiHost() const { return m_strApiHost; }
    // PEM file of the certificate authorities trusted for it; empty = the system store. It
    // applies to this API's requests only.
    void setCaFile(const std::string& strPath) { m_strCaFile = strPath; }
    const std::string& getCaFile() const { return m_strCaFile; }

    static constexpr const char* KEY_OPEN_ID = "weChat_open_id";
    static constexpr const char* KEY_ACCESS_TOKEN = "weChat_access_token";
    static constexpr const char* KEY_REFRESH_TOKEN = "weChat_refresh_token";
    static constexpr const char* KEY_SCOPE = "weChat_scope";
    static constexpr const char* KEY_EXPIRES_IN = "weChat_expires_in";
    static constexpr const char* KEY_TOKEN_ACCESS_TIME = "weChat_token_access_time";
    static constexpr const char* KEY_REFRESH_TOKEN_ACCESS_TIME = "weChat_refresh_token_access_time";

    // Forgets the stored WeChat login (tokens and their times).
    void clearUserData();

private:
    WxSocial();

    void wxAuthorizeTokenCb(int code, const char* data);
    void onWxRefreshTokenHttpResponse(engine::HttpClient* pClient, engine::HttpResponse* pResponse);
    void WxLoginGetUserInfo(const std::string& token, const std::string& openid);
    void onWxLoginHttpResponse(engine::HttpClient* pClient, engine::HttpResponse* pResponse);
    void RefreshWxToken();

    void sendGet(const std::string& strPath, const std::string& strQuery,
                 void (WxSocial::*onResponse)(engine::HttpClient*, engine::HttpResponse*));
    // The login ends: the callback is called once and forgotten.
    void finishLogin(bool ok, const WxLoginInfo* info);
    void failLogin();

    WxLoginCallback m_loginCallback;
    std::string m_strAppId;
    std::string m_strAppSecret;
    std::string m_strApiHost;
    std::string m_strCaFile;
};
