#include "core/ServerSettings.h"

#include "core/JsonText.h"
#include "core/RandomToken.h"
#include "core/ServerLog.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <tessaly/BuildSettings.h>

namespace server {
namespace {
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
    Json::Value second;
    second["content"] = "创建房间：8局1张房卡，16局2张房卡；第一局结束前解散房间不扣除房卡。";
    s.announcements.append(first);
    s.announcements.append(second);
    s.goods.append(goodsItem(1, "6张房卡", 6, 6, ""));
    s.goods.append(goodsItem(2, "30张房卡", 28, 30, "九折"));
    s.goods.append(goodsItem(3, "68张房卡", 58, 68, "八五折"));
    s.strWeChatAppId = tessaly::kWeChatAppId;
    s.strWeChatAppSecretSha256 = RandomToken::sha256Hex(tessaly::kWeChatAppSecret);
    return s;
}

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
    return v;
}

// Only entries with every member of the right type are kept: the file is edited by hand.
static Json::Value validAnnouncements(const Json::Value& list)
{
    Json::Value out(Json::arrayValue);
    for (const Json::Value& a : list)
        if (a.isObject() && a["content"].isString()) out.append(a);
    return out;
}

static Json::Value validGoods(const Json::Value& list)
{
    Json::Value out(Json::arrayValue);
    for (const Json::Value& g : list) {
        if (!g.isObject() || !g["id"].isInt() || !g["rmb"].isInt() || !g["room_ticket"].isInt() ||
            !g["name"].isString() || !(g["discount"].isNull() || g["discount"].isString()))
            continue;
        Json::Value item = g;
        item["discount"] = g["discount"].isString() ? g["discount"].asString() : "";
        out.append(item);
    }
    return out;
}

void ServerSettings::fromJson(const Json::Value& v)
{
    if (v["announcements"].isArray()) announcements = validAnnouncements(v["announcements"]);
    if (v["goods"].isArray()) goods = validGoods(v["goods"]);
    nTicketsFor8Rounds =
        std::max(0, JsonText::intOr(v["tickets_for_8_rounds"], nTicketsFor8Rounds));
    nTicketsFor16Rounds =
        std::max(0, JsonText::intOr(v["tickets_for_16_rounds"], nTicketsFor16Rounds));
    nUploadLimitBytes = std::max(1, JsonText::intOr(v["upload_limit_bytes"], nUploadLimitBytes));
    if (v["wechat_app_id"].isString()) strWeChatAppId = v["wechat_app_id"].asString();
    if (v["wechat_app_secret_sha256"].isString())
        strWeChatAppSecretSha256 = v["wechat_app_secret_sha256"].asString();
}

bool ServerSettings::loadOrCreate(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::ofstream out(path);
        out << toJson().toStyledString();
        SLOG_INFO("settings written with their defaults to %s", path.c_str());
        return static_cast<bool>(out);
    }
    std::stringstream text;
    text << in.rdbuf();
    Json::Value value;
    if (!JsonText::parseObject(text.str(), value)) {
        SLOG_ERROR("settings file %s is not a JSON object", path.c_str());
        return false;
    }
    fromJson(value);
    return true;
}

} // namespace server
