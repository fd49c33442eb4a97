/*
 * Small value type for 2D arithmetic, starting at (0, 0). The binary operators return a new vector
 * and leave their operands alone, while the compound ones change the vector in place and return
 * it, so calls can be chained.
 */
#pragma once

namespace engine {

// A point or vector in 2D, y up.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float fX, float fY) : x(fX), y(fY) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float f) const { return {x * f, y * f}; }
    constexpr Vec2 operator/(float f) const { return {x / f, y / f}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    // Subtracting a vector from itself works, since each step reads only its own coordinate: (3,
    // 4) becomes (0, 0).
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    // Exact comparison; for computed positions, where rounding can leave tiny differences,
    // fuzzyEquals() takes a tolerance.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const;
    float distance(const Vec2& o) const;
    // Zero for perpendicular vectors, negative when they point apart: (1, 2) and (3, 4) give 3 + 8
    // = 11.
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // True when both coordinates differ by at most fTolerance.
    bool fuzzyEquals(const Vec2& o, float fTolerance) const;
    // Linear interpolation: this at t = 0, o at t = 1.
    constexpr Vec2 lerp(const Vec2& o, float t) const { return *this + (o - *this) * t; }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

} // namespace engine
