#include "cluster/ClusterWire.h"

#include "core/JsonText.h"

#include <cstdlib>

namespace server {

Json::Value ClusterWire::seatJson(const Seat& who)
{
    Json::Value json;
    json["uid"] = who.nUid;
    json["nick_name"] = who.strNickName;
    json["sex"] = who.nSex;
    json["avatar_url"] = who.strAvatarUrl;
    json["ip"] = who.strIp;
    json["integral"] = who.nIntegral;
    json["credit"] = who.nCredit;
    return json;
}

bool ClusterWire::seatFrom(const Json::Value& json, Seat& out)
{
    if (!json.isObject()) return false;
    out.nUid = JsonText::intOr(json["uid"], 0);
    out.strNickName = json["nick_name"].isString() ? json["nick_name"].asString() : "";
    out.nSex = JsonText::intOr(json["sex"], 0);
    out.strAvatarUrl = json["avatar_url"].isString() ? json["avatar_url"].asString() : "";
    out.strIp = json["ip"].isString() ? json["ip"].asString() : "";
    out.nIntegral = JsonText::intOr(json["integral"], 0);
    out.nCredit = JsonText::intOr(json["credit"], 0);
    return out.nUid > 0;
}

std::string ClusterWire::toGateway(char kind, int uid, const std::string& body)
{
    std::string data(1, kind);
    data += std::to_string(uid);
    data += '\n';
    data += body;
    return data;
}

bool ClusterWire::fromGateway(const std::string& data, char& kind, int& uid, std::string& body)
{
    const size_t newline = data.find('\n');
    if (data.size() < 3 || newline == std::string::npos) return false;
    kind = data[0];
    uid = atoi(data.substr(1, newline - 1).c_str());
    body = data.substr(newline + 1);
    return uid > 0;
}

} // namespace server
