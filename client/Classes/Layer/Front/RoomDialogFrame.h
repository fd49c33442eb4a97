// What the create-room and join-room dialogs share: the modal dimming layer holding the
// layout, the drop-in entry and the lift-out exit, and the desktop keys.
#pragma once

#include "engine/events/KeyCode.h"

#include <functional>

namespace engine {
class Layer;
class Node;
class Ref;
} // namespace engine

class RoomDialogFrame {
public:
    // True when the key was the dialog's: it then reaches no other listener (the back key
    // would otherwise also ask the hall to quit).
    using KeyHandler = std::function<bool(engine::KeyCode eKey, bool bPressed)>;

    // A full-screen dimming layer that swallows every touch, holding the layout at the
    // position it gives, added to pDialog. The layout's root, or null (logged).
    static engine::Node* build(engine::Layer* pDialog, const char* layoutFile);
    // The panel drops 600 units with an overshoot, then settles 50 more; "room dialog in place"
    // is logged once it rests.
    static void playEntry(engine::Node* pRoot);
    // The panel holding the pressed button (pSender's parent, else pRoot) lifts out the way it
    // came, then pDialog leaves the screen.
    static void playExit(engine::Ref* pSender, engine::Node* pRoot, engine::Layer* pDialog);
    // Keys reach handler while pDialog is on screen, before the platform's back key.
    static void listenForKeys(engine::Layer* pDialog, KeyHandler handler);
};
