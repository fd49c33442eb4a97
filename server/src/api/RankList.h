#pragma once
#include <ctime>
#include <json/json.h>

namespace server {

class RankStore;

// The leaderboard action: param {"scope": "week" | "all"} answers the top 50 of the period
// ("list": place, uid, nike_name, points, games) and the asking player's own row ("mine", place
// 0 when he finished no room in it). The week starts on Monday at 00:00, server time.
class RankList {
public:
    static constexpr int kTopCount = 50;

    static Json::Value answer(RankStore& ranks, const Json::Value& param, int uid, time_t now);
    static time_t weekStart(time_t now);
};

} // namespace server
