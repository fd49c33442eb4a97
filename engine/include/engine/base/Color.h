/*
 * Three colour values, two in bytes and one in floats, each opaque white unless told otherwise.
 * Color3B becomes a Color4B once an alpha is given, and the explicit constructors carry colours
 * between bytes and floats, so such a conversion has to be written out at the call.
 */
#pragma once

#include <cstdint>

namespace engine {

// Declared ahead because Color4B takes it by reference before its definition below.
struct Color4F;

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t nR, std::uint8_t nG, std::uint8_t nB) : r(nR), g(nG), b(nB) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t nR, std::uint8_t nG, std::uint8_t nB, std::uint8_t nA)
        : r(nR), g(nG), b(nB), a(nA)
    {
    }
    // Copies the three channels and adds alpha: Color3B(255, 0, 0) with 128 gives (255, 0, 0,
    // 128).
    constexpr Color4B(const Color3B& c, std::uint8_t nA) : r(c.r), g(c.g), b(c.b), a(nA) {}
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const
    {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color4F() = default;
    // Stores the values as given, without clamping them to 0 to 1.
    constexpr Color4F(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}
    explicit Color4F(const Color4B& c);
    explicit Color4F(const Color3B& c, float fA = 1.0f);
    constexpr bool operator==(const Color4F& o) const
    {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

} // namespace engine
