/*
 * Runs the WeChat login as a chain of requests, and hands invitations, payments and screenshots to
 * the platform adapter. The stored settings decide where a login starts: without a token time it
 * asks the platform for a code and exchanges it, with an expired token it refreshes, and otherwise
 * it goes straight to the user info. Exchange and refresh share one response handler, which stores
 * the new tokens before it requests the user info. Success and failure both end in finishLogin,
 * which uses up the one pending callback.
 */
#include "WxSocial.h"

#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"

#include "engine/app/MessageBox.h"
#include "engine/base/JsonReader.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/ScreenCapture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include "tessaly/BuildSettings.h"

#include <json/json.h>

#include <ctime>

namespace {

// In seconds; stands in when the setting or the server's answer gives no usable lifetime.
constexpr int kDefaultExpiresIn = 7200;
constexpr const char* kShareFile = "_share.png";
// The client's own texts, stored GBK-encoded: "截屏失败！" and "获取截屏失败！".
constexpr const char* kCaptureFailedText = "\xBD\xD8\xC6\xC1\xCA\xA7\xB0\xDC\xA3\xA1";
constexpr const char* kCaptureMissingText =
    "\xBB\xF1\xC8\xA1\xBD\xD8\xC6\xC1\xCA\xA7\xB0\xDC\xA3\xA1";

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

int nowSeconds() { return static_cast<int>(std::time(nullptr)); }

// key=value with the value URL-encoded: codes and tokens come from outside.
std::string queryPair(const char* key, const std::string& value)
{
    // urlEncode takes its input by non-const reference, so it works on a copy.
    std::string raw = value, encoded;
    StringUtility::urlEncode(raw, encoded);
    return std::string(key) + "=" + encoded;
}

// Members of another type read as empty: jsoncpp would throw on the conversion.
std::string textOf(const Json::Value& answer, const char* key)
{
    // The const lookup yields null for a missing member, so that reads as empty too and adds
    // nothing to answer.
    return answer[key].isString() ? answer[key].asString() : std::string();
}

bool parseAnswer(engine::HttpResponse* pResponse, Json::Value& answer)
{
    // The object check protects the callers: jsoncpp's isMember and lookups by key fail on an
    // array, a number or a string.
    return engine::parseJson(pResponse->getResponseDataString(), answer) && answer.isObject();
}

// gbkText must be GBK like the two constants above; text already in UTF-8 would be garbled by the
// conversion.
void showError(const char* gbkText)
{
    engine::showMessageBox(StringUtility::GB2312ToUtf8(gbkText).c_str(), "error");
}

} // namespace

WxSocial* WxSocial::getInstance()
{
    // Lives until the process exits, which the lambdas that capture this rely on.
    static WxSocial s_instance;
    return &s_instance;
}

WxSocial::WxSocial()
    : m_strAppId(tessaly::kWeChatAppId), m_strAppSecret(tessaly::kWeChatAppSecret),
      m_strApiHost(tessaly::kWeChatApiHost), m_strCaFile(tessaly::kWeChatCaFile)
{
}

void WxSocial::doWxLogin(WxLoginCallback callback)
{
    m_loginCallback = std::move(callback);
    const int t = settings()->getIntegerForKey(KEY_TOKEN_ACCESS_TIME, 0);
    // A token stored at 1000 with a lifetime of 7200 is still used at 8199 and refreshed from 8200
    // on.
    const int e = settings()->getIntegerForKey(KEY_EXPIRES_IN, kDefaultExpiresIn);
    // Zero means no token was stored, or clearUserData removed it.
    if (t == 0) {
        GetPlatformAdapter()->WxAuthLogin(
            [this](int code, const char* data) { wxAuthorizeTokenCb(code, data); });
        return;
    }
    // A token exactly as old as its lifetime counts as expired, so every path calls back.
    if (nowSeconds() - t >= e)
        RefreshWxToken();
    else
        WxLoginGetUserInfo(settings()->getStringForKey(KEY_ACCESS_TOKEN),
                           settings()->getStringForKey(KEY_OPEN_ID));
}

