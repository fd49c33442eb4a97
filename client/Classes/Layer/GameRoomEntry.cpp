#include "Layer/GameRoomEntry.h"

#include "Utility/LogUtility.h"

namespace {

// The game table joins the build in its own change; until then there is no room to enter.
engine::Layer* noRoomYet(Json::Value&)
{
    TLOG_ERROR("### no game table in this build: the room answer is dropped");
    return nullptr;
}

GameRoomEntry::Creator& creator()
{
    static GameRoomEntry::Creator s_creator = &noRoomYet;
    return s_creator;
}

} // namespace

engine::Layer* GameRoomEntry::createRoom(Json::Value& answer) { return creator()(answer); }

void GameRoomEntry::setCreator(Creator newCreator)
{
    creator() = newCreator ? std::move(newCreator) : Creator(&noRoomYet);
}
