#include "api/ApiActions.h"

#include "api/ApiAnswer.h"
#include "core/JsonText.h"
#include "core/RandomToken.h"
#include "core/ServerLog.h"
#include "core/ServerSettings.h"
#include "store/PaymentStore.h"
#include "store/SessionStore.h"
#include "store/UploadStore.h"
#include "store/UserStore.h"
#include "store/WeChatStore.h"

#include <cstdlib>
#include <ctime>

namespace server {
namespace {

const char* const kDatabaseError = "服务器繁忙，请稍后再试";
// Sent when the session key was accepted but the user store finds no record for the uid.
const char* const kUnknownUser = "用户不存在，请重新登录";
const char* const kBadKey = "登录已失效，请重新登录";
// Counted in bytes, not characters: 256 bytes hold 85 Chinese characters of three UTF-8 bytes
// each.
constexpr size_t kMaxTextParam = 256;

// The keys are wire names, unusual spellings included, so a change here changes the protocol.
// "room_ticket" goes out as a number here, but as a string from refreshRoomticket and
// weChatPayConfirm.
Json::Value playerData(const UserRecord& user)
{
    Json::Value d;
    d["uid"] = user.nUid;
    d["nike_name"] = user.strNickName;
    d["sex"] = user.nSex;
    d["avater_url"] = user.strAvatarUrl;
    d["room_ticket"] = user.nRoomTicket;
    d["integral"] = user.nIntegral;
    d["creadit"] = user.nCredit;
    d["login_ip"] = user.strLoginIp;
    return d;
}

// False for a missing key, a value that is not a string or one that is too long, and out then
// keeps its old value. An empty string passes, so a caller that needs content must test for it.
bool textParam(const Json::Value& param, const char* key, std::string& out)
{
    const Json::Value& v = param[key];
    if (!v.isString() || v.asString().size() > kMaxTextParam) return false;
    out = v.asString();
    return true;
}

// Accepts one to eight characters from a-z and 0-9, because the suffix becomes part of a URL:
// "amr" passes, while "AMR", "a.b" and "a/b" do not.
bool safeSuffix(const std::string& suffix)
{
    if (suffix.empty() || suffix.size() > 8) return false;
    for (char c : suffix)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Links this client fetches later: the configured host, or this server's own address that the
// client reached, and the port that took the request. Never the request's Host header.
std::string publicBase(const HttpRequest& request, const std::string& configuredHost)
{
    std::string host = configuredHost.empty() ? request.strLocalIp : configuredHost;
    if (host.empty()) host = "127.0.0.1";
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1"
    // becomes "[::1]". Any colon triggers this, so the configured host has to come without a port.
    if (host.find(':') != std::string::npos && host[0] != '[') host = "[" + host + "]";
    return (request.bTls ? "https://" : "http://") + host + ":" +
        std::to_string(request.nLocalPort);
}

// A missing key and an empty value look the same to the caller.
std::string textOf(const HttpRequest& request, const char* key)
{
    auto it = request.query.find(key);
    return it == request.query.end() ? std::string() : it->second;
}

// Gives 0 for "no usable uid": a missing or empty value, trailing text as in "12x", zero, a
// negative number, or anything from 2147483647 up. strtol clamps an overflowing number to
// LONG_MAX, which the upper bound also turns into 0.
int uidOf(const HttpRequest& request)
{
    auto it = request.query.find("uid");
    if (it == request.query.end()) return 0;
    char* end = nullptr;
    long v = strtol(it->second.c_str(), &end, 10);
    return (*end == '\0' && v > 0 && v < 0x7fffffff) ? static_cast<int>(v) : 0;
}

} // namespace

ApiActions::ApiActions(const ServerSettings& settings, Stores stores)
    : m_settings(settings), m_users(stores.users), m_payments(stores.payments),
      m_uploads(stores.uploads), m_sessions(stores.sessions), m_weChat(stores.weChat),
      m_ranks(stores.ranks), m_badRequestLog(settings.nLogRepeatIntervalS)
{
}

const std::map<std::string, ApiActions::Entry>& ApiActions::actions()
{
    static const std::map<std::string, Entry> table = {
        {"VisitLogin", {&ApiActions::visitLogin, false}},
        {"WxLogin", {&ApiActions::wxLogin, false}},
        {"Announcement", {&ApiActions::announcement, false}},
        {"RefreshRoomticket", {&ApiActions::refreshRoomticket, true}},
        {"GoodsList", {&ApiActions::goodsList, false}},
        {"WeChatApplyPay", {&ApiActions::weChatApplyPay, true}},
        {"WeChatPayConfirm", {&ApiActions::weChatPayConfirm, true}},
        {"ChatSendSound", {&ApiActions::chatSendSound, true}},
        {"RankList", {&ApiActions::rankList, true}},
    };
    return table;
}

void ApiActions::warn(const char* what, const std::string& name, const HttpRequest& request)
{
    // The name comes from the request, so the format cuts it to 64 bytes. Reports that the
    // throttle holds back appear as a count in the next one let through.
    if (m_badRequestLog.allow())
        SLOG_WARN("API \"%.64s\" from %s: %s (and %d more refused requests since the last "
                  "report)",
                  name.c_str(), request.strPeerIp.c_str(), what, m_badRequestLog.suppressed());
}

const ApiActions::Entry* ApiActions::admitted(const HttpRequest& request, Json::Value& param,
                                              Json::Value& answer)
{
    std::string name = textOf(request, "action");
    auto it = actions().find(name);
    if (it == actions().end()) {
        warn("unknown action", name, request);
        answer = ApiAnswer::fail("未知的请求");
        return nullptr;
    }
    param = Json::Value(Json::objectValue);
    std::string paramText = textOf(request, "param");
    if (!paramText.empty() && !JsonText::parseObject(paramText, param)) {
        warn("param is not a JSON object", name, request);
        answer = ApiAnswer::fail("请求参数错误");
        return nullptr;
    }
    if (it->second.bForUser && !m_sessions.check(uidOf(request), textOf(request, "skey"))) {
        warn("no valid session key for the uid", name, request);
        answer = ApiAnswer::fail(kBadKey);
        return nullptr;
    }
    return &it->second;
}

bool ApiActions::admits(const HttpRequest& request, Json::Value& answer)
{
    Json::Value param;
    return admitted(request, param, answer) != nullptr;
}

Json::Value ApiActions::handle(const HttpRequest& request)
{
    Json::Value param, answer;
    const Entry* entry = admitted(request, param, answer);
    if (!entry) return answer;
    int uid = uidOf(request);
    SLOG_DEBUG("API %s uid=%d from %s", textOf(request, "action").c_str(), uid,
               request.strPeerIp.c_str());
    return (this->*(entry->action))(Call{request, param, uid});
}

// A login's answer: the player record and a new session key.
Json::Value ApiActions::loggedIn(const UserRecord& user)
{
    std::string key = m_sessions.issue(user.nUid);
    // Without a key the client could use none of the bForUser actions, so the whole login is
    // reported as failed.
    if (key.empty()) return ApiAnswer::fail(kDatabaseError);
    Json::Value data = playerData(user);
    data["skey"] = key;
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::visitLogin(const Call& call)
{
    std::string udid;
    // textParam accepts an empty string, hence the second test; otherwise "" would reach the store
    // as a device id.
    if (!textParam(call.param, "udid", udid) || udid.empty()) return ApiAnswer::fail("设备号无效");
    UserRecord user;
    if (!m_users.loginByDevice(udid, call.request.strPeerIp, user))
        return ApiAnswer::fail(kDatabaseError);
    return loggedIn(user);
}

Json::Value ApiActions::wxLogin(const Call& call)
{
    std::string wxId, nick, avatar, token;
    if (!textParam(call.param, "wx_id", wxId) || wxId.empty() ||
        !textParam(call.param, "nick_name", nick))
        return ApiAnswer::fail("微信登录参数错误");
    // Knowing a WeChat id is not enough: the login carries the access token of that account's
    // authorisation, as WeChat issued it.
    WeChatAccount account;
    std::string openId;
    if (!textParam(call.param, "access_token", token) || !m_weChat.openIdForAccess(token, openId) ||
        !m_weChat.account(openId, account) || account.strUnionId != wxId) {
        warn("no live access token of that WeChat account", "WxLogin", call.request);
        return ApiAnswer::fail("微信授权已失效，请重新授权登录");
    }
    // Other players' clients fetch the avatar: only the picture of the WeChat profile.
    textParam(call.param, "avater_url", avatar);
    if (avatar != account.strHeadImgUrl) avatar.clear();
    int sex = call.param["sex"].isInt() ? call.param["sex"].asInt() : 0;
    UserRecord user;
    if (!m_users.loginByWeChat(wxId, nick, avatar, sex, call.request.strPeerIp, user))
        return ApiAnswer::fail(kDatabaseError);
    return loggedIn(user);
}

Json::Value ApiActions::announcement(const Call&)
{
    Json::Value data;
    // Falls back to an empty array, so the client can loop over the list even when none is
    // configured.
    data["ac_list"] = m_settings.announcements.isArray() ? m_settings.announcements
                                                         : Json::Value(Json::arrayValue);
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::refreshRoomticket(const Call& call)
{
    UserRecord user;
    if (!m_users.find(call.nUid, user)) return ApiAnswer::fail(kUnknownUser);
    Json::Value data;
    data["room_ticket"] = std::to_string(user.nRoomTicket);
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::goodsList(const Call&)
{
    Json::Value data;
    data["goods_list"] =
        m_settings.goods.isArray() ? m_settings.goods : Json::Value(Json::arrayValue);
    return ApiAnswer::ok(data);
}

// Returns a pointer into the settings, not a copy, or null if no entry has the id. The first match
// wins.
const Json::Value* ApiActions::findGoods(int goodsId) const
{
    for (const Json::Value& goods : m_settings.goods)
        if (goods["id"].asInt() == goodsId) return &goods;
    return nullptr;
}

Json::Value ApiActions::weChatApplyPay(const Call& call)
{
    UserRecord user;
    if (!m_users.find(call.nUid, user)) return ApiAnswer::fail(kUnknownUser);
    const Json::Value* goods =
        call.param["goods_id"].isInt() ? findGoods(call.param["goods_id"].asInt()) : nullptr;
    if (!goods) return ApiAnswer::fail("商品不存在");
    std::string prepayId;
    // Tickets and price are taken from the configured goods; the client chooses nothing but the
    // id.
    if (!m_payments.createOrder(user.nUid, (*goods)["id"].asInt(), (*goods)["room_ticket"].asInt(),
                                (*goods)["rmb"].asInt(), prepayId))
        return ApiAnswer::fail(kDatabaseError);
    Json::Value data;
    data["prepayid"] = prepayId;
    data["noncestr"] = RandomToken::hex(16);
    data["package"] = "Sign=WXPay";
    data["partnerid"] = "1900000109";
    data["timestamp"] = static_cast<int>(time(nullptr));
    // Needs noncestr set first: it hashes the order id followed by noncestr and keeps the first 32
    // hex digits of the digest.
    data["sign"] = RandomToken::sha256Hex(prepayId + data["noncestr"].asString()).substr(0, 32);
    SLOG_INFO("pay order %s: uid %d, goods %d", prepayId.c_str(), user.nUid,
              (*goods)["id"].asInt());
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::weChatPayConfirm(const Call& call)
{
    if (!m_settings.bSimulatedPayConfirm) return ApiAnswer::fail("本服务器未开启模拟支付");
    std::string prepayId;
    if (!textParam(call.param, "prepayid", prepayId)) return ApiAnswer::fail("订单不存在");
    int uid = call.nUid, tickets = 0;
    PaymentStore::Confirm result = m_payments.confirm(prepayId, uid, tickets);
    if (result == PaymentStore::Confirm::Unknown) return ApiAnswer::fail("订单不存在");
    if (result == PaymentStore::Confirm::Failed) return ApiAnswer::fail(kDatabaseError);
    UserRecord user;
    // Read after confirm(), so that the balance in the answer includes tickets credited by this
    // call.
    m_users.find(uid, user);
    if (result == PaymentStore::Confirm::Credited)
        SLOG_INFO("pay order %s confirmed: %d tickets to uid %d", prepayId.c_str(), tickets, uid);
    Json::Value data;
    data["prepayid"] = prepayId;
    // Results other than Unknown and Failed are answered with "ret" 0; this field tells whether
    // this very call added the tickets.
    data["credited"] = result == PaymentStore::Confirm::Credited ? 1 : 0;
    data["room_ticket"] = std::to_string(user.nRoomTicket);
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::chatSendSound(const Call& call)
{
    UserRecord user;
    if (!m_users.find(call.nUid, user)) return ApiAnswer::fail(kUnknownUser);
    if (!call.request.bPost || call.request.strBody.empty()) return ApiAnswer::fail("语音内容为空");
    // Checked before the body is copied into a vector below.
    if (call.request.strBody.size() > static_cast<size_t>(m_settings.nUploadLimitBytes))
        return ApiAnswer::fail("语音文件太大");
    std::string suffix = call.param["suffix"].isString() ? call.param["suffix"].asString() : "";
    // An unfit or missing suffix is replaced, not refused, so the sound is still stored.
    if (!safeSuffix(suffix)) suffix = "amr";
    int roomId = call.param["roomid"].isInt() ? call.param["roomid"].asInt() : 0;
    std::vector<char> data(call.request.strBody.begin(), call.request.strBody.end());
    std::string name;
    UploadStore::Add added = m_uploads.add(user.nUid, roomId, suffix, data, name);
    if (added == UploadStore::Add::UserQuotaFull)
        return ApiAnswer::fail("您的语音存储已满，旧语音过期后可再发送");
    if (added == UploadStore::Add::TotalQuotaFull)
        return ApiAnswer::fail("服务器语音存储已满，请稍后再试");
    if (added != UploadStore::Add::Stored) return ApiAnswer::fail(kDatabaseError);
    Json::Value out;
    // ApiServer serves this path: it matches the "/voice/" prefix and takes the name up to the
    // first dot, so the two must change together.
    out["send_sound_url"] =
        publicBase(call.request, m_settings.strPublicHost) + "/voice/" + name + "." + suffix;
    return ApiAnswer::ok(out);
}

} // namespace server
