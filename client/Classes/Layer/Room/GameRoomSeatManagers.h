// The one place where the room gets its three hand managers. The room creates them left,
// right, then local, and drives them only through MahjongManager (and the local one's
// extras through GameRoomLocalHand). Built in are the real managers; tests install a creator
// of their own.
#pragma once

#include "Layer/Room/GameRoomDirection.h"
#include "Layer/Room/GameRoomLocalHand.h"
#include "Mahjong/MahjongManager.h"

#include <functional>
#include <memory>

struct GameRoomSeats {
    MahjongManager* m_managers[PLAYER_DIR_COUNT] = {nullptr, nullptr, nullptr}; // by PLAYER_DIR
    std::unique_ptr<GameRoomLocalHand> m_pLocalHand; // the DIR_MYSELF manager's extras

    bool isComplete() const
    {
        return m_managers[DIR_LEFT] != nullptr && m_managers[DIR_RIGHT] != nullptr &&
            m_managers[DIR_MYSELF] != nullptr && m_pLocalHand != nullptr;
    }
};

class GameRoomSeatManagers {
public:
    // Makes the three managers, auto-released, in the order left, right, local.
    using Creator = std::function<GameRoomSeats()>;

    // Null restores the built-in creator.
    static void setCreator(Creator creator);
    // Incomplete when a manager could not be made.
    static GameRoomSeats create();
};
