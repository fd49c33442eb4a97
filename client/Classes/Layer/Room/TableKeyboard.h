// Keyboard play at the table: Left and Right choose a tile of the local hand, Enter or Space
// plays it, P, G, H and L press the operation board's peng, gang, hu and Liang Dao buttons and
// Escape its pass button; L also ends the choice of the covers for a Liang Dao. Each key goes through the hand's or the board's own handlers, so it
// is allowed exactly when the touch would be. Keys are left to others in replay and while a
// dialog shows; Escape with nothing offered keeps its usual meaning.
#pragma once

#include "engine/events/KeyCode.h"

#include <functional>

namespace engine {
class Event;
class EventListenerKeyboard;
class Node;
} // namespace engine

class GameRoomLocalHand;
class OperateBoard;

class TableKeyboard {
public:
    // True while the table takes no keys (replay, an open dialog).
    using Pause = std::function<bool()>;

    // Listens for as long as pOwner is in the scene.
    TableKeyboard(engine::Node* pOwner, OperateBoard* pBoard, GameRoomLocalHand& hand,
                  Pause paused);

    // True when the key was the table's.
    bool onKeyPressed(engine::KeyCode eKey);
    bool onKeyReleased(engine::KeyCode eKey);

private:
    bool takeKey(engine::KeyCode eKey);
    bool pressBoard(engine::KeyCode eKey);

    OperateBoard* m_pBoard;
    GameRoomLocalHand& m_hand;
    Pause m_paused;
    // The key the table took on its press: its release goes no further either (an Escape
    // that passed is not a back key as well).
    engine::KeyCode m_eTaken = engine::KeyCode::KEY_NONE;
};
