// One player's record: the login player, the three seats and the player info popup.
// Strings hold UTF-8; the JSON key of each field in a player object is noted beside it.
#pragma once

#include <string>

struct PlayerInfo {
    int uid = 0;           // "uid"
    std::string nickName;  // "nike_name"
    int sex = 0;           // "sex": 2 = female, anything else male
    std::string avatarUrl; // "avater_url": empty = no avatar
    int roomTicket = 0;    // "room_ticket"
    int integral = 0;      // "integral"
    int credit = 0;        // "creadit"
    std::string loginIp;   // "login_ip"
    int score = 0;         // "score"
    int seatId = -1;       // "seatid": 0..2, -1 = not seated
    int status = 0;        // "status"
    int online = 0;        // "online"
};
