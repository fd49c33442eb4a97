/*
 * Draws the ink of a tile face at any requested size. face() splits the code into suit and rank
 * and hands a transparent canvas to one of three painters. Dots and bamboo take their pips from
 * layout tables held as fractions of the face, scale them to pixels and draw them one by one,
 * while the dragons are a fitted character or a double frame. Sizes are limited by both width and
 * height, so the same tables serve the tall hand tile and the small discards. Fine details are
 * dropped when a dot or stick gets too small to show them.
 */
#include "TileFaces.h"

#include <algorithm>
#include <vector>

#include "Style.h"

namespace contentgen {

namespace {

// One mark of a layout, either a dot or a bamboo stick. Fractions keep the layouts independent of
// the image size: u 0.5 on a 64-wide face is x 32.
struct Pip {
    float u, v; // centre, as fractions of the face
    Rgba colour;
};

const Rgba B = style::kInkBlue, G = style::kInkGreen, R = style::kInkRed;

// Classic arrangements of the dots, rank 1..9.
std::vector<Pip> dotLayout(int nRank)
{
    // Ranks 1 to 8 have their own case and everything else gets the nine, so the caller has to
    // keep the rank within 1..9.
    switch (nRank) {
    case 1:
        return {{0.5f, 0.5f, R}};
    case 2:
        return {{0.5f, 0.25f, G}, {0.5f, 0.75f, B}};
    case 3:
        return {{0.2f, 0.17f, B}, {0.5f, 0.5f, R}, {0.8f, 0.83f, G}};
    case 4:
        return {{0.27f, 0.25f, B}, {0.73f, 0.25f, G}, {0.27f, 0.75f, G}, {0.73f, 0.75f, B}};
    case 5:
        return {{0.24f, 0.2f, B},
                {0.76f, 0.2f, G},
                {0.5f, 0.5f, R},
                {0.24f, 0.8f, G},
                {0.76f, 0.8f, B}};
    case 6:
        return {{0.27f, 0.17f, G}, {0.73f, 0.17f, G}, {0.27f, 0.5f, R},
                {0.73f, 0.5f, R},  {0.27f, 0.83f, R}, {0.73f, 0.83f, R}};
    case 7:
        return {{0.2f, 0.1f, G},   {0.5f, 0.24f, G},  {0.8f, 0.38f, G}, {0.27f, 0.64f, R},
                {0.73f, 0.64f, R}, {0.27f, 0.88f, R}, {0.73f, 0.88f, R}};
    case 8:
        return {{0.27f, 0.12f, B}, {0.73f, 0.12f, B}, {0.27f, 0.37f, B}, {0.73f, 0.37f, B},
                {0.27f, 0.63f, B}, {0.73f, 0.63f, B}, {0.27f, 0.88f, B}, {0.73f, 0.88f, B}};
    default:
        return {{0.2f, 0.17f, B}, {0.5f, 0.17f, B}, {0.8f, 0.17f, B},
                {0.2f, 0.5f, R},  {0.5f, 0.5f, R},  {0.8f, 0.5f, R},
                {0.2f, 0.83f, G}, {0.5f, 0.83f, G}, {0.8f, 0.83f, G}};
    }
}

// Radius of one dot for a rank, as fractions of the face width and height (the smaller wins).
void dotRadius(int nRank, float& fOfWidth, float& fOfHeight)
{
    // Both tables are indexed by rank - 1 and need nine entries; a rank of 0 would read before
    // their start. The values keep neighbours apart: the rows of rank 8 are about 0.25 of the
    // height from each other, and two radii of 0.11 take up 0.22.
    static const float kWidth[] = {0.46f, 0.26f, 0.18f, 0.21f, 0.19f, 0.2f, 0.15f, 0.2f, 0.145f};
    static const float kHeight[] = {0.46f, 0.2f, 0.155f, 0.2f, 0.16f, 0.145f, 0.11f, 0.11f, 0.145f};
    fOfWidth = kWidth[nRank - 1];
    fOfHeight = kHeight[nRank - 1];
}

// Arrangements of the bamboo sticks, rank 2..9 (1 is drawn apart), and the stick length as a
// fraction of the face height.
std::vector<Pip> bambooLayout(int nRank, float& fLength)
{
    // Two rows of length 0.4 centred at 0.26 and 0.74 cover 0.06 to 0.46 and 0.54 to 0.94 of the
    // height. Ranks 7 and 9 have three rows and shorten the sticks to 0.27, or the rows would run
    // into each other.
    fLength = 0.4f;
    switch (nRank) {
    case 2:
        return {{0.5f, 0.26f, G}, {0.5f, 0.74f, B}};
    case 3:
        return {{0.5f, 0.26f, G}, {0.27f, 0.74f, B}, {0.73f, 0.74f, B}};
    case 4:
        return {{0.27f, 0.26f, G}, {0.73f, 0.26f, B}, {0.27f, 0.74f, B}, {0.73f, 0.74f, G}};
    case 5:
        return {{0.2f, 0.26f, G},
                {0.8f, 0.26f, B},
                {0.5f, 0.5f, R},
                {0.2f, 0.74f, B},
                {0.8f, 0.74f, G}};
    case 6:
        return {{0.2f, 0.26f, G}, {0.5f, 0.26f, G}, {0.8f, 0.26f, G},
                {0.2f, 0.74f, B}, {0.5f, 0.74f, B}, {0.8f, 0.74f, B}};
    case 7:
        fLength = 0.27f;
        return {{0.5f, 0.17f, R}, {0.2f, 0.5f, G},  {0.5f, 0.5f, G}, {0.8f, 0.5f, G},
                {0.2f, 0.83f, B}, {0.5f, 0.83f, B}, {0.8f, 0.83f, B}};
    case 8:
        return {{0.14f, 0.26f, G}, {0.38f, 0.26f, G}, {0.62f, 0.26f, G}, {0.86f, 0.26f, G},
                {0.14f, 0.74f, B}, {0.38f, 0.74f, B}, {0.62f, 0.74f, B}, {0.86f, 0.74f, B}};
    default:
        fLength = 0.27f;
        return {{0.2f, 0.17f, G}, {0.5f, 0.17f, R}, {0.8f, 0.17f, B},
                {0.2f, 0.5f, G},  {0.5f, 0.5f, R},  {0.8f, 0.5f, B},
                {0.2f, 0.83f, G}, {0.5f, 0.83f, R}, {0.8f, 0.83f, B}};
    }
}

void drawDot(Canvas& c, float cx, float cy, float r, Rgba colour)
{
    // Discs of shrinking radius are painted over each other, which yields a coloured rim, an ivory
    // ring, a coloured core and a small shine to the upper left. Below a radius of 5 pixels only
    // the rim and an ivory centre remain.
    c.fill(shape::circle(cx, cy, r), colour);
    if (r >= 5) {
        c.fill(shape::circle(cx, cy, r * 0.74f), style::kIvoryLight);
        c.fill(shape::circle(cx, cy, r * 0.52f), colour);
        c.fill(shape::circle(cx - r * 0.15f, cy - r * 0.15f, r * 0.16f),
               withAlpha(style::kIvoryLight, 200));
    } else {
        c.fill(shape::circle(cx, cy, r * 0.45f), style::kIvoryLight);
    }
}

void drawStick(Canvas& c, float cx, float cy, float fLength, float fWidth, Rgba colour)
{
    const float top = cy - fLength / 2;
    const float inset = fWidth * 0.22f;
    c.fill(shape::roundRect(cx - fWidth / 2, top, fWidth, fLength, fWidth / 2), colour);
    // The two joints and the light streak make it read as bamboo even when small.
    for (float v : {0.33f, 0.67f}) {
        const float y = top + fLength * v;
        c.fill(shape::rect(cx - fWidth / 2, y - fWidth * 0.13f, fWidth, fWidth * 0.26f),
               darker(colour, 0.35f));
    }
    // The streak begins half a stick width below the top and is fLength - fWidth long, so it stays
    // off both rounded caps. A 64 x 92 face has sticks 10.88 wide and gets it; a 19 x 38 face has
    // sticks 3.23 wide and does not.
    if (fWidth >= 5) {
        c.fill(shape::rect(cx - fWidth / 2 + inset, top + fWidth * 0.5f, fWidth * 0.2f,
                           fLength - fWidth),
               withAlpha(lighter(colour, 0.6f), 170));
    }
}

} // namespace

Canvas TileFaces::face(int nCode, int w, int h)
{
    Canvas c(w, h);
    // Code 35 gives suit 3 and rank 5. The rank check keeps codes such as 30 away from the tables
    // that are indexed by rank - 1.
    const int nSuit = nCode / 10, nRank = nCode % 10;
    if (nSuit == 3 && nRank >= 1) {
        drawDots(c, nRank);
    } else if (nSuit == 5 && nRank >= 1) {
        drawBamboo(c, nRank);
    } else {
        drawDragon(c, nCode);
    }
    return c;
}

void TileFaces::drawDots(Canvas& c, int nRank)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    float fw, fh;
    dotRadius(nRank, fw, fh);
    // The smaller limit wins, so the dots stay round and fit both ways. For rank 7 a 64 x 92 face
    // gives min(9.6, 10.12) = 9.6, while a 32 x 36 face gives min(4.8, 3.96) = 3.96 and so the
    // simple dot.
    const float r = std::min(fw * w, fh * h);
    for (const Pip& pip : dotLayout(nRank)) {
        drawDot(c, pip.u * w, pip.v * h, r, pip.colour);
    }
    if (nRank == 1) {
        // The big single dot gets a flower ring, as on real tiles.
        c.fill(shape::ring(w / 2, h / 2, r * 0.88f, std::max(1.0f, r * 0.07f)), style::kInkGreen);
    }
}

