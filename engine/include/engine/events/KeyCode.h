#pragma once

namespace engine {

// Keys the engine reports. The desktop window maps Escape to KEY_BACK as well, since the
// phone's back key has no other equivalent there. A plain value: any thread.
enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_MENU,
    KEY_ESCAPE,
    KEY_ENTER,
    KEY_BACKSPACE,
    KEY_DELETE,
    KEY_TAB,
    KEY_SPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_HOME,
    KEY_END,
    KEY_F1,
    KEY_F12,
    // The letters the table plays with.
    KEY_G,
    KEY_H,
    KEY_L,
    KEY_P,
};

} // namespace engine
