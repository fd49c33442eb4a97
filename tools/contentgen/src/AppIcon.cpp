/*
 * Paints the icon back to front on one canvas: the rounded plate, the tile's shadow, its back, its
 * ivory front and last the printed face. The tile parts derive from one set of position and size
 * constants, so they move together.
 */
#include "AppIcon.h"

#include "Style.h"

namespace contentgen {

Canvas AppIcon::draw()
{
    const float f = kAppIconSize;
    Canvas c(kAppIconSize, kAppIconSize);
    // The lighter plate is inset by 4 and its radius drops from 44 to 40, which leaves an edge of
    // even width around the corners too.
    c.fill(shape::roundRect(8, 8, f - 16, f - 16, 44), style::kBackEdge);
    c.fill(shape::roundRect(12, 12, f - 24, f - 24, 40),
           paint::vertical(0, style::kBackLight, f, style::kBackSide));
    // The tile: an ivory face over its green back, like a tile in the player's own hand.
    const float x = 58, y = 30, w = 140, h = 196, r = 18, band = 20;
    c.fill(shape::roundRect(x + 4, y + 6, w, h, r), withAlpha(style::kBackEdge, 150));
    c.fill(shape::roundRect(x, y, w, h, r), style::kBackEdge);
    c.fill(shape::roundRect(x + 2, y + 2, w - 4, h - 4, r - 2),
           paint::vertical(y, style::kBackLight, y + band, style::kBack));
    c.fill(shape::roundRect(x + 2, y + band, w - 4, h - band - 2, r - 2), style::kIvoryEdge);
    c.fill(shape::roundRect(x + 4, y + band + 2, w - 8, h - band - 6, r - 4),
           paint::vertical(y + band, style::kIvoryLight, y + h, style::kIvory));
    // The face's corner lands at (72, 62), inside the ivory part that starts at y = 50.
    c.draw(m_oFaces.face(71, 112, 150), static_cast<int>(x) + 14, static_cast<int>(y + band) + 12);
    return c;
}

bool AppIcon::write(OutputDir& out) { return out.savePng("icon/tessaly.png", draw()); }

} // namespace contentgen
