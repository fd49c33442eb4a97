// Told each time a reconnection snapshot (2017) has rebuilt the table, right after the seats
// and hands took it and before any later message changes them.
#pragma once

class GameRoomLayer;

class GameRoomRebuildListener {
public:
    virtual ~GameRoomRebuildListener() = default;
    virtual void onRoomRebuilt(GameRoomLayer& room) = 0;
};
