// The step from the hall into the game table: the room screen made for the server's room
// answer (2001 or 2017) and handed that answer as if the server had pushed it.
#pragma once

#include "Layer/Base/GameLayerCreator.h"

#include <json/value.h>

#include <functional>

namespace engine {
class Layer;
}

class GameRoomEntry {
public:
    using Creator = std::function<engine::Layer*(Json::Value& answer)>;

    // The room layer for answer, or null when none can be made.
    static engine::Layer* createRoom(Json::Value& answer);
    // Replaces the room maker (tests put a stand-in room here); an empty one restores the
    // built-in maker.
    static void setCreator(Creator creator);

    // A room of class T made by GameLayerCreator<T> (its creation step registers it with the
    // game-server client), handed the answer.
    template <typename T>
    static engine::Layer* createWith(Json::Value& answer)
    {
        T* pRoom = GameLayerCreator<T>::createLayer();
        if (pRoom != nullptr) pRoom->onNewMessageReceive(answer);
        return pRoom;
    }
};
