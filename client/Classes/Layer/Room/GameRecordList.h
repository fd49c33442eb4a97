// The round results of the room played last, kept in the settings under "GAME_RECORD_LIST" for
// the records list: the Base64 text of the compact JSON {"room_id", "uid", "board"}, where
// "board"[r - 1] holds the compact JSON text of round r's result message (null until stored).
#pragma once

#include <json/value.h>

#include <string>

class GameRecordList {
public:
    static constexpr const char* KEY = "GAME_RECORD_LIST";
    // Rounds beyond this are no round of a real room; they are not stored.
    static constexpr int MAX_ROUNDS = 64;

    // The stored text with the round result msg added. A stored text that is empty, of another
    // room, or that does not decode or parse gives way to a new list for nRoomId.
    static std::string addRound(const std::string& strStored, int nRoomId, int nUid,
                                const Json::Value& msg);
    // The list stored now; an object without members when there is none or it is damaged.
    static Json::Value decode(const std::string& strStored);
    // The stored "board" when the list is of that room and player; null otherwise.
    static Json::Value storedRounds(int nRoomId, int nUid);
    // Reads the setting, adds the round and writes it back; a failed write is only logged.
    static void storeRound(int nRoomId, int nUid, const Json::Value& msg);
};