void WxSocial::wxAuthorizeTokenCb(int code, const char* data)
{
    if (code != 0) {
        // The settings stay as they are here; failures from the token request onwards go through
        // failLogin, which clears them.
        finishLogin(false, nullptr);
        return;
    }
    // A null data is sent as an empty code. The handler reads the same members from this answer as
    // from a refresh, so both requests name it.
    sendGet("/sns/oauth2/access_token",
            queryPair("appid", m_strAppId) + "&" + queryPair("secret", m_strAppSecret) + "&" +
                queryPair("code", data != nullptr ? data : "") + "&grant_type=authorization_code",
            &WxSocial::onWxRefreshTokenHttpResponse);
}

// When the refresh is refused, failLogin clears the stored tokens, so the next doWxLogin asks the
// platform for a new authorization.
void WxSocial::RefreshWxToken()
{
    sendGet("/sns/oauth2/refresh_token",
            queryPair("appid", m_strAppId) + "&grant_type=refresh_token&" +
                queryPair("refresh_token", settings()->getStringForKey(KEY_REFRESH_TOKEN)),
            &WxSocial::onWxRefreshTokenHttpResponse);
}

void WxSocial::onWxRefreshTokenHttpResponse(engine::HttpClient*, engine::HttpResponse* pResponse)
{
    TLOG_MESSAGE("onWxRefreshTokenHttpResponse");
    if (pResponse == nullptr || !pResponse->isSucceed()) {
        TLOG_MESSAGE("onWxRefreshTokenHttpResponse Faild");
        failLogin();
        return;
    }
    Json::Value answer;
    if (!parseAnswer(pResponse, answer)) {
        // Unparsed text may still hold a token: only its size is logged.
        TLOG_MESSAGE("onWxRefreshTokenHttpResponse response: (not JSON, %zu bytes)",
                     pResponse->getResponseData()->size());
        failLogin();
        return;
    }
    // Written out again from the parsed value, so a key spelled with escapes in the answer reaches
    // the masking in its plain form.
    TLOG_MESSAGE("onWxRefreshTokenHttpResponse response: %s",
                 LogMask::secretsMasked(Json::StyledWriter().write(answer)).c_str());
    // WeChat reports its errors in the body of a successful HTTP response, so isSucceed alone does
    // not tell. The member's presence decides, whatever its value.
    if (answer.isMember("errcode")) {
        failLogin();
        return;
    }
    const std::string strToken = textOf(answer, "access_token");
    const std::string strOpenId = textOf(answer, "openid");
    const int now = nowSeconds();
    settings()->setStringForKey(KEY_OPEN_ID, strOpenId);
    settings()->setStringForKey(KEY_ACCESS_TOKEN, strToken);
    settings()->setStringForKey(KEY_REFRESH_TOKEN, textOf(answer, "refresh_token"));
    settings()->setStringForKey(KEY_SCOPE, textOf(answer, "scope"));
    // A lifetime that is missing or no int becomes 7200, the same default doWxLogin reads when the
    // key is absent.
    settings()->setIntegerForKey(KEY_EXPIRES_IN,
                                 answer["expires_in"].isInt() ? answer["expires_in"].asInt()
                                                              : kDefaultExpiresIn);
    // This non-zero time is what makes the next doWxLogin skip the platform's authorization.
    settings()->setIntegerForKey(KEY_TOKEN_ACCESS_TIME, now);
    settings()->setIntegerForKey(KEY_REFRESH_TOKEN_ACCESS_TIME, now);
    WxLoginGetUserInfo(strToken, strOpenId);
}

void WxSocial::WxLoginGetUserInfo(const std::string& token, const std::string& openid)
{
    sendGet("/sns/userinfo", queryPair("access_token", token) + "&" + queryPair("openid", openid),
            &WxSocial::onWxLoginHttpResponse);
}

void WxSocial::onWxLoginHttpResponse(engine::HttpClient*, engine::HttpResponse* pResponse)
{
    TLOG_MESSAGE("onWxHttpResponse");
    if (pResponse == nullptr || !pResponse->isSucceed()) {
        TLOG_MESSAGE("loginFaild");
        failLogin();
        return;
    }
    TLOG_MESSAGE("WeiXin Login response: %s",
                 LogMask::secretsMasked(pResponse->getResponseDataString()).c_str());
    Json::Value answer;
    // The parse must come first: isMember needs the object that parseAnswer has checked for.
    if (!parseAnswer(pResponse, answer) || answer.isMember("errcode")) {
        failLogin();
        return;
    }
    WxLoginInfo info;
    info.unionid = textOf(answer, "unionid");
    info.nickname = textOf(answer, "nickname");
    info.headimgurl = textOf(answer, "headimgurl");
    info.sex = answer["sex"].isInt() ? answer["sex"].asInt() : 0;
    // Both ways here have the token in the settings already: doWxLogin read it from there, and the
    // token handler stored it before asking for the user info.
    info.accessToken = settings()->getStringForKey(KEY_ACCESS_TOKEN);
    finishLogin(true, &info);
}

