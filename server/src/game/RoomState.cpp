/*
 * Stamps a room's saved JSON with a format version, and rebuilds a room only from a state that
 * carries that version.
 */
#include "game/RoomState.h"

#include "core/ServerLog.h"
#include "rules/FieldReader.h"

namespace server {

Json::Value RoomState::save(const Room& room)
{
    Json::Value state = room.save();
    state["version"] = VERSION;
    return state;
}

std::unique_ptr<Room> RoomState::restore(const Json::Value& state, RoomHost& host,
                                         Scheduler& scheduler)
{
    rules::FieldReader r(state);
    int version = 0;
    Room::Config config;
    // VERSION is both the lower and the upper bound, so no other number is accepted. The config is
    // read first because the room cannot be constructed without it; restore then fills in the
    // rest.
    if (!r.integer("version", VERSION, VERSION, version) ||
        !Room::restoreConfig(r.field("config"), config)) {
        SLOG_WARN("room state refused: not a version %d state with a valid config", VERSION);
        return nullptr;
    }
    std::unique_ptr<Room> room(new Room(config, host, scheduler, Room::Restoring{}));
    // A refused state leaves nothing armed: the room's destructor cancels what it armed.
    if (!room->restore(state)) {
        SLOG_WARN("room %d: saved state refused as malformed", config.nRoomId);
        return nullptr;
    }
    return room;
}

} // namespace server
