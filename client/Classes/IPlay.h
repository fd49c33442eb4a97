// The receiver of a replay: the room in replay mode, which treats each recorded message as if
// the server had sent it.
#pragma once

#include <json/value.h>

class IPlay {
public:
    virtual ~IPlay() = default;
    // One recorded message to be handled.
    virtual void onPlay(Json::Value& message) = 0;
    // True when the record has run out, false when the player asked to quit.
    virtual void onPlayDone(bool finished) = 0;
    // The table back to its state before the first message, so a seek can run the record
    // from its start.
    virtual void onPlayRewind() = 0;
};
