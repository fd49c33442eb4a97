/*
 * Paints the login and hall images in layers and saves them under fixed names. write() runs the
 * two writers, which draw some pieces here and take lettering, buttons and panels from the shared
 * UiPainter. Shapes are filled from back to front, so the order of the fills decides what stays
 * visible. Buttons are saved in pairs, with "_press" marking the pressed picture.
 */
#include "HallArt.h"

#include <string>

#include "Style.h"

namespace contentgen {

namespace {

// A big hall button: a coloured card with a title and a sub-title.
Canvas roomCard(UiPainter& painter, Rgba colour, const std::string& strTitle, bool bPressed)
{
    // The dark base stays put and only the face moves. Unpressed, the face ends at y 240 and shows
    // 10 pixels of the base that ends at 250; pressed, it starts at 6, ends at 246 and shows 4.
    // Everything on the face is placed relative to top, so it moves along.
    const int w = 380, h = 250;
    Canvas c(w, h);
    const float top = bPressed ? 6 : 0;
    c.fill(shape::roundRect(0, 10, w, h - 10.0f, 30), darker(colour, 0.5f));
    c.fill(shape::roundRect(0, top, w, h - 10.0f, 30),
           paint::vertical(top, lighter(colour, 0.3f), top + h, darker(colour, 0.15f)));
    c.fill(shape::roundFrame(8, top + 8, w - 16.0f, h - 26.0f, 24, 3),
           withAlpha(style::kWhite, 90));
    c.fill(shape::roundRect(30, top + 14, w - 60.0f, 60, 30), withAlpha(style::kWhite, 45));
    c.draw(painter.lettering(strTitle, w - 40, 110, style::kWhite, darker(colour, 0.6f), 72), 20,
           static_cast<int>(top) + 70);
    return c;
}

} // namespace

// Works from back to front: background, long hair, shoulders, face, fringe and features. The
// coordinates are fixed for a 128 pixel square and do not follow d.
Canvas HallArt::head(bool bFemale)
{
    const int d = 128;
    Canvas c(d, d);
    const Rgba bg = bFemale ? rgba(0xf2a7b8) : rgba(0x8fc1e8);
    const Rgba hair = bFemale ? rgba(0x5a2d1a) : rgba(0x2f2218);
    const Rgba skin = rgba(0xf7d3b0);
    c.fill(shape::roundRect(0, 0, d, d, 18), paint::vertical(0, lighter(bg, 0.3f), d, bg));
    // Has to come before the face: the hair spans x 30 to 98 and the face 34 to 94, so the hair
    // shows at the sides and below.
    if (bFemale) {
        c.fill(shape::roundRect(30, 30, 68, 86, 30), hair);
    }
    // The centre lies below the canvas, so only the part from y 96 down to the edge is seen, as
    // shoulders.
    c.fill(shape::ellipse(64, 132, 50, 36), bFemale ? rgba(0xd9536f) : rgba(0x2f6fb0));
    c.fill(shape::circle(64, 58, 30), skin);
    // Cutting away everything from y 50 down leaves a cap from y 19 to 50. It covers the top of
    // the face and ends above the eyes at y 62.
    c.fill(shape::subtract(shape::circle(64, 52, 33), shape::rect(0, 50, d, d)), hair);
    c.fill(shape::circle(53, 62, 3.5f), style::kInkDark);
    c.fill(shape::circle(75, 62, 3.5f), style::kInkDark);
    c.fill(shape::arc(64, 68, 10, 3, 30, 150), rgba(0xb0503a));
    return c;
}

Canvas HallArt::digit(int nDigit)
{
    return m_rPainter.lettering(std::to_string(nDigit), 44, 60, style::kBrownText, style::kCream,
                                56);
}

// All corners are fractions of d, so the icon scales with its size. The inner diamond leaves a
// dark rim: at d = 48 the outer top corner is at about y 1.9 and the inner one at 5.8.
Canvas HallArt::ticket(int d)
{
    Canvas c(d, d);
    const float f = static_cast<float>(d);
    c.fill(shape::polygon({{f * 0.5f, f * 0.04f},
                           {f * 0.96f, f * 0.4f},
                           {f * 0.5f, f * 0.96f},
                           {f * 0.04f, f * 0.4f}}),
           style::kGoldDark);
    c.fill(shape::polygon({{f * 0.5f, f * 0.12f},
                           {f * 0.86f, f * 0.4f},
                           {f * 0.5f, f * 0.86f},
                           {f * 0.14f, f * 0.4f}}),
           paint::vertical(0, lighter(style::kGold, 0.5f), f, style::kGold));
    // Reuses the three upper corners of the inner diamond, so the light facet never reaches the
    // rim.
    c.fill(shape::polygon({{f * 0.5f, f * 0.12f}, {f * 0.86f, f * 0.4f}, {f * 0.14f, f * 0.4f}}),
           withAlpha(style::kWhite, 90));
    return c;
}

void HallArt::writeLogin(OutputDir& out)
{
    Canvas logo(560, 220);
    // The title box takes y 0 to 130 and the second line y 135 to 215, which keeps both inside the
    // 220 pixel canvas.
    logo.draw(m_rPainter.lettering("Tessaly", 560, 130, style::kGold, style::kWoodDark, 110), 0, 0);
    logo.draw(m_rPainter.lettering("三人麻将", 560, 80, style::kWhite, style::kWoodDark, 60), 0,
              135);
    out.savePng("login/logo.png", logo);
    for (bool bPressed : {false, true}) {
        const std::string strSuffix = bPressed ? "_press.png" : ".png";
        out.savePng("login/btn_wechat" + strSuffix,
                    m_rPainter.button(300, 96, style::kButtonGreen, bPressed, "微信登录"));
        out.savePng("login/btn_guest" + strSuffix,
                    m_rPainter.button(300, 96, style::kButtonYellow, bPressed, "游客登录"));
    }
}

void HallArt::writeHall(OutputDir& out)
{
    out.savePng("hall/male_head.png", head(false));
    out.savePng("hall/female_head.png", head(true));
    for (int d = 0; d <= 9; ++d) {
        out.savePng("hall/number/" + std::to_string(d) + ".png", digit(d));
    }
    for (bool bPressed : {false, true}) {
        const std::string strSuffix = bPressed ? "_press.png" : ".png";
        out.savePng("hall/btn_create_room" + strSuffix,
                    roomCard(m_rPainter, style::kButtonYellow, "创建房间", bPressed));
        out.savePng("hall/btn_join_room" + strSuffix,
                    roomCard(m_rPainter, style::kButtonBlue, "加入房间", bPressed));
        // No label is passed: the digits are separate images, so one blank key serves them all.
        out.savePng("hall/keypad_btn" + strSuffix,
                    m_rPainter.button(150, 80, style::kCreamDark, bPressed));
    }
    Canvas bar(1280, 96);
    bar.fill(shape::rect(0, 0, 1280, 90),
             paint::vertical(0, rgba(0x0b2530, 230), 90, rgba(0x123a48, 200)));
    // The gold line covers y 88 to 92 and so overlaps the lower edge of the bar at 90; the last 4
    // rows stay unpainted.
    bar.fill(shape::rect(0, 88, 1280, 4), withAlpha(style::kGold, 200));
    out.savePng("hall/top_bar.png", bar);
    Canvas frame(110, 110);
    // Only a 6 pixel border is filled, which leaves the middle open.
    frame.fill(shape::roundFrame(0, 0, 110, 110, 18, 6),
               paint::vertical(0, lighter(style::kGold, 0.4f), 110, style::kGoldDark));
    out.savePng("hall/head_frame.png", frame);
    out.savePng("hall/diamond.png", ticket(48));
    out.savePng("hall/marquee_bg.png",
                m_rPainter.panel(720, 44, rgba(0x000000, 120), rgba(0xf6c544, 160), 22));
    out.savePng("hall/input_slot.png", m_rPainter.panel(70, 80, style::kWhite, style::kWood, 10));
    out.savePng("hall/mall_item_bg.png",
                m_rPainter.panel(260, 320, style::kCream, style::kGoldDark, 18));
    out.savePng("hall/records_item_bg.png",
                m_rPainter.panel(1000, 120, style::kCream, style::kCreamDark, 14));
}

void HallArt::write(OutputDir& out)
{
    writeLogin(out);
    writeHall(out);
}

} // namespace contentgen
