#include "api/ApiActions.h"

#include "api/ApiAnswer.h"
#include "core/JsonText.h"
#include "core/RandomToken.h"
#include "core/ServerLog.h"
#include "core/ServerSettings.h"
#include "store/PaymentStore.h"
#include "store/UploadStore.h"
#include "store/UserStore.h"

#include <cstdlib>
#include <ctime>

namespace server {
namespace {

const char* const kDatabaseError = "服务器繁忙，请稍后再试";
const char* const kUnknownUser = "用户不存在，请重新登录";
constexpr size_t kMaxTextParam = 256;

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

bool textParam(const Json::Value& param, const char* key, std::string& out)
{
    const Json::Value& v = param[key];
    if (!v.isString() || v.asString().size() > kMaxTextParam) return false;
    out = v.asString();
    return true;
}

bool safeSuffix(const std::string& suffix)
{
    if (suffix.empty() || suffix.size() > 8) return false;
    for (char c : suffix)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The address this client reached us by, for links it fetches later; only host-name characters.
std::string publicBase(const HttpRequest& request)
{
    const std::string& host = request.strHost;
    bool ok = !host.empty() && host.size() < 128;
    for (char c : host)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
              c == '[' || c == ']'))
            ok = false;
    return (request.bTls ? "https://" : "http://") + (ok ? host : std::string("127.0.0.1"));
}

int uidOf(const HttpRequest& request)
{
    auto it = request.query.find("uid");
    if (it == request.query.end()) return 0;
    char* end = nullptr;
    long v = strtol(it->second.c_str(), &end, 10);
    return (*end == '\0' && v > 0 && v < 0x7fffffff) ? static_cast<int>(v) : 0;
}

} // namespace

const std::map<std::string, ApiActions::Action>& ApiActions::actions()
{
    static const std::map<std::string, Action> table = {
        {"VisitLogin", &ApiActions::visitLogin},
        {"WxLogin", &ApiActions::wxLogin},
        {"Announcement", &ApiActions::announcement},
        {"RefreshRoomticket", &ApiActions::refreshRoomticket},
        {"GoodsList", &ApiActions::goodsList},
        {"WeChatApplyPay", &ApiActions::weChatApplyPay},
        {"WeChatPayConfirm", &ApiActions::weChatPayConfirm},
        {"ChatSendSound", &ApiActions::chatSendSound},
    };
    return table;
}

Json::Value ApiActions::handle(const HttpRequest& request)
{
    auto action = request.query.find("action");
    std::string name = action == request.query.end() ? std::string() : action->second;
    auto it = actions().find(name);
    if (it == actions().end()) {
        SLOG_WARN("API: unknown action \"%.64s\" from %s", name.c_str(), request.strPeerIp.c_str());
        return ApiAnswer::fail("未知的请求");
    }
    Json::Value param(Json::objectValue);
    auto p = request.query.find("param");
    if (p != request.query.end() && !p->second.empty() &&
        !JsonText::parseObject(p->second, param)) {
        SLOG_WARN("API %s: param is not a JSON object", name.c_str());
        return ApiAnswer::fail("请求参数错误");
    }
    SLOG_INFO("API %s uid=%d from %s", name.c_str(), uidOf(request), request.strPeerIp.c_str());
    return (this->*(it->second))(Call{request, param, uidOf(request)});
}

Json::Value ApiActions::visitLogin(const Call& call)
{
    std::string udid;
    if (!textParam(call.param, "udid", udid) || udid.empty()) return ApiAnswer::fail("设备号无效");
    UserRecord user;
    if (!m_users.loginByDevice(udid, call.request.strPeerIp, user))
        return ApiAnswer::fail(kDatabaseError);
    return ApiAnswer::ok(playerData(user));
}

Json::Value ApiActions::wxLogin(const Call& call)
{
    std::string wxId, nick, avatar;
    if (!textParam(call.param, "wx_id", wxId) || wxId.empty() ||
        !textParam(call.param, "nick_name", nick))
        return ApiAnswer::fail("微信登录参数错误");
    textParam(call.param, "avater_url", avatar);
    int sex = call.param["sex"].isInt() ? call.param["sex"].asInt() : 0;
    UserRecord user;
    if (!m_users.loginByWeChat(wxId, nick, avatar, sex, call.request.strPeerIp, user))
        return ApiAnswer::fail(kDatabaseError);
    return ApiAnswer::ok(playerData(user));
}

Json::Value ApiActions::announcement(const Call&)
{
    Json::Value data;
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
    if (!m_payments.createOrder(user.nUid, (*goods)["id"].asInt(), (*goods)["room_ticket"].asInt(),
                                (*goods)["rmb"].asInt(), prepayId))
        return ApiAnswer::fail(kDatabaseError);
    Json::Value data;
    data["prepayid"] = prepayId;
    data["noncestr"] = RandomToken::hex(16);
    data["package"] = "Sign=WXPay";
    data["partnerid"] = "1900000109";
    data["timestamp"] = static_cast<int>(time(nullptr));
    data["sign"] = RandomToken::sha256Hex(prepayId + data["noncestr"].asString()).substr(0, 32);
    SLOG_INFO("pay order %s: uid %d, goods %d", prepayId.c_str(), user.nUid,
              (*goods)["id"].asInt());
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::weChatPayConfirm(const Call& call)
{
    std::string prepayId;
    if (!textParam(call.param, "prepayid", prepayId)) return ApiAnswer::fail("订单不存在");
    int uid = 0, tickets = 0;
    PaymentStore::Confirm result = m_payments.confirm(prepayId, uid, tickets);
    if (result == PaymentStore::Confirm::Unknown) return ApiAnswer::fail("订单不存在");
    if (result == PaymentStore::Confirm::Failed) return ApiAnswer::fail(kDatabaseError);
    UserRecord user;
    m_users.find(uid, user);
    if (result == PaymentStore::Confirm::Credited)
        SLOG_INFO("pay order %s confirmed: %d tickets to uid %d", prepayId.c_str(), tickets, uid);
    Json::Value data;
    data["prepayid"] = prepayId;
    data["credited"] = result == PaymentStore::Confirm::Credited ? 1 : 0;
    data["room_ticket"] = std::to_string(user.nRoomTicket);
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::chatSendSound(const Call& call)
{
    UserRecord user;
    if (!m_users.find(call.nUid, user)) return ApiAnswer::fail(kUnknownUser);
    if (!call.request.bPost || call.request.strBody.empty()) return ApiAnswer::fail("语音内容为空");
    if (call.request.strBody.size() > static_cast<size_t>(m_settings.nUploadLimitBytes))
        return ApiAnswer::fail("语音文件太大");
    std::string suffix = call.param["suffix"].isString() ? call.param["suffix"].asString() : "";
    if (!safeSuffix(suffix)) suffix = "amr";
    int roomId = call.param["roomid"].isInt() ? call.param["roomid"].asInt() : 0;
    std::vector<char> data(call.request.strBody.begin(), call.request.strBody.end());
    std::string name;
    if (!m_uploads.add(user.nUid, roomId, suffix, data, name))
        return ApiAnswer::fail(kDatabaseError);
    Json::Value out;
    out["send_sound_url"] = publicBase(call.request) + "/voice/" + name + "." + suffix;
    return ApiAnswer::ok(out);
}

} // namespace server
