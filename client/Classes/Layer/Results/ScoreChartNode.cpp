/*
 * Draws players' running totals as coloured lines in a fixed-size panel. Initialisation copies the
 * lines, finds the range of rounds and totals, and only then creates the labels, because place()
 * divides by that range. The labels are child nodes made once, while the panel, axes, dots and
 * segments are painted anew by each draw() call. Both go through place(), which keeps the numbers
 * aligned with the lines.
 */
#include "Layer/Results/ScoreChartNode.h"

#include "engine/base/AffineTransform.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The plot inside the panel: room for the totals on the left, the round numbers below and
// the names above.
constexpr float kLeft = 56, kRight = 18, kBottom = 40, kTop = 56;
// Lengths in the node's own units; the world transform scales them together with the panel.
constexpr float kAxisWidth = 2, kZeroWidth = 1, kLineWidth = 3, kDotSize = 7;
constexpr float kFontSize = 18, kNameSize = 20;
const engine::Color4B kPanelColour(250, 240, 218, 255);
const engine::Color4B kAxisColour(120, 84, 50, 255);
const engine::Color4B kZeroColour(190, 160, 120, 255);
// One colour per possible line, so raising kMostLines calls for more entries here; missing ones
// would be zero-filled and therefore transparent.
const engine::Color4B kLineColours[ScoreChartNode::kMostLines] = {
    {200, 40, 30, 255}, {40, 90, 170, 255}, {40, 140, 60, 255}};

} // namespace

ScoreChartNode* ScoreChartNode::create(const std::vector<ScoreLine>& vecLines,
                                       const engine::Size& size)
{
    return engine::createAutoreleased<ScoreChartNode>(vecLines, size);
}

// Each line needs at least one entry in vecRounds, because back() is read below, and as many
// scores as rounds, because draw() indexes both with the same k. Lines beyond kMostLines are
// dropped from the end and do not affect the scale.
bool ScoreChartNode::init(const std::vector<ScoreLine>& vecLines, const engine::Size& size)
{
    if (!engine::Node::init() || vecLines.empty()) return false;
    m_vecLines.assign(vecLines.begin(),
                      vecLines.begin() + std::min<std::size_t>(vecLines.size(), kMostLines));
    m_size = size;
    setContentSize(size);
    for (const ScoreLine& line : m_vecLines) {
        // Reading only the last entry relies on the rounds being ascending. m_nLastRound starts at
        // 1, so place() never divides by zero even if only round 0 exists.
        m_nLastRound = std::max(m_nLastRound, line.vecRounds.back());
        // Both limits start at 0, so zero is inside the range: totals from 5 to 20 give a scale of
        // 0 to 20, and totals from -30 to -10 give -30 to 0.
        for (int nTotal : line.vecScores) {
            m_nLowest = std::min(m_nLowest, nTotal);
            m_nHighest = std::max(m_nHighest, nTotal);
        }
    }
    // A flat chart still needs a scale.
    if (m_nHighest == m_nLowest) m_nHighest = m_nLowest + 1;
    return addLabels();
}

engine::Color4B ScoreChartNode::lineColour(int nLine) { return kLineColours[nLine % kMostLines]; }

// Maps linearly into the plot left by the margins. In a panel of 674 by 296 the plot is 600 by
// 200; with 4 rounds and totals from -10 to 30, the point (2, 0) lands at x = 56 + 600 * 2 / 4 =
// 356 and y = 40 + 200 * 10 / 40 = 90.
engine::Vec2 ScoreChartNode::place(int nRound, int nTotal) const
{
    const float fWidth = m_size.width - kLeft - kRight;
    const float fHeight = m_size.height - kBottom - kTop;
    return engine::Vec2(kLeft + fWidth * float(nRound) / float(m_nLastRound),
                        kBottom +
                            fHeight * float(nTotal - m_nLowest) / float(m_nHighest - m_nLowest));
}

// The new label belongs to this node as its child; the returned pointer is for adjusting it or for
// testing for failure.
engine::Node* ScoreChartNode::addLabel(const std::string& strText, const engine::Vec2& at,
                                       const engine::Vec2& anchor, const engine::Color4B& colour)
{
    engine::Label* pLabel = engine::Label::createWithSystemFont(strText, "雅黑", kFontSize);
    if (pLabel == nullptr) return nullptr;
    pLabel->setTextColor(colour);
    pLabel->setAnchorPoint(anchor);
    pLabel->setPosition(at);
    addChild(pLabel);
    return pLabel;
}

