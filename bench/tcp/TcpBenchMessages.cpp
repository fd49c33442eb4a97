/*
 * Builds JSON messages, each on a single line, as load for the benchmarks. Tile lists come from an
 * arithmetic pattern, a seat's lists are gathered into one object, and the message builders add
 * their own fields before turning it into text. Nothing is random and no state is kept, so the
 * same call gives the same text on each run.
 */
#include "TcpBenchMessages.h"

#include <json/writer.h>

namespace {

// Runs through the codes 31 to 39, then 51 to 59, and starts again after 18. For example, tiles(8,
// 3) gives 39, 51, 52.
Json::Value tiles(int nFirst, int nCount)
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < nCount; ++i) {
        list.append(31 + (nFirst + i) % 9 + ((nFirst + i) / 9 % 2) * 20);
    }
    return list;
}

Json::Value seatHands(int nSeat)
{
    Json::Value seat;
    seat["seatid"] = nSeat;
    seat["hand_mjs"] = tiles(nSeat * 3, 13);
    seat["out_mjs"] = tiles(nSeat * 5, 9);
    seat["peng_mjs"] = tiles(nSeat, 2);
    seat["gang_mjs"] = tiles(nSeat + 4, 1);
    return seat;
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

} // namespace

std::string rebindSnapshot()
{
    Json::Value message;
    message["cmd"] = 2017;
    message["roomid"] = 123456;
    message["game_type"] = 2;
    message["board_choose"] = 8;
    message["cur_board"] = 3;
    message["banker_seatid"] = 1;
    message["left_mj_count"] = 41;
    for (int nSeat = 0; nSeat < 3; ++nSeat) {
        Json::Value player = seatHands(nSeat);
        player["uid"] = 100000 + nSeat;
        player["nike_name"] = "player_" + std::to_string(nSeat) + "_with_a_longer_nickname";
        player["avater_url"] =
            "http://wx.qlogo.cn/mmopen/vi_32/abcdefghijklmnopqrstuvwxyz0123456789/132";
        player["sex"] = nSeat % 2;
        player["score"] = 1200 - nSeat * 35;
        player["creadit"] = 100;
        player["ip"] = "192.168.1." + std::to_string(10 + nSeat);
        player["online"] = 1;
        player["ready"] = 1;
        player["liang_dao"] = 0;
        player["gai_mjs"] = tiles(nSeat, 3);
        player["hu_tips"] = tiles(nSeat + 2, 4);
        player["seat_status"] = 2;
        player["anggang_mjs"] = tiles(nSeat + 7, 1);
        player["ming_gang_mjs"] = tiles(nSeat + 8, 1);
        // 90 two-digit codes with their commas come to about 270 bytes a player.
        player["history_out_mjs"] = tiles(nSeat * 2, 90);
        player["round_scores"] = tiles(nSeat, 16);
        player["address"] = "Some Province, Some City, Some District, Some Street 12";
        player["sign"] = "a short personal signature line";
        message["players"].append(player);
    }
    message["operate"]["seatid"] = 1;
    message["operate"]["options"] = tiles(0, 4);
    return compact(message);
}

// nSeat may exceed 2: the seat and uid wrap by % 3, while the raw number shifts the extra tile
// lists. With nSeat 5 the seat is 2 and the next one 0, yet history_out_mjs starts from 5. It must
// not be negative, as % keeps the sign.
std::string discardMessage(int nSeat)
{
    Json::Value message = seatHands(nSeat % 3);
    message["cmd"] = 2005;
    message["roomid"] = 123456;
    message["uid"] = 100000 + nSeat % 3;
    message["out_mj"] = 35;
    message["left_mj_count"] = 40;
    message["history_out_mjs"] = tiles(nSeat, 24);
    message["hu_tips"] = tiles(nSeat, 6);
    message["next_seatid"] = (nSeat + 1) % 3;
    message["time_left"] = 15;
    message["gang_mjs_all"] = tiles(nSeat + 3, 4);
    return compact(message);
}

std::vector<std::string> trafficMix()
{
    std::vector<std::string> vecMix = {rebindSnapshot()};
    for (int i = 0; i < 8; ++i) {
        vecMix.push_back(discardMessage(i));
    }
    vecMix.push_back("{\"cmd\":1}");
    vecMix.push_back("{\"cmd\":1}");
    return vecMix;
}
