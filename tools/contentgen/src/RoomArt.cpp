/*
 * Draws the pictures of the game table and saves them under "room/". write() packs the signal
 * icons into one sprite sheet, saves a few single pieces itself and leaves the rest to four
 * writers, each covering one group. The writers share no state except the painter and the output
 * folder. The operation buttons and claim labels come from tables, so a new entry there needs no
 * new drawing code.
 */
#include "RoomArt.h"

#include <cmath>
#include <numbers>
#include <string>

#include "Icons.h"
#include "SpriteSheet.h"
#include "Style.h"

namespace contentgen {

namespace {

// The suffixes carry their own separator and are appended to szPrefix unchanged.
struct Operation {
    const char* szPrefix; // the file names keep the board's own spellings
    const char* szNormal;
    const char* szPress;
    const char* szText;
    Rgba colour;
};

// The "ming" row uses "-" where the others use "_", giving "ming-btnnormal.png". These strings are
// file names, so evening them out would rename the images.
const Operation kOperations[] = {
    {"peng", "_btnnormal.png", "_btnpress.png", "碰", style::kButtonBlue},
    {"gang", "_btnnormal.png", "_btnpress.png", "杠", style::kButtonGreen},
    {"hu", "_btnnormal.png", "_btnpress.png", "胡", style::kButtonRed},
    {"ming", "-btnnormal.png", "-btnpress.png", "亮", style::kButtonYellow},
    {"pass", "_btnnormal.png", "_btnpress.png", "过", style::kButtonGray},
};

struct Claim {
    const char* szFile;
    const char* szText;
};

const Claim kClaims[] = {
    {"peng.png", "碰"}, {"gang.png", "杠"}, {"ming.png", "亮倒"}, {"hu.png", "胡"}};

// The inner shape is inset by 2 pixels and its corner radius is 2 smaller, which keeps the rim
// equally wide around the corners. At h = 44 the radii are about 14.7 and 12.7.
Canvas flag(UiPainter& painter, const std::string& strText, Rgba colour, int w, int h)
{
    Canvas c(w, h);
    c.fill(shape::roundRect(0, 0, w, h, h / 3.0f), darker(colour, 0.4f));
    c.fill(shape::roundRect(2, 2, w - 4.0f, h - 4.0f, h / 3.0f - 2),
           paint::vertical(0, lighter(colour, 0.3f), h, colour));
    c.drawCentred(painter.lettering(strText, w - 6, h - 6, style::kWhite, darker(colour, 0.6f), h),
                  w / 2.0f, h / 2.0f);
    return c;
}

} // namespace

// nLevel must be 0 to 5, because it indexes the six colours. It also sets how many bars are lit,
// and all lit bars share one colour: level 2 gives two orange bars and three faint ones.
Canvas RoomArt::signal(int nLevel)
{
    const Rgba kLevels[] = {style::kButtonGray,   style::kButtonRed,   rgba(0xf08a24),
                            style::kButtonYellow, style::kButtonGreen, style::kButtonGreen};
    Canvas c(48, 40);
    for (int i = 0; i < 5; ++i) {
        // Heights grow from 8 to 36 while every bar ends at y 38, so they share a baseline; the
        // last one ends at x 45 of 48.
        const float h = 8 + i * 7.0f, x = 2 + i * 9.0f;
        const bool bLit = i < nLevel;
        c.fill(shape::roundRect(x, 38 - h, 7, h, 2), bLit ? kLevels[nLevel] : rgba(0xffffff, 70));
    }
    // No bar is lit at level 0, so a red cross is added over the two tallest bars.
    if (nLevel == 0) {
        c.fill(shape::line({30, 4}, {44, 18}, 4), style::kButtonRed);
        c.fill(shape::line({44, 4}, {30, 18}, 4), style::kButtonRed);
    }
    return c;
}

Canvas RoomArt::marker()
{
    // A downward arrow that bobs above the latest discard.
    Canvas c(30, 40);
    const std::vector<Point> arrow = {{9, 2},   {21, 2}, {21, 20}, {28, 20},
                                      {15, 38}, {2, 20}, {9, 20}};
    c.fill(shape::polygon(arrow), style::kWoodDark);
    std::vector<Point> inner;
    for (Point p : arrow) {
        // Shrinks the arrow about (15, 19) to leave a dark rim. The tip at (15, 38) moves to y
        // 34.2, and the left corner at x 2 moves to about 4.9.
        inner.push_back({15 + (p.x - 15) * 0.78f, 19 + (p.y - 19) * 0.8f});
    }
    c.fill(shape::polygon(inner),
           paint::vertical(2, lighter(style::kGold, 0.4f), 38, rgba(0xf08a24)));
    return c;
}

Canvas RoomArt::claimLabel(const std::string& strText)
{
    return m_rPainter.lettering(strText, 220, 150, style::kGold, rgba(0x7a1f0e), 130);
}

// Sixteen rays, 22.5 degrees apart and about 10 degrees wide, start at the centre. Their ends lie
// on an ellipse of 150 x 100 around (140, 95), so the ones along the axes run past the canvas
// edge. The dark ellipse goes on top and fades outwards from alpha 150, which darkens the middle.
Canvas RoomArt::claimGlow()
{
    Canvas c(280, 190);
    for (int i = 0; i < 16; ++i) {
        const float a = i * std::numbers::pi_v<float> / 8;
        c.fill(shape::polygon({{140, 95},
                               {140 + 150 * std::cos(a - 0.09f), 95 + 100 * std::sin(a - 0.09f)},
                               {140 + 150 * std::cos(a + 0.09f), 95 + 100 * std::sin(a + 0.09f)}}),
               withAlpha(style::kGold, 60));
    }
    c.fill(shape::ellipse(140, 95, 120, 70),
           paint::radial(140, 95, 120, rgba(0x000000, 150), rgba(0x000000, 0)));
    return c;
}

void RoomArt::writeOperationBoard(OutputDir& out)
{
    Canvas board(680, 150);
    board.fill(shape::roundRect(0, 0, 680, 150, 30), rgba(0x06161c, 170));
    board.fill(shape::roundFrame(0, 0, 680, 150, 30, 3), withAlpha(style::kGold, 150));
    out.savePng("room/changeCardBg.png", board);
    // Both pictures of a button come from the same row and differ only in the suffix and the
    // pressed flag.
    for (const Operation& op : kOperations) {
        const std::string strBase = std::string("room/gameOpeation/") + op.szPrefix;
        out.savePng(strBase + op.szNormal,
                    m_rPainter.roundButton(120, op.colour, false, op.szText));
        out.savePng(strBase + op.szPress, m_rPainter.roundButton(120, op.colour, true, op.szText));
    }
}

void RoomArt::writeClaimEffects(OutputDir& out)
{
    for (const Claim& claim : kClaims) {
        out.savePng(std::string("room/roomAnim/") + claim.szFile, claimLabel(claim.szText));
    }
    out.savePng("room/roomAnim/commonMojiBg.png", claimGlow());
}

void RoomArt::writeClock(OutputDir& out)
{
    Canvas clock(130, 130);
    // The dark disc is larger than the face and sits 2 pixels lower, so the rim is 2 pixels wide
    // at the top and 6 at the bottom.
    clock.fill(shape::circle(65, 66, 62), style::kWoodDark);
    clock.fill(shape::circle(65, 64, 58),
               paint::radial(55, 50, 70, rgba(0x2a4a56), rgba(0x0b2530)));
    clock.fill(shape::ring(65, 64, 54, 3), withAlpha(style::kGold, 200));
    out.savePng("room/clock_bg.png", clock);
    // Points down (at the local seat) unrotated; the clock turns it towards the other seats.
    Canvas pointer(36, 56);
    pointer.fill(
        shape::polygon({{18, 54}, {34, 30}, {24, 30}, {24, 2}, {12, 2}, {12, 30}, {2, 30}}),
        style::kGold);
    out.savePng("room/clock_pointer.png", pointer);
}

void RoomArt::writeSeatPieces(OutputDir& out)
{
    out.savePng("room/banker_flag.png", flag(m_rPainter, "庄", style::kButtonRed, 44, 44));
    out.savePng("room/ting_flag.png", flag(m_rPainter, "听", style::kButtonBlue, 44, 44));
    out.savePng("room/ready_flag.png", flag(m_rPainter, "准备", style::kButtonGreen, 110, 56));
    out.savePng("room/info_box.png",
                m_rPainter.panel(220, 48, rgba(0x06161c, 160), withAlpha(style::kGold, 140), 24));
    out.savePng("room/last_playout_bg.png",
                m_rPainter.panel(110, 150, rgba(0xfdf3dc, 230), style::kGold, 14));
    Canvas tips = m_rPainter.panel(120, 64, rgba(0x06161c, 170), withAlpha(style::kGold, 140), 14);
    // Centred at x 36 instead of 60, the character leaves the right part of the panel free.
    tips.drawCentred(m_rPainter.lettering("胡", 50, 50, style::kGold, style::kWoodDark, 40), 36,
                     32);
    out.savePng("room/hutips_bg.png", tips);
    const std::pair<const char*, const char*> kPrompts[] = {
        {"room/liang_tip_hu.png", "请选择亮倒后打出的牌"},
        {"room/liang_tip_pai.png", "请选择要盖住的刻子"}};
    for (const auto& [szFile, szText] : kPrompts) {
        Canvas prompt =
            m_rPainter.panel(560, 70, rgba(0x06161c, 180), withAlpha(style::kGold, 160), 35);
        // The point (280, 35) is the middle of the 560 x 70 panel, and the text box leaves 20
        // pixels at either side.
        prompt.drawCentred(
            m_rPainter.lettering(szText, 520, 56, style::kWhite, style::kWoodDark, 38), 280, 35);
        out.savePng(szFile, prompt);
    }
    for (bool bPressed : {false, true}) {
        out.savePng(bPressed ? "room/btn_select_done_press.png" : "room/btn_select_done.png",
                    m_rPainter.button(200, 80, style::kButtonYellow, bPressed, "确定"));
    }
    Canvas frame(100, 100);
    frame.fill(shape::roundFrame(0, 0, 100, 100, 16, 5),
               paint::vertical(0, lighter(style::kGold, 0.4f), 100, style::kGoldDark));
    out.savePng("room/seat_frame.png", frame);
    Canvas record = m_rPainter.panel(280, 280, rgba(0x000000, 170), rgba(0xffffff, 80), 30);
    // The icon's square is centred at y 120, not 140, and ends at 195, which leaves the lowest 85
    // pixels of the panel free.
    drawIcon(record, Icon::Mic, 140, 120, 150, style::kWhite);
    out.savePng("room/voice_record_bg.png", record);
}

void RoomArt::write(OutputDir& out)
{
    SpriteSheet signals(256);
    // Covers exactly the levels signal() accepts. All six are added before the sheet is saved, so
    // one image holds them.
    for (int i = 0; i <= 5; ++i) {
        signals.add("signal" + std::to_string(i) + ".png", signal(i));
    }
    // These paths are spelled "singal", while the names inside the sheet are spelled "signal"; the
    // two must not be mixed up.
    signals.save(out, "room/singal.plist", "room/singal.png");
    out.savePng("room/coordinate.png", marker());
    Canvas line(45, 3);
    line.fill(
        shape::rect(0, 0, 45, 3),
        paint::vertical(0, withAlpha(style::kBrownText, 120), 3, withAlpha(style::kBrownText, 40)));
    out.savePng("room/xian.png", line);
    writeOperationBoard(out);
    writeClaimEffects(out);
    writeClock(out);
    writeSeatPieces(out);
}

} // namespace contentgen
