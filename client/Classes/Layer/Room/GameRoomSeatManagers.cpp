/*
 * Supplies the room's three hand managers, from the installed creator if there is one and
 * otherwise from the built-in classes.
 */
#include "Layer/Room/GameRoomSeatManagers.h"

#include "Mahjong/LeftMahjongManager.h"
#include "Mahjong/MidMahjongManager.h"
#include "Mahjong/RightMahjongManager.h"
#include "Utility/LogUtility.h"

namespace {

// The real hands: left, right, then the local player's.
GameRoomSeats createBuiltIn()
{
    GameRoomSeats seats;
    seats.m_managers[DIR_LEFT] = LeftMahjongManager::create();
    seats.m_managers[DIR_RIGHT] = RightMahjongManager::create();
    // Kept in its own type because the array holds it only as a MahjongManager, while LocalHandOf
    // needs the concrete class.
    MidMahjongManager* pMid = MidMahjongManager::create();
    seats.m_managers[DIR_MYSELF] = pMid;
    if (pMid != nullptr)
        seats.m_pLocalHand = std::make_unique<LocalHandOf<MidMahjongManager>>(pMid);
    // The incomplete set is still returned, so the caller must check isComplete().
    if (!seats.isComplete()) TLOG_ERROR("a hand manager could not be made");
    return seats;
}

GameRoomSeatManagers::Creator& installedCreator()
{
    // Created on first use, so a creator can be installed at any time.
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
