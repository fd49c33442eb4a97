// The tiles that would complete a player's hand, as the game server sends them: a strip from
// "HuTipsNode.csb" ("iv_bg") whose width follows the number of tiles.
#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine::ui {
class ImageView;
} // namespace engine::ui

class HuTips : public engine::Node {
public:
    // Where the tiles start in the strip and how far apart they stand.
    static constexpr int FIRST_TILE_X = 72;
    static constexpr int TILE_STEP = 44;
    static constexpr int TILE_Y = 2;

    // Hidden at creation; null when the layout cannot be loaded.
    static HuTips* create();
    bool init() override;

    // Shows these tiles in the strip; an empty list hides the view. The table shows the view.
    void setTipsMj(std::vector<int>& codes);

    engine::ui::ImageView* getStrip() const { return m_pStrip; }

protected:
    HuTips() = default;

private:
    engine::Node* m_pRoot = nullptr;
    engine::ui::ImageView* m_pStrip = nullptr;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
