/*
 * Paints every tile picture in code and packs the results into one sprite sheet. Lying tiles start
 * from a shared body builder that stacks three coloured layers, and the art from m_oFaces or a
 * plain frame is then laid on top; standing tiles paint their own layers. write() walks
 * tileCodes() for the views that show a face, adds the views that look alike for every tile once,
 * and saves the sheet last. Shapes are painted back to front, so the order of the fill calls
 * decides what stays visible.
 */
#include "TileArt.h"

#include <string>

#include "SpriteSheet.h"
#include "Style.h"

namespace contentgen {

namespace {

struct Layers {
    Rgba top, side, base;
};

const Layers kFaceUp{style::kIvoryLight, style::kIvorySide, style::kBack};
const Layers kFaceDown{style::kBackLight, style::kBackSide, style::kIvorySide};

// A lying tile seen from above and in front: the top surface, then its own side, then the other
// layer of the tile at the bottom.
Canvas lyingBody(TileSize size, int nFaceH, int nSideH, float r, const Layers& layers)
{
    // Each fill covers the upper part of the one before it, and the strips left over at the bottom
    // become the visible edges. For the 80 x 108 tile with nFaceH 88 and nSideH 10, the top
    // surface ends at y 88, the side at 98 and the base at 107, inside a one-pixel dark rim.
    Canvas c(size.w, size.h);
    const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
    c.fill(shape::roundRect(0, 0, w, h, r), darker(layers.base, 0.45f));
    c.fill(shape::roundRect(1, 1, w - 2, h - 2, r - 1), layers.base);
    c.fill(shape::roundRect(1, 1, w - 2, nFaceH + nSideH - 1.0f, r - 1),
           paint::vertical(nFaceH, layers.side, nFaceH + nSideH, darker(layers.side, 0.12f)));
    c.fill(shape::roundRect(1, 1, w - 2, nFaceH - 1.0f, r - 1),
           paint::vertical(0, layers.top, nFaceH, darker(layers.top, 0.06f)));
    // The highlight keeps r pixels away from both ends, clear of the rounded corners. Its height
    // is h / 40 but at least one pixel, which matters for the 34-high tile (0.85).
    c.fill(shape::rect(r, 1.5f, w - 2 * r, std::max(1.0f, h / 40)), withAlpha(style::kWhite, 120));
    return c;
}

} // namespace

const std::vector<int>& tileCodes()
{
    static const std::vector<int> codes = {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52,
                                           53, 54, 55, 56, 57, 58, 59, 71, 81, 91};
    return codes;
}

Canvas TileArt::midInHand(int nCode)
{
    // Standing, facing the player: the green back shows as a band along the top.
    const int nBand = 12;
    const float w = kMidInHand.w, h = kMidInHand.h, r = 9;
    Canvas c(kMidInHand.w, kMidInHand.h);
    c.fill(shape::roundRect(0, 0, w, h, r), style::kBackEdge);
    c.fill(shape::roundRect(1, 1, w - 2, h - 2, r - 1),
           paint::vertical(0, style::kBackLight, nBand, style::kBack));
    c.fill(shape::roundRect(1, nBand, w - 2, h - nBand - 1, r - 1), style::kIvoryEdge);
    c.fill(shape::roundRect(2, nBand + 1, w - 4, h - nBand - 3, r - 2),
           paint::vertical(nBand, style::kIvoryLight, h, style::kIvory));
    c.fill(shape::rect(4, h - 8, w - 8, 2), withAlpha(style::kIvoryEdge, 70));
    // The 64 x 92 face leaves 8 pixels on either side and ends at y 110, exactly where the faint
    // shade line above begins.
    c.draw(m_oFaces.face(nCode, 64, 92), 8, nBand + 6);
    return c;
}

Canvas TileArt::midShowOut(int nCode)
{
    Canvas c = lyingBody(kMidShowOut, 88, 10, 9, kFaceUp);
    c.draw(m_oFaces.face(nCode, 64, 74), 8, 7);
    return c;
}

Canvas TileArt::midPlayOut(int nCode)
{
    Canvas c = lyingBody(kMidPlayOut, 42, 6, 4, kFaceUp);
    c.draw(m_oFaces.face(nCode, 32, 36), 3, 3);
    return c;
}

Canvas TileArt::sidePlayOut(int nCode, bool bLeft)
{
    // The face reads upright for the player on that side: its top points to the table's middle.
    Canvas c = lyingBody(kSidePlayOut, 25, 4, 4, kFaceUp);
    const Canvas upright = m_oFaces.face(nCode, 19, 38);
    // The 19 x 38 face becomes 38 x 19 once turned, which leaves 3 pixels on every side of the 44
    // x 25 top surface. A clockwise turn points the top of the face to the right, as the left seat
    // needs.
    c.draw(bLeft ? upright.rotatedClockwise() : upright.rotatedCounterClockwise(), 3, 3);
    return c;
}

Canvas TileArt::midCovered()
{
    Canvas c = lyingBody(kMidShowOut, 88, 10, 9, kFaceDown);
    // The frame sits 10 pixels inside the top surface on all sides: 60 = 80 - 20 and 68 = 88 - 20.
    c.fill(shape::roundFrame(10, 10, kMidShowOut.w - 20.0f, 68, 6, 2),
           withAlpha(style::kBackSide, 150));
    return c;
}

Canvas TileArt::sideCovered()
{
    Canvas c = lyingBody(kSidePlayOut, 25, 4, 4, kFaceDown);
    c.fill(shape::roundFrame(5, 4, kSidePlayOut.w - 10.0f, 17, 3, 1.2f),
           withAlpha(style::kBackSide, 150));
    return c;
}

Canvas TileArt::sideInHand(bool bLeft)
{
    // Standing in an opponent's column, seen from the side: the ivory face layer towards its
    // owner, the green back towards the table; each tile shows its top 17 rows above the next.
    const float w = kSideInHand.w, h = kSideInHand.h, r = 5, ivory = 8;
    Canvas c(kSideInHand.w, kSideInHand.h);
    c.fill(shape::roundRect(0, 0, w, h, r), style::kBackEdge);
    c.fill(shape::roundRect(1, 1, w - 2, h - 2, r - 1),
           paint::vertical(0, style::kBackLight, h, style::kBackSide));
    c.fill(shape::roundRect(1, 1, ivory, h - 2, r - 1),
           paint::vertical(0, style::kIvoryLight, h, style::kIvorySide));
    c.fill(shape::rect(ivory + 1, 1, 1.2f, h - 2), withAlpha(style::kBackEdge, 140));
    c.fill(shape::roundRect(2, 2, w - 4, 6, 3), withAlpha(style::kWhite, 90));
    // The picture is painted for the left seat, ivory on the left, and mirrored for the right one,
    // so a change above reaches both.
    return bLeft ? c : c.flippedHorizontally();
}

bool TileArt::write(OutputDir& out)
{
    SpriteSheet sheet(1024);
    for (int nCode : tileCodes()) {
        const std::string strCode = std::to_string(nCode);
        sheet.add("mid_in_hand_" + strCode + ".png", midInHand(nCode));
        sheet.add("mid_show_out_" + strCode + ".png", midShowOut(nCode));
        sheet.add("mid_playout_" + strCode + ".png", midPlayOut(nCode));
        sheet.add("left_playout_" + strCode + ".png", sidePlayOut(nCode, true));
        sheet.add("right_playout_" + strCode + ".png", sidePlayOut(nCode, false));
    }
    sheet.add("mid_covered.png", midCovered());
    sheet.add("left_in_hand.png", sideInHand(true));
    sheet.add("right_in_hand.png", sideInHand(false));
    sheet.add("left_right_covered.png", sideCovered());
    return sheet.save(out, "room/mahjong.plist", "room/mahjong.png");
}

} // namespace contentgen