bool ScoreChartNode::addLabels()
{
    // Every round's number while they fit, else every second or fifth.
    const int nStep = m_nLastRound <= 8 ? 1 : (m_nLastRound <= 16 ? 2 : 5);
    // With 16 rounds the step is 2 and the numbers run 0, 2, ... 16. With 18 the step is 5, so
    // they end at 15 and the last round has no number of its own.
    for (int r = 0; r <= m_nLastRound; r += nStep)
        if (!addLabel(std::to_string(r), place(r, m_nLowest) - engine::Vec2(0, 8),
                      engine::Vec2(0.5f, 1), kAxisColour))
            return false;
    // Already sorted, because the lowest total is at most 0 and the highest at least 0. That lets
    // unique() remove the duplicates: 0, 0, 25 becomes 0, 25.
    std::vector<int> vecTotals{m_nLowest, 0, m_nHighest};
    vecTotals.erase(std::unique(vecTotals.begin(), vecTotals.end()), vecTotals.end());
    for (int nTotal : vecTotals) {
        // The zero line's label gives way to an end's when they would touch.
        const bool bCrowded = std::fabs(place(0, nTotal).y - place(0, m_nLowest).y) < kFontSize ||
            std::fabs(place(0, nTotal).y - place(0, m_nHighest).y) < kFontSize;
        // Only a zero strictly between the ends can be skipped; an end always lies at distance 0
        // from itself and would otherwise count as crowded.
        if (nTotal == 0 && m_nLowest != 0 && m_nHighest != 0 && bCrowded) continue;
        if (!addLabel(std::to_string(nTotal), engine::Vec2(kLeft - 8, place(0, nTotal).y),
                      engine::Vec2(1, 0.5f), kAxisColour))
            return false;
    }
    // The names side by side above the plot, each in its line's colour.
    float fX = kLeft;
    for (std::size_t i = 0; i < m_vecLines.size(); ++i) {
        auto* pName = dynamic_cast<engine::Label*>(
            addLabel(m_vecLines[i].strName, engine::Vec2(fX, m_size.height - kTop / 2),
                     engine::Vec2(0, 0.5f), lineColour(int(i))));
        if (pName == nullptr) return false;
        // The size has to change before the width is read, or the next name would be placed by the
        // width of the smaller font.
        pName->setSystemFontSize(kNameSize);
        fX += pName->getContentSize().width + 16;
    }
    return true;
}

// Draws a line of any direction as a rectangle lying along the x axis, half its width on either
// side, which is then turned and moved to start at from.
void ScoreChartNode::drawSegment(engine::Renderer& renderer,
                                 const engine::AffineTransform& worldTransform,
                                 const engine::Vec2& from, const engine::Vec2& to, float fWidth,
                                 const engine::Color4B& colour) const
{
    const engine::Vec2 delta = to - from;
    const float fLength = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // Two equal points have no direction and nothing to draw.
    if (fLength <= 0) return;
    // atan2 counts anticlockwise and the rotation clockwise, hence the minus: a segment straight
    // up has 90 degrees and is turned by -90.
    const float fDegrees = -std::atan2(delta.y, delta.x) * 180.0f / float(M_PI);
    const engine::AffineTransform along =
        worldTransform.concat(engine::AffineTransform::translation(from.x, from.y)
                                  .concat(engine::AffineTransform::rotationClockwise(fDegrees)));
    renderer.drawSolidRect(engine::Rect(0, -fWidth / 2, fLength, fWidth), along, colour);
}

// Later drawing covers earlier drawing: first the panel, then the zero line, the axes and the
// players' lines. Where two players have the same totals, the later one's line is on top.
void ScoreChartNode::draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform)
{
    renderer.drawSolidRect(engine::Rect(0, 0, m_size.width, m_size.height), worldTransform,
                           kPanelColour);
    // The axes meet at the lowest total, not at zero; when the lowest is 0, the x axis covers the
    // thinner zero line.
    const engine::Vec2 origin = place(0, m_nLowest);
    drawSegment(renderer, worldTransform, place(0, 0), place(m_nLastRound, 0), kZeroWidth,
                kZeroColour);
    drawSegment(renderer, worldTransform, origin, place(m_nLastRound, m_nLowest), kAxisWidth,
                kAxisColour);
    drawSegment(renderer, worldTransform, origin, place(0, m_nHighest), kAxisWidth, kAxisColour);
    for (std::size_t i = 0; i < m_vecLines.size(); ++i) {
        const ScoreLine& line = m_vecLines[i];
        for (std::size_t k = 0; k < line.vecRounds.size(); ++k) {
            const engine::Vec2 at = place(line.vecRounds[k], line.vecScores[k]);
            renderer.drawSolidRect(
                engine::Rect(at.x - kDotSize / 2, at.y - kDotSize / 2, kDotSize, kDotSize),
                worldTransform, lineColour(int(i)));
            // The first point has no predecessor, so it gets a dot only.
            if (k > 0)
                drawSegment(renderer, worldTransform,
                            place(line.vecRounds[k - 1], line.vecScores[k - 1]), at, kLineWidth,
                            lineColour(int(i)));
        }
    }
}
