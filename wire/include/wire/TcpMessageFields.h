// The member names of game-server messages that both sides read or write, spelled exactly as
// the server's protocol has them (its own spellings included: "zoonid", "anggang_mj").
#pragma once

namespace TcpField {

// Common to most messages.
constexpr const char* CMD = "cmd";
constexpr const char* UID = "uid";
constexpr const char* ROOM_ID = "roomid";
constexpr const char* SEAT_ID = "seatid";
constexpr const char* SKEY = "skey";

// Requests.
constexpr const char* ZONE_ID = "zoonid"; // enter-room request, always 1
constexpr const char* BOARD_CHOOSE = "board_choose";
constexpr const char* GAME_TYPE = "game_type";
constexpr const char* BEAT_TIME = "beat_time";
constexpr const char* AN_GANG_MJ = "anggang_mj";
constexpr const char* MING_GANG_MJ = "ming_gang_mj";
constexpr const char* OUT_MJ = "out_mj";
constexpr const char* GAI_MJS = "gai_mjs";
constexpr const char* CONFIRM = "confirm";
constexpr const char* OPT = "opt";
constexpr const char* TYPE = "type";
constexpr const char* TAG = "tag";
constexpr const char* MESSAGE = "message";
constexpr const char* TIME_SEC = "time_sec";
constexpr const char* SOUND_URL = "sound_url";

// Server messages.
constexpr const char* ERR_MSG = "err_msg";
constexpr const char* NICK_NAME = "nike_name";
constexpr const char* AVATAR_URL = "avater_url";
constexpr const char* CREDIT = "creadit";

} // namespace TcpField
