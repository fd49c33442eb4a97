// How the records list gets the table that replays a round: the replay player installs one
// with GameRecorderListLayer::setReplayStarter. Until one is installed, a tap on an entry
// tells the player that replays are not available.
#pragma once

namespace engine {
class Layer;
}

class GameRecorderReplayStarter {
public:
    virtual ~GameRecorderReplayStarter() = default;
    // A new auto-released table set to replay that round (GameRoomLayer::setPlayID), or null.
    virtual engine::Layer* createReplayTable(int nRoomId, int nRound) = 0;
};
