// The setting "出牌提示" (the discard hint at the table), stored as "discard_hint" and on by
// default, and its row in the settings dialog: the text and a check box.
#pragma once

namespace engine {
class Node;
} // namespace engine

class DiscardHintSetting {
public:
    static bool isOn();
    static void setOn(bool bOn);
    // The row's lower left corner at (fX, fY) in pParent; false when it cannot be made.
    static bool addRow(engine::Node* pParent, float fX, float fY);
};
