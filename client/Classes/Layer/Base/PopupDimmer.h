// The full-screen dimming layer under a popup that swallows every touch reaching it, so the
// screen below cannot be touched while the popup is open.
#pragma once

namespace engine {
class LayerColor;
class Node;
}

class PopupDimmer {
public:
    // Adds a dimming layer RGBA (0, 0, 0, 100) to pPopup at nZOrder; null when out of memory.
    static engine::LayerColor* addTo(engine::Node* pPopup, int nZOrder = 0);
    // Registers on pNode a listener that claims and swallows every touch (scene-graph order).
    static void swallowTouches(engine::Node* pNode);
};
