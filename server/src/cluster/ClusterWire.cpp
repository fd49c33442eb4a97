#include "cluster/ClusterWire.h"

#include "core/JsonText.h"

#include <cstdio>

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
    data += std::to_string(uid) + " " + std::to_string(body.size()) + "\n";
    data += body;
    return data;
}

std::vector<ClusterWire::Record> ClusterWire::fromGateway(const std::string& data)
{
    std::vector<Record> vecRecords;
    size_t at = 0;
    while (at < data.size()) {
        const size_t newline = data.find('\n', at);
        if (newline == std::string::npos) break;
        Record record;
        record.cKind = data[at];
        unsigned long length = 0;
        if (sscanf(data.substr(at + 1, newline - at - 1).c_str(), "%d %lu", &record.nUid,
                   &length) != 2 ||
            record.nUid <= 0 || length > data.size() - newline - 1)
            break;
        record.strBody = data.substr(newline + 1, length);
        vecRecords.push_back(std::move(record));
        at = newline + 1 + length;
    }
    return vecRecords;
}

} // namespace server
