/*
 * Draws one pictogram per call by filling simple shapes onto the caller's canvas, over whatever is
 * already there. drawIcon() selects the shapes, and the more involved pictograms have helpers of
 * their own. Positions and stroke widths are fractions of d measured from the centre, so an icon
 * keeps its proportions at any size. Parts overlap where they meet, so that no gaps appear between
 * them.
 */
#include "Icons.h"

#include <cmath>
#include <numbers>

namespace contentgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Eight thick strokes, 45 degrees apart, form the teeth. At d = 100 they run from 18 to 36 pixels
// from the centre, and the ring filled afterwards covers their inner ends.
void gear(Canvas& c, float cx, float cy, float d, Rgba colour)
{
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        c.fill(shape::line({cx + std::cos(a) * d * 0.18f, cy + std::sin(a) * d * 0.18f},
                           {cx + std::cos(a) * d * 0.36f, cy + std::sin(a) * d * 0.36f}, d * 0.14f),
               colour);
    }
    c.fill(shape::ring(cx, cy, d * 0.22f, d * 0.14f), colour);
}

// The two upper corners of the tail lie inside the ellipse, whose bottom is at cy + 0.23d, so the
// tail grows out of the body without a seam.
void bubble(Canvas& c, float cx, float cy, float d, Rgba colour)
{
    c.fill(shape::ellipse(cx, cy - d * 0.05f, d * 0.38f, d * 0.28f), colour);
    c.fill(shape::polygon({{cx - d * 0.2f, cy + d * 0.12f},
                           {cx - d * 0.3f, cy + d * 0.36f},
                           {cx, cy + d * 0.18f}}),
           colour);
}

// The corner radius is half the width of the body, which makes it a capsule. The parts meet by
// numbers: the cradle's centre is at -0.06d with radius 0.22d, so its lowest point is at 0.16d,
// where the stem starts. The stem ends at 0.32d, inside the base stroke.
void mic(Canvas& c, float cx, float cy, float d, Rgba colour)
{
    c.fill(shape::roundRect(cx - d * 0.12f, cy - d * 0.38f, d * 0.24f, d * 0.46f, d * 0.12f),
           colour);
    c.fill(shape::arc(cx, cy - d * 0.06f, d * 0.22f, d * 0.06f, 0, 180), colour);
    c.fill(shape::line({cx, cy + d * 0.16f}, {cx, cy + d * 0.32f}, d * 0.06f), colour);
    c.fill(
        shape::line({cx - d * 0.14f, cy + d * 0.34f}, {cx + d * 0.14f, cy + d * 0.34f}, d * 0.07f),
        colour);
}

// The corners follow the outline in order, small box on the left and cone opening to the right;
// swapping two would make the polygon cross itself. The two waves share one centre and span 50
// degrees to either side of the axis.
void speaker(Canvas& c, float cx, float cy, float d, Rgba colour)
{
    c.fill(shape::polygon({{cx - d * 0.36f, cy - d * 0.1f},
                           {cx - d * 0.2f, cy - d * 0.1f},
                           {cx, cy - d * 0.3f},
                           {cx, cy + d * 0.3f},
                           {cx - d * 0.2f, cy + d * 0.1f},
                           {cx - d * 0.36f, cy + d * 0.1f}}),
           colour);
    c.fill(shape::arc(cx + d * 0.02f, cy, d * 0.14f, d * 0.06f, -50, 50), colour);
    c.fill(shape::arc(cx + d * 0.02f, cy, d * 0.28f, d * 0.06f, -50, 50), colour);
}

} // namespace

