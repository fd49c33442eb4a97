// The discard hint near the local hand: for the raised tile, what the hand keeps ("听牌" and
// the winning tiles, or "向听 N" and the tiles that bring it closer), each tile with its copies
// still unseen; "此牌会点炮" in red when a laid-down opponent wins on it; and a mark over the
// raised tile when another discard keeps more. Built once per raise, hidden at creation.
#pragma once

#include "Hint/DiscardHint.h"

#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class LayerColor;
} // namespace engine

class DiscardHintStrip : public engine::Node {
public:
    // Where the strip's lower left corner stands on the table, in design units.
    static constexpr float kLeftX = 31;
    static constexpr float kBottomY = 200;

    static DiscardHintStrip* create();
    bool init() override;

    // raisedTop: the middle of the raised tile's upper edge, in the strip parent's space.
    void show(const DiscardAdvice& advice, const engine::Vec2& raisedTop);
    void hide();

    // The texts it shows now, left to right (the mark's last), for tests and tools.
    std::vector<std::string> texts() const;
    engine::LayerColor* getBackground() const { return m_pBackground; }
    engine::Label* getMark() const { return m_pMark; }

protected:
    DiscardHintStrip() = default;

private:
    float addLabel(const std::string& strGbk, float fX, const engine::Color4B& colour, float fSize);
    float addTiles(const DiscardAdvice& advice, float fX);

    engine::LayerColor* m_pBackground = nullptr;
    engine::Node* m_pContent = nullptr;
    engine::Label* m_pMark = nullptr;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
