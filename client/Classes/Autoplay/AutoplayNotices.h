// What the game tells the player in words: each toast and each stock dialog's message, taken
// from the screen once when it appears, so the autoplayer can report it.
#pragma once

#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

class AutoplayNotices {
public:
    // The texts that appeared under pRoot since the last look, in screen order.
    std::vector<std::string> look(engine::Node* pRoot);

private:
    void collect(engine::Node* pNode, std::vector<engine::RefPtr<engine::Node>>& vecFound,
                 std::vector<std::string>& vecTexts) const;

    // Held, so a notice that goes and a new one in the same place never share an address.
    std::vector<engine::RefPtr<engine::Node>> m_vecShown;
};
