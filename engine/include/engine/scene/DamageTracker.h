#pragma once
// The parts of the screen a frame must draw again. Changes mark rectangles (a node's old and new
// drawn area, a removed node's area); the frame redraws their union only, merged where they
// overlap much, and the whole screen when most of it changed.
//
// Nodes learn where they draw in a measuring pass: the frame's visit run with drawing turned
// into measuring, before the real one. Each node keeps the area it covered in the last measured
// frame; a node that changed marks that old area and its new one.
//
// Threads: main thread only, like the scene.
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Size.h"

namespace engine {

class DamageTracker {
public:
    // Beyond this share of the screen a frame is drawn whole.
    static constexpr float WHOLE_SHARE = 0.5f;
    // More separate rectangles than this are drawn as their bounds.
    static constexpr std::size_t MAX_RECTS = 8;

    // Marks a world rectangle (y up) as changed. Empty rectangles are ignored.
    void addDamage(const Rect& worldRect);
    // The whole screen changed.
    void markWhole() { m_bWhole = true; }
    bool isWhole() const { return m_bWhole; }
    bool isEmpty() const { return !m_bWhole && m_vecRects.empty(); }

    // The measuring pass: what drawing reports between begin and end is measured, not drawn.
    void beginMeasure();
    void endMeasure();
    bool isMeasuring() const { return m_bMeasuring; }
    // Drawing reports a world rectangle it would cover.
    void addMeasured(const Rect& worldRect);
    // Starts measuring a node: returns what was measured so far and restarts from nothing.
    Rect startNode();
    // Ends a node: returns what the node covered and adds it to what was measured before it.
    Rect endNode(const Rect& before);

    // The frame's rectangles, clipped to the screen (world units, y up, whole pixels), merged,
    // and the marks cleared. False when the frame is to be drawn whole.
    bool takeRects(const Size& screen, std::vector<Rect>& vecOut);
    // The rectangles the last takeRects gave (empty after a whole frame).
    const std::vector<Rect>& getLastRects() const { return m_vecLast; }
    void clear();

    // Union that treats an empty rectangle as nothing.
    static Rect unite(const Rect& a, const Rect& b);
    static bool isEmptyRect(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

private:
    std::vector<Rect> m_vecRects;
    std::vector<Rect> m_vecLast;
    bool m_bWhole = true;
    bool m_bMeasuring = false;
    Rect m_measured;
};

} // namespace engine
