/*
 * Builds the server's settings, writes them out as JSON and reads an edited file back over them.
 * loadOrCreate works on the values already in the object: with no file it writes them out,
 * otherwise it parses the text and passes it to fromJson, which ends with readLimits. A key that
 * is absent or of the wrong type leaves its member alone, so the object should come from
 * defaults() before it is loaded. Numbers below their minimum are either raised to it or dropped,
 * depending on the setting.
 */
#include "core/ServerSettings.h"

#include "core/JsonText.h"
#include "core/RandomToken.h"
#include "core/ServerLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <tessaly/BuildSettings.h>

namespace server {
namespace {
// Builds one entry with the five members validGoods checks, so the defaults survive being written
// out and read again.
Json::Value goodsItem(int id, const char* name, int rmb, int tickets, const char* discount)
{
    Json::Value item;
    item["id"] = id;
    item["name"] = name;
    item["rmb"] = rmb;
    item["room_ticket"] = tickets;
    item["discount"] = discount;
    return item;
}
} // namespace

ServerSettings ServerSettings::defaults()
{
    ServerSettings s;
    Json::Value first;
    first["content"] = "欢迎来到Tessaly！本地服务器已启动，空座位会由机器人补上。";
    // This text states the ticket prices literally (1 for 8 rounds, 2 for 16). It does not follow
    // nTicketsFor8Rounds and nTicketsFor16Rounds, so a change of price has to be made here as
    // well.
    Json::Value second;
    second["content"] = "创建房间：8局1张房卡，16局2张房卡；第一局结束前解散房间不扣除房卡。";
    // Both lists start as null values; the first append turns each into an array.
    s.announcements.append(first);
    s.announcements.append(second);
    s.goods.append(goodsItem(1, "6张房卡", 6, 6, ""));
    s.goods.append(goodsItem(2, "30张房卡", 28, 30, "九折"));
    s.goods.append(goodsItem(3, "68张房卡", 58, 68, "八五折"));
    s.strWeChatAppId = tessaly::kWeChatAppId;
    s.strWeChatAppSecretSha256 = RandomToken::sha256Hex(tessaly::kWeChatAppSecret);
    return s;
}

// Each key must be spelled as fromJson or readLimits reads it, or an edited value would be ignored
// without notice. An existing file is not rewritten after loading, so a setting added later does
// not appear in it and simply keeps its default.
Json::Value ServerSettings::toJson() const
{
    Json::Value v;
    v["announcements"] = announcements;
    v["goods"] = goods;
    v["tickets_for_8_rounds"] = nTicketsFor8Rounds;
    v["tickets_for_16_rounds"] = nTicketsFor16Rounds;
    v["upload_limit_bytes"] = nUploadLimitBytes;
    v["wechat_app_id"] = strWeChatAppId;
    v["wechat_app_secret_sha256"] = strWeChatAppSecretSha256;
    v["simulated_pay_confirm"] = bSimulatedPayConfirm;
    v["public_host"] = strPublicHost;
    v["max_connections"] = nMaxConnections;
    v["max_connections_per_address"] = nMaxConnectionsPerAddress;
    v["login_grace_s"] = nLoginGraceS;
    // The cast names the JSON library's own 64-bit type, so the choice of Json::Value constructor
    // does not hang on how the platform defines int64_t.
    v["http_body_budget_bytes"] = Json::Int64(nHttpBodyBudgetBytes);
    v["chat_burst"] = nChatBurst;
    v["chat_per_minute"] = nChatPerMinute;
    v["dissolution_burst"] = nDissolutionBurst;
    v["dissolution_per_minute"] = nDissolutionPerMinute;
    v["room_guess_burst"] = nRoomGuessBurst;
    v["room_guess_per_minute"] = nRoomGuessPerMinute;
    v["room_guess_lockout_s"] = nRoomGuessLockoutS;
    v["http_max_header_bytes"] = nHttpMaxHeaderBytes;
    v["http_max_headers"] = nHttpMaxHeaders;
    v["http_request_timeout_s"] = nHttpRequestTimeoutS;
    v["frame_timeout_s"] = nFrameTimeoutS;
    v["pending_frame_budget_bytes"] = Json::Int64(nPendingFrameBudgetBytes);
    v["upload_quota_per_user_bytes"] = Json::Int64(nUploadQuotaPerUserBytes);
    v["upload_quota_total_bytes"] = Json::Int64(nUploadQuotaTotalBytes);
    v["upload_keep_days"] = nUploadKeepDays;
    v["max_rooms"] = nMaxRooms;
    v["room_idle_close_s"] = nRoomIdleCloseS;
    v["log_repeat_interval_s"] = nLogRepeatIntervalS;
    return v;
}

// Only entries with every member of the right type are kept: the file is edited by hand.
static Json::Value validAnnouncements(const Json::Value& list)
{
    Json::Value out(Json::arrayValue);
    // The isObject test must come first: looking up a member by name is not allowed on a number,
    // string or array. A missing content reads as null and fails isString.
    for (const Json::Value& a : list)
        if (a.isObject() && a["content"].isString()) out.append(a);
    return out;
}

// Drops a faulty entry and keeps the rest. Only discount may be missing or null; any other type
// there rejects the whole entry.
static Json::Value validGoods(const Json::Value& list)
{
    Json::Value out(Json::arrayValue);
    for (const Json::Value& g : list) {
        if (!g.isObject() || !g["id"].isInt() || !g["rmb"].isInt() || !g["room_ticket"].isInt() ||
            !g["name"].isString() || !(g["discount"].isNull() || g["discount"].isString()))
            continue;
        Json::Value item = g;
        // Works on the copy so that each kept entry has a discount string: an entry without one
        // comes out with an empty text.
        item["discount"] = g["discount"].isString() ? g["discount"].asString() : "";
        out.append(item);
    }
    return out;
}

// A limit from the file: a whole number of at least min, or the default.
static int64_t limitOr(const Json::Value& v, int64_t fallback, int64_t min)
{
    // Null (a missing key), text, fractions and numbers beyond 64 bits all fail isInt64, so
    // asInt64 is called only on a value it can convert.
    return v.isInt64() && v.asInt64() >= min ? v.asInt64() : fallback;
}

static int intLimitOr(const Json::Value& v, int fallback, int min)
{
    // A value under min is not raised to it: with max_rooms at 0 and a minimum of 1, nMaxRooms
    // keeps its 100000.
    return v.isInt() && v.asInt() >= min ? v.asInt() : fallback;
}

// The current member serves as the fallback of each line, so the result depends on what the object
// held before.
void ServerSettings::readLimits(const Json::Value& v)
{
    // 0 is let through here and for the per-address cap because it has a meaning of its own: the
    // cap is then derived instead of fixed.
    nMaxConnections = intLimitOr(v["max_connections"], nMaxConnections, 0);
    nMaxConnectionsPerAddress =
        intLimitOr(v["max_connections_per_address"], nMaxConnectionsPerAddress, 0);
    nLoginGraceS = intLimitOr(v["login_grace_s"], nLoginGraceS, 1);
    nHttpBodyBudgetBytes = limitOr(v["http_body_budget_bytes"], nHttpBodyBudgetBytes, 1024);
    // Bursts start at 1, since a token bucket that holds less than one whole token refuses
    // everything. A rate may be 0: the burst is then never refilled.
    nChatBurst = intLimitOr(v["chat_burst"], nChatBurst, 1);
    nChatPerMinute = intLimitOr(v["chat_per_minute"], nChatPerMinute, 0);
    nDissolutionBurst = intLimitOr(v["dissolution_burst"], nDissolutionBurst, 1);
    nDissolutionPerMinute = intLimitOr(v["dissolution_per_minute"], nDissolutionPerMinute, 0);
    nRoomGuessBurst = intLimitOr(v["room_guess_burst"], nRoomGuessBurst, 1);
    nRoomGuessPerMinute = intLimitOr(v["room_guess_per_minute"], nRoomGuessPerMinute, 0);
    nRoomGuessLockoutS = intLimitOr(v["room_guess_lockout_s"], nRoomGuessLockoutS, 0);
    nHttpMaxHeaderBytes = intLimitOr(v["http_max_header_bytes"], nHttpMaxHeaderBytes, 256);
    nHttpMaxHeaders = intLimitOr(v["http_max_headers"], nHttpMaxHeaders, 1);
    nHttpRequestTimeoutS = intLimitOr(v["http_request_timeout_s"], nHttpRequestTimeoutS, 1);
    nFrameTimeoutS = intLimitOr(v["frame_timeout_s"], nFrameTimeoutS, 1);
    nPendingFrameBudgetBytes =
        limitOr(v["pending_frame_budget_bytes"], nPendingFrameBudgetBytes, 1024);
    nUploadQuotaPerUserBytes =
        limitOr(v["upload_quota_per_user_bytes"], nUploadQuotaPerUserBytes, 0);
    nUploadQuotaTotalBytes = limitOr(v["upload_quota_total_bytes"], nUploadQuotaTotalBytes, 0);
    nUploadKeepDays = intLimitOr(v["upload_keep_days"], nUploadKeepDays, 1);
    nMaxRooms = intLimitOr(v["max_rooms"], nMaxRooms, 1);
    nRoomIdleCloseS = intLimitOr(v["room_idle_close_s"], nRoomIdleCloseS, 1);
    nLogRepeatIntervalS = intLimitOr(v["log_repeat_interval_s"], nLogRepeatIntervalS, 1);
}

void ServerSettings::fromJson(const Json::Value& v)
{
    // A present array replaces the old list even when no entry passes the check, so an empty array
    // in the file clears the announcements. Only a missing or non-array value keeps them; goods
    // follow the same rule.
    if (v["announcements"].isArray()) announcements = validAnnouncements(v["announcements"]);
    if (v["goods"].isArray()) goods = validGoods(v["goods"]);
    // Unlike the limits, a negative price is clamped: -3 becomes 0, not the default.
    nTicketsFor8Rounds =
        std::max(0, JsonText::intOr(v["tickets_for_8_rounds"], nTicketsFor8Rounds));
    nTicketsFor16Rounds =
        std::max(0, JsonText::intOr(v["tickets_for_16_rounds"], nTicketsFor16Rounds));
    nUploadLimitBytes = std::max(1, JsonText::intOr(v["upload_limit_bytes"], nUploadLimitBytes));
    if (v["wechat_app_id"].isString()) strWeChatAppId = v["wechat_app_id"].asString();
    // Taken as it stands and not hashed here, so the file must hold the digest and not the secret.
    if (v["wechat_app_secret_sha256"].isString())
        strWeChatAppSecretSha256 = v["wechat_app_secret_sha256"].asString();
    if (v["simulated_pay_confirm"].isBool())
        bSimulatedPayConfirm = v["simulated_pay_confirm"].asBool();
    if (v["public_host"].isString()) strPublicHost = v["public_host"].asString();
    readLimits(v);
}

bool ServerSettings::loadOrCreate(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::ofstream out(path);
        out << toJson().toStyledString();
        // Closing flushes the buffered text, so a write that fails only at this point still shows
        // in the test below.
        out.close();
        if (!out) {
            SLOG_ERROR("cannot write the settings file %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
        SLOG_INFO("settings written with their defaults to %s", path.c_str());
        return true;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json::Value value;
    if (!JsonText::parseObject(text.str(), value)) {
        SLOG_ERROR("settings file %s is not a JSON object", path.c_str());
        return false;
    }
    // Wrong single values do not fail the load; only text that is no JSON object does.
    fromJson(value);
    return true;
}

} // namespace server
