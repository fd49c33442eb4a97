#pragma once
// What a tile face shows, drawn upright into any rectangle: the 3x codes as dots (筒), the 5x
// codes as bamboo (条), 71 / 81 / 91 as the red, green and white dragons (中 发 白).
#include "Canvas.h"
#include "Fonts.h"

namespace contentgen {

class TileFaces {
public:
    explicit TileFaces(Fonts& fonts) : m_rFonts(fonts) {}

    // The face of a tile code as an image of w x h (transparent around the ink).
    Canvas face(int nCode, int w, int h);

private:
    void drawDots(Canvas& c, int nRank);
    void drawBamboo(Canvas& c, int nRank);
    void drawDragon(Canvas& c, int nCode);

    Fonts& m_rFonts;
};

} // namespace contentgen
