/*
 * Builds shapes as closures that tell whether a point lies inside, each with a box that bounds it,
 * and paints as closures that turn a point into a colour. Basic shapes test the point directly,
 * while frames, arcs and hearts wrap or combine the tests of other shapes. The closures capture
 * their inputs by value, so a shape outlives the arguments it was built from. Gradients and tints
 * go through mix, which clamps the blend position.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace contentgen {

namespace {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

uint8_t lerp8(uint8_t a, uint8_t b, float t)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * clamp01(t)));
}

float distanceToSegment(float px, float py, Point a, Point b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // Projects the point onto the segment and holds it to 0..1, so points past an end are measured
    // to that end. If a and b coincide, t = 0 avoids dividing by zero and the distance is to a.
    const float t = len2 > 0 ? clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0.0f;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

bool insideRoundRect(float px, float py, float x, float y, float w, float h, float r)
{
    // Negative sizes fail here, before they could cross the limits of the clamps below. roundFrame
    // relies on this when its width uses up the whole inside.
    if (px < x || py < y || px > x + w || py > y + h) {
        return false;
    }
    // The radius is cut to half the shorter side: a 100 by 20 box asked for 30 gets 10. The clamps
    // then find the nearest point of the box inset by r, and only near a corner does that differ
    // from the point in both axes.
    r = std::min({r, w / 2, h / 2});
    const float cx = std::clamp(px, x + r, x + w - r);
    const float cy = std::clamp(py, y + r, y + h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

} // namespace

namespace shape {

Shape rect(float x, float y, float w, float h)
{
    return {[=](float px, float py) { return px >= x && py >= y && px <= x + w && py <= y + h; }, x,
            y, x + w, y + h};
}

Shape roundRect(float x, float y, float w, float h, float r)
{
    return {[=](float px, float py) { return insideRoundRect(px, py, x, y, w, h, r); }, x, y, x + w,
            y + h};
}

Shape roundFrame(float x, float y, float w, float h, float r, float fWidth)
{
    // Shrinking the inner radius by the width keeps both corners concentric, so the band is
    // equally thick all round: radius 10 and width 3 give an inner radius of 7.
    return subtract(roundRect(x, y, w, h, r),
                    roundRect(x + fWidth, y + fWidth, w - 2 * fWidth, h - 2 * fWidth,
                              std::max(0.0f, r - fWidth)));
}

Shape circle(float cx, float cy, float r)
{
    return {
        [=](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; },
        cx - r, cy - r, cx + r, cy + r};
}

Shape ellipse(float cx, float cy, float rx, float ry)
{
    return {[=](float px, float py) {
                const float u = (px - cx) / rx, v = (py - cy) / ry;
                return u * u + v * v <= 1.0f;
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape ring(float cx, float cy, float r, float fWidth)
{
    // r is the middle of the band, so the box must reach half a width beyond it.
    const float outer = r + fWidth / 2;
    return {[=](float px, float py) {
                return std::fabs(std::hypot(px - cx, py - cy) - r) <= fWidth / 2;
            },
            cx - outer, cy - outer, cx + outer, cy + outer};
}

Shape line(Point a, Point b, float fWidth)
{
    const float h = fWidth / 2;
    return {[=](float px, float py) { return distanceToSegment(px, py, a, b) <= h; },
            std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
            std::max(a.y, b.y) + h};
}

Shape arc(float cx, float cy, float r, float fWidth, float fFromDeg, float fToDeg)
{
    const float from = fFromDeg * std::numbers::pi_v<float> / 180;
    const float to = fToDeg * std::numbers::pi_v<float> / 180;
    const Point a{cx + r * std::cos(from), cy + r * std::sin(from)};
    const Point b{cx + r * std::cos(to), cy + r * std::sin(to)};
    Shape band = ring(cx, cy, r, fWidth);
    // Keeps the ring's own test, since band.inside is replaced next and the new test still calls
    // it. The box stays that of the full ring.
    auto inBand = band.inside;
    band.inside = [=](float px, float py) {
        if (!inBand(px, py)) {
            return false;
        }
        float angle = std::atan2(py - cy, px - cx);
        // atan2 gives -180 to 180 degrees, so the angle is raised by full turns until it reaches
        // the start. For an arc from 270 to 450, a point at the right goes from 0 to 360 and is
        // inside. The loop only raises, so the start should not lie below -180.
        while (angle < from) {
            angle += 2 * std::numbers::pi_v<float>;
        }
        // Round caps at both ends.
        return angle <= to || std::hypot(px - a.x, py - a.y) <= fWidth / 2 ||
            std::hypot(px - b.x, py - b.y) <= fWidth / 2;
    };
    return band;
}

Shape polygon(std::vector<Point> vecPoints)
{
    Shape s;
    // The box starts inside out so that the first point sets all four sides. The points are read
    // here before they are moved into the closure.
    s.fLeft = s.fTop = 1e9f;
    s.fRight = s.fBottom = -1e9f;
    for (const Point& p : vecPoints) {
        s.fLeft = std::min(s.fLeft, p.x);
        s.fTop = std::min(s.fTop, p.y);
        s.fRight = std::max(s.fRight, p.x);
        s.fBottom = std::max(s.fBottom, p.y);
    }
    s.inside = [points = std::move(vecPoints)](float px, float py) {
        bool bIn = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // Even-odd rule: each edge crossed to the right of the point flips the result.
            // Comparing with > on both ends counts a shared corner once and skips horizontal
            // edges, so the division never sees equal heights.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                bIn = !bIn;
            }
        }
        return bIn;
    };
    return s;
}

Shape heart(float cx, float cy, float fSize)
{
    const float r = fSize * 0.27f;
    Shape lobes =
        unite(circle(cx - r * 0.95f, cy - r * 0.6f, r), circle(cx + r * 0.95f, cy - r * 0.6f, r));
    return unite(lobes,
                 polygon({{cx - r * 1.9f, cy - r * 0.35f},
                          {cx + r * 1.9f, cy - r * 0.35f},
                          {cx, cy + fSize * 0.5f}}));
}

Shape unite(Shape a, Shape b)
{
    return {[ia = a.inside, ib = b.inside](float px, float py) { return ia(px, py) || ib(px, py); },
            std::min(a.fLeft, b.fLeft), std::min(a.fTop, b.fTop), std::max(a.fRight, b.fRight),
            std::max(a.fBottom, b.fBottom)};
}

Shape subtract(Shape a, Shape b)
{
    // Removing b can only shrink a, so the box of a still bounds the result.
    return {
        [ia = a.inside, ib = b.inside](float px, float py) { return ia(px, py) && !ib(px, py); },
        a.fLeft, a.fTop, a.fRight, a.fBottom};
}

} // namespace shape

namespace paint {

Paint solid(Rgba colour)
{
    return [=](float, float) { return colour; };
}

Paint vertical(float y0, Rgba top, float y1, Rgba bottom)
{
    // Rows outside y0..y1 keep the nearer end colour because mix clamps. y0 and y1 must differ.
    return [=](float, float py) { return mix(top, bottom, (py - y0) / (y1 - y0)); };
}

Paint radial(float cx, float cy, float r, Rgba centre, Rgba edge)
{
    return [=](float px, float py) { return mix(centre, edge, std::hypot(px - cx, py - cy) / r); };
}

} // namespace paint

Rgba mix(Rgba a, Rgba b, float t)
{
    return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}

Rgba withAlpha(Rgba colour, uint8_t a)
{
    colour.a = a;
    return colour;
}

// White takes the colour's own alpha first, so the blend leaves transparency unchanged; darker
// does the same with black.
Rgba lighter(Rgba colour, float t) { return mix(colour, withAlpha(rgba(0xffffff), colour.a), t); }

Rgba darker(Rgba colour, float t) { return mix(colour, withAlpha(rgba(0x000000), colour.a), t); }

} // namespace contentgen
