// The table the records list replays a round on: a new room in replay mode with its player.
#pragma once

#include "Layer/Hall/GameRecorderReplayStarter.h"

class GameRoomReplayStarter : public GameRecorderReplayStarter {
public:
    static GameRoomReplayStarter* getInstance();
    engine::Layer* createReplayTable(int nRoomId, int nRound) override;
};
