/*
 * Composes the volume buttons, the discount ribbon and the ticket stack from shapes, icons and
 * lettering. Later layers cover earlier ones, so the order of the fills matters. write() saves the
 * volume button in four combinations of on, off, pressed and unpressed, and the other two pictures
 * once.
 */
#include "PopupArt.h"

#include "Icons.h"
#include "Style.h"

namespace contentgen {

Canvas PopupArt::volumeButton(bool bOn, bool bPressed)
{
    const int d = 72;
    Canvas c = m_rPainter.roundButton(d, bOn ? style::kButtonGreen : style::kButtonGray, bPressed);
    // The speaker sits 6 pixels left of the middle to make room for the waves or the cross.
    // Pressed, it moves down 3 pixels, from y 36 to 39, and the marks follow because they use the
    // same cx and cy.
    const float cx = d / 2.0f - 6, cy = d / 2.0f + (bPressed ? 3 : 0);
    drawIcon(c, Icon::Speaker, cx, cy, d * 0.8f, style::kWhite);
    if (bOn) {
        c.fill(shape::arc(cx + 8, cy, 14, 3.5f, -45, 45), style::kWhite);
        c.fill(shape::arc(cx + 8, cy, 22, 3.5f, -45, 45), style::kWhite);
    } else {
        c.fill(shape::line({cx + 12, cy - 10}, {cx + 28, cy + 10}, 5), style::kButtonRed);
        c.fill(shape::line({cx + 28, cy - 10}, {cx + 12, cy + 10}, 5), style::kButtonRed);
    }
    return c;
}

Canvas PopupArt::discountBadge()
{
    const int w = 120, h = 48;
    Canvas c(w, h);
    // The right edge is notched by 14 pixels at half height. The red shape drawn next is inset, so
    // gold shows above, below and along the notch, but not on the left, where both start at x 0.
    const Shape ribbon = shape::polygon({{0, 0}, {w, 0}, {w - 14.0f, h / 2.0f}, {w, h}, {0, h}});
    c.fill(ribbon, style::kGoldDark);
    c.fill(
        shape::polygon(
            {{0, 3}, {w - 6.0f, 3}, {w - 19.0f, h / 2.0f}, {w - 6.0f, h - 3.0f}, {0, h - 3.0f}}),
        paint::vertical(0, lighter(style::kButtonRed, 0.2f), h, darker(style::kButtonRed, 0.2f)));
    return c;
}

Canvas PopupArt::ticketStack()
{
    const int w = 180, h = 130;
    Canvas c(w, h);
    // Counts down so that the front card is painted last: i = 2 lies at (44, 38), i = 0 at (20,
    // 14).
    for (int i = 2; i >= 0; --i) {
        const float x = 20 + i * 12.0f, y = 14 + i * 12.0f;
        c.fill(shape::roundRect(x, y + 4, 120, 76, 10), darker(style::kGoldDark, 0.3f));
        c.fill(shape::roundRect(x, y, 120, 76, 10),
               paint::vertical(y, lighter(style::kGold, 0.3f), y + 76, style::kGold));
        c.fill(shape::roundFrame(x + 6, y + 6, 108, 64, 6, 2), style::kWoodDark);
        c.fill(shape::circle(x, y + 38, 9), style::kCream);
        c.fill(shape::circle(x + 120, y + 38, 9), style::kCream);
    }
    TextStyle lettering{FontFace::Chinese, 30, style::kButtonRed, false, 0, style::kWhite};
    // The point (80, 52) is the middle of the front card, which starts at (20, 14) and measures
    // 120 x 76.
    m_rPainter.text(c, "房卡", 20 + 60, 14 + 38, lettering);
    return c;
}

void PopupArt::write(OutputDir& out)
{
    for (bool bOn : {false, true}) {
        const std::string strBase = bOn ? "setting/btn_volume_on" : "setting/btn_volume_off";
        out.savePng(strBase + ".png", volumeButton(bOn, false));
        out.savePng(strBase + "_press.png", volumeButton(bOn, true));
    }
    out.savePng("shop/discount_badge.png", discountBadge());
    out.savePng("shop/ticket_stack.png", ticketStack());
}

} // namespace contentgen
