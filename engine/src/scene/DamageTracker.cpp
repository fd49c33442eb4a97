/*
 * Collects the world rectangles that changed since the last frame and turns them into a few screen
 * areas to draw again, or into a request for the whole screen. While measuring, startNode and
 * endNode bracket one node's drawing and addMeasured grows the area gathered between them. Marks
 * from addDamage wait until takeRects clips, merges and hands them out, which leaves the tracker
 * empty for the next frame.
 */
#include "engine/scene/DamageTracker.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float area(const Rect& r) { return r.size.width * r.size.height; }

float overlap(const Rect& a, const Rect& b)
{
    const float fW = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float fH = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    // Both sides must be positive: rectangles apart in both directions give two negative numbers,
    // whose product would look like a real overlap.
    return fW > 0 && fH > 0 ? fW * fH : 0.0f;
}

// Whole pixels, a pixel wider on each side for edges drawn between pixels, inside the screen.
Rect onScreen(const Rect& r, const Size& screen)
{
    const float x0 = std::max(0.0f, std::floor(r.getMinX()) - 1.0f);
    const float y0 = std::max(0.0f, std::floor(r.getMinY()) - 1.0f);
    const float x1 = std::min(screen.width, std::ceil(r.getMaxX()) + 1.0f);
    const float y1 = std::min(screen.height, std::ceil(r.getMaxY()) + 1.0f);
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Two rectangles are drawn as one when their bounds cost little more than drawing both apart.
bool worthMerging(const Rect& a, const Rect& b)
{
    // Two 100x100 rectangles shifted by 50 in x have bounds of 15000 against a limit of 20000 -
    // 2500 + 4096 = 21596, so they merge. With a gap of 100 between them it is 30000 against
    // 24096, and they stay apart.
    return area(a.unionWithRect(b)) <= area(a) + area(b) - overlap(a, b) * 0.5f + 64.0f * 64.0f;
}

void mergeOverlapping(std::vector<Rect>& vecRects)
{
    // The search starts over after a merge, since the grown rectangle may now suit one passed over
    // before. It ends because a merge shortens the list by one.
    for (bool bMerged = true; bMerged;) {
        bMerged = false;
        for (std::size_t i = 0; i < vecRects.size() && !bMerged; ++i) {
            for (std::size_t j = i + 1; j < vecRects.size(); ++j) {
                if (worthMerging(vecRects[i], vecRects[j])) {
                    vecRects[i] = vecRects[i].unionWithRect(vecRects[j]);
                    vecRects.erase(vecRects.begin() + std::ptrdiff_t(j));
                    bMerged = true;
                    break;
                }
            }
        }
    }
}

} // namespace

Rect DamageTracker::unite(const Rect& a, const Rect& b)
{
    if (isEmptyRect(a)) return b;
    if (isEmptyRect(b)) return a;
    return a.unionWithRect(b);
}

void DamageTracker::addDamage(const Rect& worldRect)
{
    if (m_bWhole || isEmptyRect(worldRect)) return;
    // Marks pile up while no frame is drawn (a scene without a window): kept as their bounds.
    if (m_vecRects.size() >= 4 * MAX_RECTS) {
        Rect bounds;
        for (const Rect& r : m_vecRects) bounds = unite(bounds, r);
        m_vecRects.assign(1, bounds);
    }
    m_vecRects.push_back(worldRect);
}

void DamageTracker::beginMeasure()
{
    m_bMeasuring = true;
    m_measured = Rect();
}

void DamageTracker::endMeasure() { m_bMeasuring = false; }

void DamageTracker::addMeasured(const Rect& worldRect)
{
    m_measured = unite(m_measured, worldRect);
}

Rect DamageTracker::startNode()
{
    const Rect before = m_measured;
    m_measured = Rect();
    return before;
}

Rect DamageTracker::endNode(const Rect& before)
{
    // What was gathered since startNode belongs to this node and its children; joining it with the
    // caller's saved area lets the brackets nest.
    const Rect node = m_measured;
    m_measured = unite(before, node);
    return node;
}

bool DamageTracker::takeRects(const Size& screen, std::vector<Rect>& vecOut)
{
    vecOut.clear();
    if (!m_bWhole) {
        for (const Rect& r : m_vecRects) {
            const Rect clipped = onScreen(r, screen);
            if (!isEmptyRect(clipped)) vecOut.push_back(clipped);
        }
        mergeOverlapping(vecOut);
        if (vecOut.size() > MAX_RECTS) {
            Rect bounds;
            for (const Rect& r : vecOut) bounds = unite(bounds, r);
            vecOut.assign(1, bounds);
        }
        float fTotal = 0;
        for (const Rect& r : vecOut) fTotal += area(r);
        if (fTotal > WHOLE_SHARE * screen.width * screen.height) m_bWhole = true;
    }
    const bool bPart = !m_bWhole;
    if (!bPart) vecOut.clear();
    // The list is empty both for a whole redraw and for no damage, so only the return value tells
    // them apart.
    m_vecLast = vecOut;
    m_vecRects.clear();
    m_bWhole = false;
    return bPart;
}

void DamageTracker::clear()
{
    m_vecRects.clear();
    m_vecLast.clear();
    m_bWhole = true;
    m_bMeasuring = false;
    m_measured = Rect();
}

} // namespace engine
