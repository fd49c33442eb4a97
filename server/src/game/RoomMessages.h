#pragma once
#include "game/Seat.h"

#include <array>
#include <json/json.h>
#include <string>

namespace server {

// The room-level messages the clients read, built from the seats.
class RoomMessages {
public:
    // The twelve keys of a player record.
    static Json::Value player(const Seat& seat, int seatIndex, int roomTicket, bool online);
    // The head every message about one seated player starts with: cmd, roomid, uid, seatid.
    static Json::Value fromSeat(int cmd, int roomId, int uid, int seatIndex);
    static Json::Value entered(int roomId, int uid, int seatIndex, int gameType, int boardChoose);
    static Json::Value refused(int roomId, const std::string& text);
    static Json::Value checkIn(int uid, int roomId);
    static Json::Value finalStandings(int roomId, int roundsPlayed, int boardChoose,
                                      const std::array<Seat, 3>& seats);
    static Json::Value dissolutionResult(int roomId, int result);
    static std::string timeText();
};

} // namespace server