// Removing the token time is what restarts the login from authorization; the other keys go with it
// so that no part of an old token set remains.
void WxSocial::clearUserData()
{
    for (const char* key : {KEY_OPEN_ID, KEY_ACCESS_TOKEN, KEY_REFRESH_TOKEN, KEY_SCOPE,
                            KEY_EXPIRES_IN, KEY_TOKEN_ACCESS_TIME, KEY_REFRESH_TOKEN_ACCESS_TIME})
        settings()->deleteValueForKey(key);
}

void WxSocial::failLogin()
{
    // Cleared first, so a callback that tries again starts from a clean state.
    clearUserData();
    finishLogin(false, nullptr);
}

void WxSocial::finishLogin(bool ok, const WxLoginInfo* info)
{
    // The member is emptied before the call because the callback may call doWxLogin, which sets a
    // new one; clearing it afterwards would lose that. The explicit null is needed since a move
    // need not leave its source empty.
    WxLoginCallback callback = std::move(m_loginCallback);
    m_loginCallback = nullptr;
    if (callback) callback(ok, info);
}

// strPath starts with a slash and strQuery is already encoded, as both enter the URL unchanged.
// onResponse is one of this class's handlers, called on this when the response comes.
void WxSocial::sendGet(const std::string& strPath, const std::string& strQuery,
                       void (WxSocial::*onResponse)(engine::HttpClient*, engine::HttpResponse*))
{
    engine::HttpRequest request;
    request.setRequestType(engine::HttpRequest::Type::GET);
    request.setUrl("https://" + m_strApiHost + strPath + "?" + strQuery);
    request.setSslCaFile(m_strCaFile);
    request.setResponseCallback(
        [this, onResponse](engine::HttpClient* pClient, engine::HttpResponse* pResponse) {
            (this->*onResponse)(pClient, pResponse);
        });
    engine::HttpClient::getInstance()->sendImmediate(request);
}

void WxSocial::shareRoom(const char* link, const char* title, const char* description,
                         PlatformCallback callback)
{
    // The pointers are passed on as given, null included; shareCaptureScreen turns null into an
    // empty text instead.
    GetPlatformAdapter()->WxInviteGame(link, title, description, std::move(callback));
}

void WxSocial::doWxPay(const char* prepayid, const char* noncestr, const char* package,
                       const char* sign, const char* partnerid, int timestamp,
                       PlatformCallback callback)
{
    GetPlatformAdapter()->WxPay(prepayid, noncestr, package, sign, partnerid, timestamp,
                                std::move(callback));
}

void WxSocial::shareCaptureScreen(const char* link, const char* title, const char* description,
                                  PlatformCallback callback)
{
    // The capture ends in a later frame: the texts are copied for it.
    auto onCaptured = [strLink = std::string(link ? link : ""),
                       strTitle = std::string(title ? title : ""),
                       strDescription = std::string(description ? description : ""),
                       callback = std::move(callback)](bool bSucceeded, const std::string&) {
        // On this failure, as on a missing file below, the message box is the only outcome and
        // callback is not called.
        if (!bSucceeded) {
            showError(kCaptureFailedText);
            return;
        }
        // captureScreen is given the bare file name, and the picture is looked for under the
        // writable path; both places must use kShareFile.
        const std::string strPath =
            engine::FileUtils::getInstance()->getWritablePath() + kShareFile;
        if (!engine::FileUtils::getInstance()->isFileExist(strPath)) {
            showError(kCaptureMissingText);
            return;
        }
        // The lambda is not mutable, so its captured callback is const here and can be copied but
        // not moved.
        GetPlatformAdapter()->WxShare(strPath.c_str(), strLink.c_str(), strTitle.c_str(),
                                      strDescription.c_str(), callback);
    };
    engine::utils::captureScreen(onCaptured, kShareFile);
}
