/*
 * Draws the reusable interface pieces, each returned as a new canvas, except for text(), which
 * writes onto the caller's. Depth comes from stacking shapes from dark to light, with a pressed
 * state that moves the upper layers down over a fixed base. Labels choose their font through
 * faceFor() and are fitted to the piece, and an empty label leaves it blank for the caller to
 * decorate.
 */
#include "UiPainter.h"

#include <algorithm>

#include "Style.h"

namespace contentgen {

namespace {

// Rows at the bottom of a button that are reserved for its base; the body is this much shorter
// than the image.
constexpr int kBase = 6;

} // namespace

FontFace UiPainter::faceFor(const std::string& strUtf8)
{
    // Any byte above 0x7f means a Chinese text in this project's art.
    return std::any_of(strUtf8.begin(), strUtf8.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) > 0x7f; })
        ? FontFace::Chinese
        : FontFace::SansBold;
}

Canvas UiPainter::button(int w, int h, Rgba colour, bool bPressed, const std::string& strLabel)
{
    Canvas c(w, h);
    const float fw = static_cast<float>(w), bodyH = static_cast<float>(h - kBase);
    const float r = std::min(bodyH * 0.42f, 26.0f);
    // A pressed body moves down 4 pixels and leaves 2 of the base's 6 visible. For a height of 84
    // the body is 78 high and ends at 78 when released and at 82 when pressed.
    const float top = bPressed ? kBase - 2.0f : 0.0f;
    const Rgba body = bPressed ? darker(colour, 0.12f) : colour;
    // Base and rim are derived from colour rather than body, so pressing darkens just the glossy
    // surface.
    c.fill(shape::roundRect(0, kBase, fw, bodyH, r), darker(colour, 0.45f));
    c.fill(shape::roundRect(0, top, fw, bodyH, r), darker(colour, 0.3f));
    c.fill(shape::roundRect(2, top + 2, fw - 4, bodyH - 4, r - 2),
           paint::vertical(top, lighter(body, 0.25f), top + bodyH, darker(body, 0.08f)));
    c.fill(shape::roundRect(r * 0.5f, top + 4, fw - r, bodyH * 0.36f, r * 0.6f),
           withAlpha(style::kWhite, 60));
    if (!strLabel.empty()) {
        TextStyle label{
            faceFor(strLabel),    static_cast<int>(bodyH * 0.5f), style::kWhite, true, 2,
            darker(colour, 0.55f)};
        Canvas text =
            m_rFonts.renderFitting(strLabel, label, w - 24, static_cast<int>(bodyH * 0.6f));
        // The centre includes top, so the label sinks together with the body.
        c.drawCentred(text, fw / 2, top + bodyH / 2);
    }
    return c;
}

Canvas UiPainter::roundButton(int d, Rgba colour, bool bPressed, const std::string& strLabel)
{
    Canvas c(d, d);
    const float r = d / 2.0f, shift = bPressed ? 2.0f : 0.0f;
    const Rgba body = bPressed ? darker(colour, 0.15f) : colour;
    // The shadow disc stays still while the face moves. With d = 80 it spans y 2 to 80, and the
    // face spans 2 to 76 when released and 4 to 78 when pressed, so the face never leaves it.
    c.fill(shape::circle(r, r + 1, r - 1), darker(colour, 0.5f));
    c.fill(shape::circle(r, r - 1 + shift, r - 3),
           paint::radial(r, r * 0.6f, r, lighter(body, 0.35f), darker(body, 0.15f)));
    c.fill(shape::ring(r, r - 1 + shift, r - 5, 2), withAlpha(style::kWhite, 110));
    if (!strLabel.empty()) {
        TextStyle label{faceFor(strLabel), d / 2, style::kWhite, true, 2, darker(colour, 0.55f)};
        c.drawCentred(m_rFonts.renderFitting(strLabel, label, static_cast<int>(d * 0.62f),
                                             static_cast<int>(d * 0.62f)),
                      r, r - 1 + shift);
    }
    return c;
}

Canvas UiPainter::panel(int w, int h, Rgba fill, Rgba border, float fRadius)
{
    Canvas c(w, h);
    // The border is a full shape underneath, not an outline, so a translucent fill is tinted by
    // it.
    c.fill(shape::roundRect(0, 0, w, h, fRadius), border);
    c.fill(shape::roundRect(2, 2, w - 4.0f, h - 4.0f, fRadius - 2),
           paint::vertical(0, lighter(fill, 0.08f), h, fill));
    return c;
}

Canvas UiPainter::dialog(int w, int h)
{
    Canvas c(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.fill(shape::roundRect(0, 0, fw, fh, 28), style::kWoodDark);
    c.fill(shape::roundRect(4, 4, fw - 8, fh - 8, 24),
           paint::vertical(0, lighter(style::kWood, 0.2f), fh, style::kWood));
    c.fill(shape::roundRect(18, 18, fw - 36, fh - 36, 16), style::kCreamDark);
    c.fill(shape::roundRect(20, 20, fw - 40, fh - 40, 14),
           paint::vertical(0, style::kCream, fh, lighter(style::kCreamDark, 0.4f)));
    // The title band covers the middle 40 percent of the width, x 258 to 602 in an 860-wide
    // dialog. It comes last because its 54 rows overlap the cream area, which starts at y 20.
    c.fill(shape::roundRect(fw * 0.3f, 0, fw * 0.4f, 54, 20), style::kWoodDark);
    c.fill(shape::roundRect(fw * 0.3f + 3, 3, fw * 0.4f - 6, 48, 18),
           paint::vertical(0, lighter(style::kGold, 0.2f), 50, style::kGoldDark));
    return c;
}

Canvas UiPainter::lettering(const std::string& strUtf8, int w, int h, Rgba colour, Rgba outline,
                            int nSize)
{
    Canvas c(w, h);
    // The outline grows with the requested size but is at least 2: size 28 gives 2 and size 56
    // gives 4.
    TextStyle style{faceFor(strUtf8), nSize, colour, true, std::max(2, nSize / 14), outline};
    c.drawCentred(m_rFonts.renderFitting(strUtf8, style, w - 4, h - 4), w / 2.0f, h / 2.0f);
    return c;
}

void UiPainter::text(Canvas& c, const std::string& strUtf8, float cx, float cy,
                     const TextStyle& style)
{
    // The size in style is used as given; unlike lettering(), nothing here shrinks a long text.
    c.drawCentred(m_rFonts.render(strUtf8, style), cx, cy);
}

} // namespace contentgen