void TileFaces::drawBamboo(Canvas& c, int nRank)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    if (nRank == 1) {
        // One tall stick sprouting two leaves, topped red: the odd one out at a glance.
        const float fStickW = std::min(w * 0.24f, h * 0.16f);
        const float cx = w / 2, y = h * 0.36f;
        drawStick(c, cx, h / 2, h * 0.86f, fStickW, style::kInkGreen);
        // The sign mirrors one leaf to either side of the stick's centre line.
        for (float side : {-1.0f, 1.0f}) {
            c.fill(shape::polygon({{cx + side * fStickW * 0.4f, y},
                                   {cx + side * fStickW * 2.1f, y - fStickW * 1.5f},
                                   {cx + side * fStickW * 1.5f, y + fStickW * 0.3f}}),
                   style::kInkGreen);
        }
        // Painted after the stick so that it covers the upper cap: the stick's top is at 0.07 h,
        // since its length is 0.86 h around the middle.
        c.fill(shape::circle(cx, h * 0.07f + fStickW * 0.45f, fStickW * 0.55f), style::kInkRed);
        return;
    }
    float fLength;
    // This call also sets fLength, so it has to come before the loop that reads it.
    const std::vector<Pip> pips = bambooLayout(nRank, fLength);
    // Rank 8 puts four sticks in a row only 0.24 of the width apart, hence the thinner stick.
    const float fStickW = std::min(w * (nRank == 8 ? 0.15f : 0.17f), h * 0.12f);
    for (const Pip& pip : pips) {
        drawStick(c, pip.u * w, pip.v * h, fLength * h, fStickW, pip.colour);
    }
}

