#pragma once
// Shapes as inside-tests with a bounding box, and paints as colour functions of a point;
// Canvas::fill combines the two.
#include <cstdint>
#include <functional>
#include <vector>

namespace contentgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba rgba(uint32_t nRgb, uint8_t a = 255)
{
    return Rgba{static_cast<uint8_t>(nRgb >> 16), static_cast<uint8_t>(nRgb >> 8),
                static_cast<uint8_t>(nRgb), a};
}

struct Point {
    float x = 0, y = 0;
};

struct Shape {
    std::function<bool(float, float)> inside;
    float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
};

using Paint = std::function<Rgba(float, float)>;

namespace shape {
Shape rect(float x, float y, float w, float h);
Shape roundRect(float x, float y, float w, float h, float r);
// The band between a rounded rectangle and the same one inset by the width.
Shape roundFrame(float x, float y, float w, float h, float r, float fWidth);
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape ring(float cx, float cy, float r, float fWidth);
// A thick line with round ends.
Shape line(Point a, Point b, float fWidth);
// Part of a ring between two angles in degrees (0 = right, growing clockwise on screen).
Shape arc(float cx, float cy, float r, float fWidth, float fFromDeg, float fToDeg);
Shape polygon(std::vector<Point> vecPoints);
Shape heart(float cx, float cy, float fSize);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
} // namespace shape

namespace paint {
Paint solid(Rgba colour);
Paint vertical(float y0, Rgba top, float y1, Rgba bottom);
Paint radial(float cx, float cy, float r, Rgba centre, Rgba edge);
} // namespace paint

Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba colour, uint8_t a);
Rgba lighter(Rgba colour, float t);
Rgba darker(Rgba colour, float t);

} // namespace contentgen
