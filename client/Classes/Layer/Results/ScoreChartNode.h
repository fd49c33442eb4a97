// The score chart of the final standings: a line per player through his running total after
// each round, over a panel with the axes, the zero line, the round numbers under the x axis,
// the lowest and highest totals beside the y axis, and the players' names in their lines'
// colours above. The node's origin is the panel's lower left corner.
#pragma once

#include "Layer/Results/ScoreChartLines.h"

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

class ScoreChartNode : public engine::Node {
public:
    static constexpr int kMostLines = 3;

    // Null when there are no lines or a label cannot be made.
    static ScoreChartNode* create(const std::vector<ScoreLine>& vecLines, const engine::Size& size);
    bool init(const std::vector<ScoreLine>& vecLines, const engine::Size& size);

    static engine::Color4B lineColour(int nLine);
    // Where the point (round, total) is drawn, in the node's space.
    engine::Vec2 place(int nRound, int nTotal) const;

    void draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform) override;

protected:
    ScoreChartNode() = default;

private:
    bool addLabels();
    engine::Node* addLabel(const std::string& strText, const engine::Vec2& at,
                           const engine::Vec2& anchor, const engine::Color4B& colour);
    void drawSegment(engine::Renderer& renderer, const engine::AffineTransform& worldTransform,
                     const engine::Vec2& from, const engine::Vec2& to, float fWidth,
                     const engine::Color4B& colour) const;

    std::vector<ScoreLine> m_vecLines;
    engine::Size m_size;
    int m_nLastRound = 1;
    int m_nLowest = 0;
    int m_nHighest = 0;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
