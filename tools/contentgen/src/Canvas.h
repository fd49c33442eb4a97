#pragma once
// An RGBA image in memory with anti-aliased shape filling and alpha compositing.
// Coordinates are image coordinates: origin top-left, y grows downwards.
#include <cstdint>
#include <string>
#include <vector>

#include "Shapes.h"

struct SDL_Surface;

namespace contentgen {

class Canvas {
public:
    Canvas() = default;
    Canvas(int nWidth, int nHeight);

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    bool empty() const { return m_nWidth == 0 || m_nHeight == 0; }

    Rgba at(int x, int y) const { return m_vecPixels[index(x, y)]; }
    void set(int x, int y, Rgba colour) { m_vecPixels[index(x, y)] = colour; }

    // Source-over blend of one colour into one pixel, weighted by coverage 0..1.
    void blend(int x, int y, Rgba colour, float fCoverage);
    // Fills the shape with the paint, 4x4 supersampled along its edges.
    void fill(const Shape& shape, const Paint& paint);
    void fill(const Shape& shape, Rgba colour);
    // Composites another canvas with its top-left corner at (x, y).
    void draw(const Canvas& src, int x, int y, float fOpacity = 1.0f);
    // Draws src centred on (cx, cy) by the bounds of its visible pixels.
    void drawCentred(const Canvas& src, float cx, float cy, float fOpacity = 1.0f);

    Canvas rotatedClockwise() const;
    Canvas rotatedCounterClockwise() const;
    Canvas flippedHorizontally() const;

    // Bounding box of pixels with alpha above 8: x, y, w, h (all zero when nothing shows).
    void inkBounds(int& x, int& y, int& w, int& h) const;

    // Copies an SDL surface of any format.
    static Canvas fromSurface(SDL_Surface* pSurface);
    // A new 32-bit RGBA surface; the caller frees it.
    SDL_Surface* toSurface() const;
    // Saves with the colour of edge pixels spread into their transparent neighbours (alpha
    // stays 0), so filtered scaling and rotation show no dark fringe.
    bool savePng(const std::string& strPath) const;

private:
    Canvas edgeBled() const;
    size_t index(int x, int y) const { return static_cast<size_t>(y) * m_nWidth + x; }

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<Rgba> m_vecPixels;
};

} // namespace contentgen
