#pragma once
// The interface pieces every screen shares, drawn in one style: glossy buttons on a darker
// base, cream panels in a wooden frame, round icon buttons, lettering with an outline.
#include <string>

#include "Canvas.h"
#include "Fonts.h"

namespace contentgen {

class UiPainter {
public:
    explicit UiPainter(Fonts& fonts) : m_rFonts(fonts) {}

    Fonts& fonts() { return m_rFonts; }
    // The Chinese face for texts with Chinese characters, the bold Latin face otherwise.
    static FontFace faceFor(const std::string& strUtf8);

    // A rounded button w x h (a 6-pixel base included); pressed sinks it onto its base.
    Canvas button(int w, int h, Rgba colour, bool bPressed, const std::string& strLabel = "");
    // A round button of diameter d with a label or an icon drawn by the caller.
    Canvas roundButton(int d, Rgba colour, bool bPressed, const std::string& strLabel = "");
    // A cream panel with a thin border.
    Canvas panel(int w, int h, Rgba fill, Rgba border, float fRadius);
    // A dialog: wooden frame, cream inside, a darker title band along the top.
    Canvas dialog(int w, int h);
    // White (or any colour) lettering with a dark outline, centred in w x h.
    Canvas lettering(const std::string& strUtf8, int w, int h, Rgba colour, Rgba outline,
                     int nSize);
    // Centres the text's ink on (cx, cy) of the canvas.
    void text(Canvas& c, const std::string& strUtf8, float cx, float cy, const TextStyle& style);

private:
    Fonts& m_rFonts;
};

} // namespace contentgen
