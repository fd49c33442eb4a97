// The players a replay seats before its first message when the record does not list them
// before its deal (a round recorded after a re-entry, say): taken from the first later message
// that names them, the snapshot (2017) or the round end (2022), as the player list (2002) of
// the recorded room.
#pragma once

#include <json/value.h>

class GameRecordReader;

class ReplayPlayers {
public:
    // The list to hand the room first, or null when the record lists its players in time or
    // names none.
    static Json::Value missingList(GameRecordReader& reader, int nRoomId);

private:
    static bool listsPlayers(const Json::Value& msg);
    static Json::Value asRoomList(const Json::Value& msg, int nRoomId);
};
