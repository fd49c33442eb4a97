// Whether the replay record of a round ("%d_%d" in the writable directory) can be played:
// it exists, holds at least one entry, and every entry is whole (length, text, length).
#pragma once

#include <string>

class RecordFileCheck {
public:
    enum Result { RECORD_OK, RECORD_MISSING, RECORD_DAMAGED };

    static std::string pathFor(int nRoomId, int nRound);
    static Result check(int nRoomId, int nRound);
    // The same test on a record's bytes.
    static Result checkBytes(const std::string& strBytes);
};
