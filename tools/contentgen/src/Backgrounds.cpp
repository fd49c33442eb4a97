/*
 * Paints the table, hall and login backgrounds and saves each as a PNG. All three start from a
 * full-canvas radial gradient; the hall and login add tilted tile outlines, and the table adds
 * rings, a faint word and a frame. Later fills go over earlier ones, so the order of calls within
 * a picture matters.
 */
#include "Backgrounds.h"

#include <cmath>

#include "Style.h"

namespace contentgen {

namespace {

// A radial gradient: smooth, so the PNG stays small.
Canvas radialBackground(Rgba centre, Rgba edge, float cx, float cy, float r)
{
    Canvas c(kDesignWidth, kDesignHeight);
    c.fill(shape::rect(0, 0, kDesignWidth, kDesignHeight), paint::radial(cx, cy, r, centre, edge));
    return c;
}

// Faint tile outlines scattered over a background, clear of the bottom line where the login
// screen writes its notice.
void scatterTiles(Canvas& c, Rgba colour)
{
    // Each row is a tile's centre x, centre y and tilt in radians. The lowest, at y 600 tilted by
    // 0.1, reaches down to about y 651.
    const float kTiles[][3] = {{90, 120, -0.2f},   {1130, 90, 0.3f},  {200, 600, 0.1f},
                               {1080, 580, -0.3f}, {330, 330, 0.15f}, {40, 380, 0.25f},
                               {1240, 360, -0.1f}};
    for (const auto& t : kTiles) {
        const float cx = t[0], cy = t[1], a = t[2];
        const float w = 70, h = 96, ca = std::cos(a), sa = std::sin(a);
        auto corner = [&](float dx, float dy) {
            // Rotates an offset from the centre by the tilt, then moves it to the centre. For the
            // first tile (90, 120, -0.2) the corner (-35, -48) lands near (46, 80).
            return Point{cx + dx * ca - dy * sa, cy + dx * sa + dy * ca};
        };
        const Shape outer = shape::polygon({corner(-w / 2, -h / 2), corner(w / 2, -h / 2),
                                            corner(w / 2, h / 2), corner(-w / 2, h / 2)});
        // Inset by 6 on every side, 58 x 84 within 70 x 96. It turns with the same corner
        // function, so the rim left by the subtraction keeps an even width.
        const Shape inner =
            shape::polygon({corner(-w / 2 + 6, -h / 2 + 6), corner(w / 2 - 6, -h / 2 + 6),
                            corner(w / 2 - 6, h / 2 - 6), corner(-w / 2 + 6, h / 2 - 6)});
        c.fill(shape::subtract(outer, inner), colour);
    }
}

} // namespace

Canvas Backgrounds::table()
{
    Canvas c = radialBackground(style::kTableLight, style::kTableDark, 640, 380, 820);
    // The playing area: a softly lit oval and a thin rim, kept faint so tiles stay readable.
    c.fill(shape::ring(640, 380, 300, 3), withAlpha(style::kWhite, 28));
    // Both rings and the word share the gradient's centre (640, 380); moving one means moving them
    // all.
    c.fill(shape::ring(640, 380, 292, 1.5f), withAlpha(style::kWhite, 18));
    TextStyle logo{FontFace::SansBold, 64, withAlpha(style::kWhite, 26), false, 0, {}};
    m_rPainter.text(c, "TESSALY", 640, 380, logo);
    // Starting at 8 and taking 16 off the width and height leaves the same margin of 8 on all four
    // sides.
    c.fill(shape::roundFrame(8, 8, kDesignWidth - 16.0f, kDesignHeight - 16.0f, 30, 6),
           withAlpha(style::kWoodDark, 150));
    return c;
}

Canvas Backgrounds::hall()
{
    Canvas c = radialBackground(rgba(0x3f7f9a), rgba(0x132c44), 640, 300, 900);
    scatterTiles(c, withAlpha(style::kWhite, 22));
    // Darkens the bottom 120 units, from fully clear at the top of the band to alpha 90 at the
    // canvas edge, so no hard line shows where it begins. It comes after the tiles and so covers
    // any that reach into it.
    c.fill(
        shape::rect(0, kDesignHeight - 120, kDesignWidth, 120),
        paint::vertical(kDesignHeight - 120, rgba(0x000000, 0), kDesignHeight, rgba(0x000000, 90)));
    return c;
}

Canvas Backgrounds::login()
{
    Canvas c = radialBackground(rgba(0x2c8a6a), rgba(0x0d2f3a), 640, 260, 900);
    scatterTiles(c, withAlpha(style::kGold, 26));
    return c;
}

void Backgrounds::write(OutputDir& out)
{
    out.savePng("room/table_bg.png", table());
    out.savePng("hall/bg.png", hall());
    out.savePng("login/bg.png", login());
}

} // namespace contentgen
