// Leaving the table on the desktop: Escape closes the dialog on screen, and in the waiting room
// (while the dismiss-room button shows) offers to leave through the dismiss-room question;
// during a round the table's own keys have it. Closing the window during a game asks first
// ("牌局进行中，确定要退出游戏吗？"); elsewhere it quits at once.
#pragma once

#include "Layer/Base/QuitConfirm.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerKeyboard.h"

class GameRoomLayer;

class TableLeaving {
public:
    // Listens on the room's node and guards the window's close button until destroyed.
    explicit TableLeaving(GameRoomLayer& room);
    ~TableLeaving();
    TableLeaving(const TableLeaving&) = delete;
    TableLeaving& operator=(const TableLeaving&) = delete;

    void onBackKey();
    // False while a game runs: the question opens instead.
    bool onWindowClose();
    // A game runs: not a replay, and the waiting room's dismiss-room button is gone.
    bool isGameRunning() const;

private:
    GameRoomLayer& m_room;
    engine::RefPtr<engine::EventListenerKeyboard> m_pKeys;
    QuitConfirm m_question;
};