void drawIcon(Canvas& c, Icon eIcon, float cx, float cy, float d, Rgba colour)
{
    const float s = d * 0.08f; // stroke width
    // There is no default case: a new Icon value draws nothing until it gets its own case here.
    switch (eIcon) {
    case Icon::Setting:
        gear(c, cx, cy, d, colour);
        break;
    case Icon::Help:
        // The sweep runs past 360 so that it stays one arc of 220 degrees, from the left over the
        // top to 40 degrees beyond the right side.
        c.fill(shape::arc(cx, cy - d * 0.12f, d * 0.17f, s * 1.3f, 180, 400), colour);
        c.fill(shape::line({cx + d * 0.02f, cy + d * 0.03f}, {cx, cy + d * 0.12f}, s * 1.3f),
               colour);
        c.fill(shape::circle(cx, cy + d * 0.3f, s), colour);
        break;
    case Icon::Records:
        c.fill(shape::roundFrame(cx - d * 0.3f, cy - d * 0.36f, d * 0.6f, d * 0.72f, d * 0.06f, s),
               colour);
        for (int i = 0; i < 3; ++i) {
            // The lines sit at -0.16d, 0 and +0.16d, evenly around the centre of the sheet.
            const float y = cy - d * 0.16f + i * d * 0.16f;
            c.fill(shape::line({cx - d * 0.16f, y}, {cx + d * 0.16f, y}, s), colour);
        }
        break;
    case Icon::Mall:
        c.fill(shape::roundRect(cx - d * 0.3f, cy - d * 0.14f, d * 0.6f, d * 0.48f, d * 0.06f),
               colour);
        // The arc is centred on the upper edge of the bag and covers the upper half circle, so
        // both ends of the handle stand on the bag.
        c.fill(shape::arc(cx, cy - d * 0.14f, d * 0.15f, s, 180, 360), colour);
        break;
    case Icon::Rank:
        c.fill(shape::polygon({{cx - d * 0.3f, cy + d * 0.2f},
                               {cx - d * 0.34f, cy - d * 0.24f},
                               {cx - d * 0.14f, cy - d * 0.04f},
                               {cx, cy - d * 0.32f},
                               {cx + d * 0.14f, cy - d * 0.04f},
                               {cx + d * 0.34f, cy - d * 0.24f},
                               {cx + d * 0.3f, cy + d * 0.2f}}),
               colour);
        // The crown ends at 0.2d and this bar starts at 0.25d, leaving a gap of 5 pixels at d =
        // 100.
        c.fill(shape::rect(cx - d * 0.3f, cy + d * 0.25f, d * 0.6f, s * 1.2f), colour);
        break;
    case Icon::Share:
        for (Point p :
             {Point{cx + d * 0.22f, cy - d * 0.22f}, Point{cx + d * 0.22f, cy + d * 0.22f}}) {
            c.fill(shape::line({cx - d * 0.2f, cy}, p, s), colour);
            c.fill(shape::circle(p.x, p.y, d * 0.1f), colour);
        }
        // The left dot is shared by both lines, so it is drawn once, after the loop, over their
        // common end.
        c.fill(shape::circle(cx - d * 0.2f, cy, d * 0.1f), colour);
        break;
    case Icon::Chat:
        bubble(c, cx, cy, d, colour);
        break;
    case Icon::Mic:
        mic(c, cx, cy, d, colour);
        break;
    case Icon::Speaker:
        speaker(c, cx, cy, d, colour);
        break;
    case Icon::Back:
        // All three strokes start at the same point, (-0.22d, 0), which becomes the tip of the
        // arrow.
        c.fill(shape::line({cx - d * 0.22f, cy}, {cx + d * 0.24f, cy}, s * 1.4f), colour);
        c.fill(shape::line({cx - d * 0.22f, cy}, {cx - d * 0.02f, cy - d * 0.2f}, s * 1.4f),
               colour);
        c.fill(shape::line({cx - d * 0.22f, cy}, {cx - d * 0.02f, cy + d * 0.2f}, s * 1.4f),
               colour);
        break;
    case Icon::Close:
        c.fill(
            shape::line({cx - d * 0.2f, cy - d * 0.2f}, {cx + d * 0.2f, cy + d * 0.2f}, s * 1.6f),
            colour);
        c.fill(
            shape::line({cx + d * 0.2f, cy - d * 0.2f}, {cx - d * 0.2f, cy + d * 0.2f}, s * 1.6f),
            colour);
        break;
    case Icon::Plus:
        c.fill(shape::line({cx - d * 0.24f, cy}, {cx + d * 0.24f, cy}, s * 1.8f), colour);
        c.fill(shape::line({cx, cy - d * 0.24f}, {cx, cy + d * 0.24f}, s * 1.8f), colour);
        break;
    case Icon::Invite:
        // A bubble at 0.8 of the size, moved up and left, makes room for a second, tailless one
        // that overlaps it at the lower right.
        bubble(c, cx - d * 0.06f, cy - d * 0.04f, d * 0.8f, colour);
        c.fill(shape::ellipse(cx + d * 0.16f, cy + d * 0.1f, d * 0.22f, d * 0.17f), colour);
        break;
    case Icon::Exit:
        // From -60 to 240 degrees the arc leaves a 60 degree gap centred on the top, where the
        // vertical stroke passes through.
        c.fill(shape::arc(cx, cy + d * 0.04f, d * 0.26f, s * 1.2f, -60, 240), colour);
        c.fill(shape::line({cx, cy - d * 0.34f}, {cx, cy}, s * 1.2f), colour);
        break;
    }
}

} // namespace contentgen
