/*
 * Builds the room-level JSON messages from seats and plain values, keeping no state and sending
 * nothing itself. Apart from player, whose record is nested in other messages, each JSON builder
 * returns a complete message with its "cmd". Clients read the keys exactly as spelled here,
 * including "nike_name", "avater_url" and "creadit", so a spelling change breaks them.
 */
#include "game/RoomMessages.h"

#include "wire/TcpMessageCodes.h"

#include <ctime>

namespace server {

// Tickets and connection come from the caller because the Seat does not carry them; Room asks its
// host for both.
Json::Value RoomMessages::player(const Seat& seat, int seatIndex, int roomTicket, bool online)
{
    Json::Value p;
    p["uid"] = seat.nUid;
    p["nike_name"] = seat.strNickName;
    p["sex"] = seat.nSex;
    p["avater_url"] = seat.strAvatarUrl;
    p["room_ticket"] = roomTicket;
    p["integral"] = seat.nIntegral;
    p["creadit"] = seat.nCredit;
    p["login_ip"] = seat.strIp;
    p["score"] = seat.nScore;
    p["seatid"] = seatIndex;
    p["status"] = seat.nStatus;
    p["online"] = online ? 1 : 0;
    return p;
}

Json::Value RoomMessages::fromSeat(int cmd, int roomId, int uid, int seatIndex)
{
    Json::Value m;
    m["cmd"] = cmd;
    m["roomid"] = roomId;
    m["uid"] = uid;
    m["seatid"] = seatIndex;
    return m;
}

// Goes to the newcomer alone, so it adds the room's settings to the common head.
Json::Value RoomMessages::entered(int roomId, int uid, int seatIndex, int gameType, int boardChoose)
{
    Json::Value m = fromSeat(TcpCmd::SRV_ENTER_ROOM_UC, roomId, uid, seatIndex);
    m["game_type"] = gameType;
    m["board_choose"] = boardChoose;
    return m;
}

Json::Value RoomMessages::refused(int roomId, const std::string& text)
{
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_BACK_TO_HALL;
    m["roomid"] = roomId;
    m["err_msg"] = text;
    return m;
}

Json::Value RoomMessages::checkIn(int uid, int roomId)
{
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_CHECK_IN;
    m["uid"] = uid;
    m["roomid"] = roomId;
    return m;
}

Json::Value RoomMessages::finalStandings(int roomId, int roundsPlayed, int boardChoose,
                                         const std::array<Seat, 3>& seats)
{
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_GAME_ALL_END;
    m["roomid"] = roomId;
    m["end_board"] = roundsPlayed;
    m["board_choose"] = boardChoose;
    m["time_str"] = timeText();
    m["players"] = Json::Value(Json::arrayValue);
    // The seat number is written out because empty seats are skipped and positions can shift.
    for (int i = 0; i < 3; ++i) {
        const Seat& s = seats[i];
        if (s.empty()) continue;
        Json::Value p;
        p["uid"] = s.nUid;
        p["seatid"] = i;
        p["nike_name"] = s.strNickName;
        p["avater_url"] = s.strAvatarUrl;
        p["zimo_times"] = s.nZiMo;
        p["jiepao_times"] = s.nJiePao;
        p["dianpao_times"] = s.nDianPao;
        p["anggang_times"] = s.nAnGang;
        p["minggang_times"] = s.nMingGang;
        // The seat's running score over the whole room, not that of the last round.
        p["total_score"] = s.nScore;
        m["players"].append(p);
    }
    return m;
}

// Result 1 means the room is over, also after a normal last round; 0 means the vote was refused
// and play goes on.
Json::Value RoomMessages::dissolutionResult(int roomId, int result)
{
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_DISSOLUTION_RESULT;
    m["roomid"] = roomId;
    m["result"] = result;
    return m;
}

std::string RoomMessages::timeText()
{
    time_t now = time(nullptr);
    tm local{};
    // Fills the caller's own struct, unlike localtime, which uses a shared one. The time is in the
    // server's local zone.
    localtime_r(&now, &local);
    char text[32];
    // A four-digit year gives 16 characters plus the terminator, well within the buffer.
    strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace server
