#include "api/WeChatStandIn.h"

#include "core/RandomToken.h"
#include "core/SecretMask.h"
#include "core/ServerLog.h"
#include "store/WeChatStore.h"

#include <openssl/crypto.h>

namespace server {
namespace {

const char* const kAccessPath = "/sns/oauth2/access_token";
const char* const kRefreshPath = "/sns/oauth2/refresh_token";
const char* const kUserInfoPath = "/sns/userinfo";

Json::Value error(int code, const char* message)
{
    Json::Value v;
    v["errcode"] = code;
    v["errmsg"] = message;
    return v;
}

std::string member(const HttpRequest& request, const char* key)
{
    // A missing member reads as an empty one, so the checks below treat both alike.
    auto it = request.query.find(key);
    return it == request.query.end() ? std::string() : it->second;
}

// Compares without leaking the position of the first difference through timing.
bool sameDigest(const std::string& a, const std::string& b)
{
    // The sizes must agree first, since CRYPTO_memcmp() reads the same number of bytes from both
    // strings.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

bool WeChatStandIn::handles(const std::string& path)
{
    return path == kAccessPath || path == kRefreshPath || path == kUserInfoPath;
}

Json::Value WeChatStandIn::handle(const HttpRequest& request)
{
    if (request.strPath == kAccessPath) return accessToken(request);
    if (request.strPath == kRefreshPath) return refreshToken(request);
    // Whatever is not one of the two token paths ends up here, which is right only for paths that
    // handles() accepted.
    return userInfo(request);
}

bool WeChatStandIn::appIdMatches(const HttpRequest& request) const
{
    return member(request, "appid") == m_strAppId;
}

Json::Value WeChatStandIn::tokenAnswer(const std::string& openId)
{
    WeChatAccount account;
    std::string access, refresh;
    // The account is looked up first, so no tokens are issued for an openid without one. It also
    // supplies the unionid for the answer.
    if (!m_store.account(openId, account) || !m_store.issueTokens(openId, access, refresh))
        return error(-1, "system error");
    Json::Value v;
    v["access_token"] = access;
    v["expires_in"] = WeChatStore::kAccessLifetimeS;
    v["refresh_token"] = refresh;
    v["openid"] = openId;
    v["scope"] = "snsapi_userinfo";
    v["unionid"] = account.strUnionId;
    return v;
}

Json::Value WeChatStandIn::accessToken(const HttpRequest& request)
{
    if (!appIdMatches(request)) return error(40013, "invalid appid");
    if (!sameDigest(RandomToken::sha256Hex(member(request, "secret")), m_strAppSecretSha256))
        return error(40125, "invalid appsecret");
    if (member(request, "grant_type") != "authorization_code")
        return error(40002, "invalid grant_type");
    std::string code = member(request, "code");
    if (code.empty() || code.size() > 256) return error(40029, "invalid code");
    WeChatAccount account;
    if (!m_store.accountForCode(code, account)) return error(-1, "system error");
    SLOG_INFO("WeChat stand-in: code exchanged for openid %s",
              SecretMask::mask(account.strOpenId).c_str());
    return tokenAnswer(account.strOpenId);
}

Json::Value WeChatStandIn::refreshToken(const HttpRequest& request)
{
    if (!appIdMatches(request)) return error(40013, "invalid appid");
    if (member(request, "grant_type") != "refresh_token") return error(40002, "invalid grant_type");
    std::string openId;
    // The account comes from the refresh token alone; this request is not asked for the
    // application secret.
    if (!m_store.openIdForRefresh(member(request, "refresh_token"), openId))
        return error(40030, "invalid refresh_token");
    return tokenAnswer(openId);
}

Json::Value WeChatStandIn::userInfo(const HttpRequest& request)
{
    std::string openId;
    if (!m_store.openIdForAccess(member(request, "access_token"), openId))
        return error(40001, "invalid access_token");
    // The token decides whose profile may be read. The openid in the request must name the same
    // account, so a token for one account cannot fetch another.
    if (openId != member(request, "openid")) return error(40003, "invalid openid");
    WeChatAccount account;
    if (!m_store.account(openId, account)) return error(-1, "system error");
    Json::Value v;
    v["openid"] = account.strOpenId;
    v["nickname"] = account.strNickName;
    v["sex"] = account.nSex;
    v["province"] = "";
    v["city"] = "";
    v["country"] = "CN";
    v["headimgurl"] = account.strHeadImgUrl;
    // A default Json::Value is null, so the empty list needs its type given to appear as [].
    v["privilege"] = Json::Value(Json::arrayValue);
    v["unionid"] = account.strUnionId;
    return v;
}

} // namespace server