void TileFaces::drawDragon(Canvas& c, int nCode)
{
    const int w = c.width(), h = c.height();
    if (nCode == 91) {
        // The white dragon: an empty blue double frame.
        const float fw = w * 0.74f, fh = h * 0.8f, x = (w - fw) / 2, y = (h - fh) / 2;
        const float t = std::max(1.2f, w * 0.07f);
        c.fill(shape::roundFrame(x, y, fw, fh, t, t), style::kInkBlue);
        // Moving the inner frame in by 2.2 t on each side takes 4.4 t off its width and height,
        // which keeps both frames concentric.
        c.fill(shape::roundFrame(x + 2.2f * t, y + 2.2f * t, fw - 4.4f * t, fh - 4.4f * t, t * 0.5f,
                                 t * 0.6f),
               style::kInkBlue);
        return;
    }
    TextStyle text;
    text.eFace = FontFace::Chinese;
    // A size of twice the face height is too large for the box passed to renderFitting below, so
    // the box and not this number governs how big the character becomes.
    text.nSize = h * 2;
    text.bBold = true;
    // Any code other than 71 that gets this far is drawn as the green dragon, not just 81.
    text.colour = nCode == 71 ? style::kInkRed : style::kInkGreen;
    c.drawCentred(m_rFonts.renderFitting(nCode == 71 ? "中" : "发", text, w * 0.92f, h * 0.8f),
                  w / 2.0f, h / 2.0f);
}

} // namespace contentgen
