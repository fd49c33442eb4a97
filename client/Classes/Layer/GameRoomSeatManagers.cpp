#include "Layer/GameRoomSeatManagers.h"

#include "Utility/LogUtility.h"

namespace {

// Until the concrete hand managers are built in, a room can only be made with a creator
// installed from outside.
GameRoomSeats createBuiltIn()
{
    TLOG_ERROR("no hand managers are built in: install a creator with "
               "GameRoomSeatManagers::setCreator");
    return GameRoomSeats();
}

GameRoomSeatManagers::Creator& installedCreator()
{
    static GameRoomSeatManagers::Creator s_creator;
    return s_creator;
}

} // namespace

void GameRoomSeatManagers::setCreator(Creator creator) { installedCreator() = std::move(creator); }

GameRoomSeats GameRoomSeatManagers::create()
{
    const Creator& creator = installedCreator();
    return creator ? creator() : createBuiltIn();
}
