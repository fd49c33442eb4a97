#include "api/RankList.h"

#include "api/ApiActions.h"
#include "api/ApiAnswer.h"
#include "store/RankStore.h"

#include <string>

namespace server {
namespace {

Json::Value rowData(const RankStore::Row& row)
{
    Json::Value r;
    r["place"] = row.nPlace;
    r["uid"] = row.nUid;
    r["nike_name"] = row.strNickName;
    r["points"] = static_cast<Json::Int64>(row.nPoints);
    r["games"] = row.nGames;
    return r;
}

} // namespace

time_t RankList::weekStart(time_t now)
{
    tm local{};
    localtime_r(&now, &local);
    local.tm_mday -= (local.tm_wday + 6) % 7;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    return mktime(&local);
}

Json::Value RankList::answer(RankStore& ranks, const Json::Value& param, int uid, time_t now)
{
    const Json::Value& scope = param["scope"];
    if (!scope.isString() || (scope.asString() != "week" && scope.asString() != "all"))
        return ApiAnswer::fail("请求参数错误");
    bool bWeek = scope.asString() == "week";
    int64_t since = bWeek ? static_cast<int64_t>(weekStart(now)) : 0;
    std::vector<RankStore::Row> rows;
    RankStore::Row mine;
    if (!ranks.top(since, kTopCount, rows) || !ranks.placeOf(uid, since, mine))
        return ApiAnswer::fail("服务器繁忙，请稍后再试");
    Json::Value data;
    data["scope"] = scope.asString();
    data["list"] = Json::Value(Json::arrayValue);
    for (const RankStore::Row& row : rows) data["list"].append(rowData(row));
    data["mine"] = rowData(mine);
    return ApiAnswer::ok(data);
}

Json::Value ApiActions::rankList(const Call& call)
{
    return RankList::answer(m_ranks, call.param, call.nUid, time(nullptr));
}

} // namespace server
