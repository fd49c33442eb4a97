/*
 * Switches a seat's auto-play flag and broadcasts each change to the room; repeated calls that
 * change nothing stay silent.
 */
#include "game/AutoPlayMark.h"

#include "core/ServerLog.h"
#include "game/RoomMessages.h"
#include "wire/TcpMessageCodes.h"

namespace server {

Json::Value AutoPlayMark::message(int roomId, const Seat& seat, int seatIndex)
{
    Json::Value m = RoomMessages::fromSeat(TcpCmd::SRV_AUTO_PLAY, roomId, seat.nUid, seatIndex);
    m["auto_play"] = seat.bAutoPlayed ? 1 : 0;
    return m;
}

void AutoPlayMark::set(RoundContext& room, int seat)
{
    Seat& s = room.seat(seat);
    // Bots never carry the mark, and a seat already marked is not announced twice.
    if (s.bBot || s.bAutoPlayed) return;
    s.bAutoPlayed = true;
    SLOG_INFO("room %d: seat %d let its time run out; the server plays for it", room.roomId(),
              seat);
    room.broadcast(message(room.roomId(), s, seat));
}

bool AutoPlayMark::clear(RoundContext& room, int seat)
{
    Seat& s = room.seat(seat);
    if (!s.bAutoPlayed) return false;
    // Changed before message() is called, because that reads the flag: this broadcast carries
    // auto_play 0.
    s.bAutoPlayed = false;
    SLOG_INFO("room %d: seat %d plays again", room.roomId(), seat);
    room.broadcast(message(room.roomId(), s, seat));
    return true;
}

} // namespace server
