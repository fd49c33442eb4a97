/*
 * Keeps one room maker for the whole process, GameRoomLayer's until setCreator swaps it; an empty
 * replacement brings GameRoomLayer's maker back.
 */
#include "Layer/Front/GameRoomEntry.h"

#include "Layer/Room/GameRoomLayer.h"

namespace {

GameRoomEntry::Creator& creator()
{
    static GameRoomEntry::Creator s_creator = &GameRoomEntry::createWith<GameRoomLayer>;
    return s_creator;
}

} // namespace

engine::Layer* GameRoomEntry::createRoom(Json::Value& answer) { return creator()(answer); }

void GameRoomEntry::setCreator(Creator newCreator)
{
    creator() = newCreator ? std::move(newCreator) : Creator(&createWith<GameRoomLayer>);
}
