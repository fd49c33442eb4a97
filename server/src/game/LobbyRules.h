#pragma once
#include "game/Room.h"

#include <cstdint>
#include <functional>
#include <string>

namespace server {

struct ServerOptions;
struct ServerSettings;

// What the lobby refuses and what a new room is made of, wherever the rooms run.
class LobbyRules {
public:
    static const char* const kNoSuchRoom;
    static const char* const kNoNumberFree;
    // Empty when a create request may go on; otherwise its refusal. tickets is asked only
    // when the choices are valid.
    static std::string createRefusal(const ServerSettings& settings, int boardChoose, int gameType,
                                     const std::function<int()>& tickets);
    // The refusal of entering another room than the one the player sits in.
    static std::string seatedElsewhere(int currentRoomId);
    static Room::Config config(const ServerOptions& options, int creatorUid, int boardChoose,
                               int gameType, int cost, uint64_t seed);
};

} // namespace server
