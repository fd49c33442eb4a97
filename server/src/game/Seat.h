#pragma once
#include <json/json.h>
#include <optional>
#include <string>

namespace server {

// Seat status as the client reads it: 0 seated, 1 ready, above 1 in a round; 3 must discard,
// 5 must answer an offer (the turn clock points at 3 and 5).
enum SeatStatus {
    SEAT_SEATED = 0,
    SEAT_READY = 1,
    SEAT_PLAYING = 2,
    SEAT_TO_DISCARD = 3,
    SEAT_TO_ANSWER = 5
};

// One seat of a room and who sits in it.
struct Seat {
    int nUid = 0; // 0: empty
    bool bBot = false;
    std::string strNickName;
    int nSex = 0;
    std::string strAvatarUrl;
    std::string strIp;
    int nIntegral = 0;
    int nCredit = 0;
    int nStatus = SEAT_SEATED;
    int nScore = 0;           // the room's running total
    bool bAutoPlayed = false; // a human seat the server plays for until its player acts
    // Totals of the final standings.
    int nZiMo = 0, nJiePao = 0, nDianPao = 0, nAnGang = 0, nMingGang = 0;

    bool empty() const { return nUid == 0; }

    // Who sits there and the seat's part of the room (its online status is the host's).
    Json::Value save() const;
    static std::optional<Seat> restore(const Json::Value& state);
};

} // namespace server
