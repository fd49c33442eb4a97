#include "Layer/Replay/GameRoomReplayStarter.h"

#include "Layer/Room/GameRoomLayer.h"

GameRoomReplayStarter* GameRoomReplayStarter::getInstance()
{
    static GameRoomReplayStarter s_starter;
    return &s_starter;
}

engine::Layer* GameRoomReplayStarter::createReplayTable(int nRoomId, int nRound)
{
    GameRoomLayer* pRoom = GameRoomLayer::createReplay(nRoomId, nRound);
    // A room whose player could not be made would only sit there: no replay then.
    return pRoom != nullptr && pRoom->getPlayer() != nullptr ? pRoom : nullptr;
}
