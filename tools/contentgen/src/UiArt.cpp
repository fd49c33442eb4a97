/*
 * Produces the shared interface images and saves each as its own PNG. write() calls one helper per
 * group, then renders the digit atlases and the loading spinner. Buttons, panels and dialogs come
 * from m_rPainter, while the smaller controls are composed here directly from shapes. Name and
 * colour tables drive the button and icon loops, so a new colour or icon is a new table row.
 * Pictures meant to replace or overlay one another share the same canvas size.
 */
#include "UiArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Icons.h"
#include "Style.h"

namespace contentgen {

namespace {

struct ButtonColour {
    const char* szName;
    Rgba colour;
};

const ButtonColour kButtonColours[] = {{"green", style::kButtonGreen},
                                       {"yellow", style::kButtonYellow},
                                       {"red", style::kButtonRed},
                                       {"blue", style::kButtonBlue}};

struct IconButton {
    const char* szName;
    Icon eIcon;
    Rgba colour;
};

// szName becomes the middle of the file name: "mic" gives common/icon_mic.png and
// common/icon_mic_press.png.
const IconButton kIconButtons[] = {
    {"setting", Icon::Setting, style::kButtonBlue}, {"help", Icon::Help, style::kButtonBlue},
    {"records", Icon::Records, style::kButtonBlue}, {"mall", Icon::Mall, style::kButtonYellow},
    {"rank", Icon::Rank, style::kButtonYellow},     {"share", Icon::Share, style::kButtonGreen},
    {"chat", Icon::Chat, style::kButtonGreen},      {"mic", Icon::Mic, style::kButtonGreen},
    {"speaker", Icon::Speaker, style::kButtonBlue}, {"back", Icon::Back, style::kButtonBlue},
    {"close", Icon::Close, style::kButtonRed},      {"add", Icon::Plus, style::kButtonGreen},
    {"invite", Icon::Invite, style::kButtonGreen},  {"exit", Icon::Exit, style::kButtonRed}};

} // namespace

const std::vector<DigitAtlas>& UiArt::digitAtlases()
{
    // The list is built on the first call and then shared by reference. The position of a
    // character in szChars is its cell number, so in num_score.png "+" is cell 10 and "-" is cell
    // 11; reordering the string moves the cells.
    static const std::vector<DigitAtlas> atlases = {
        {"common/num_clock.png", "0123456789", 26, 36, style::kGold, style::kWoodDark},
        {"common/num_gold.png", "0123456789", 22, 30, style::kGold, style::kWoodDark},
        {"common/num_white.png", "0123456789", 18, 26, style::kWhite, rgba(0x203040)},
        {"common/num_score.png", "0123456789+-", 22, 30, style::kWhite, rgba(0x203040)},
    };
    return atlases;
}

Canvas UiArt::digitAtlas(const DigitAtlas& atlas)
{
    const std::string strChars = atlas.szChars;
    // Cells follow one another without gaps: the twelve characters of num_score.png at 22 pixels
    // each make an image 264 wide.
    Canvas c(atlas.nCharW * static_cast<int>(strChars.size()), atlas.nCharH);
    TextStyle style{FontFace::SansBold, atlas.nCharH, atlas.colour, false, 2, atlas.outline};
    // One size for every character, the largest at which each fits its cell: a wide "0" shrunk
    // on its own would read as an "o" beside the other digits.
    int nSize = style.nSize;
    for (char ch : strChars)
        nSize = std::min(nSize,
                         m_rPainter.fonts().fittingSize(std::string(1, ch), style, atlas.nCharW - 2,
                                                        atlas.nCharH - 2));
    style.nSize = nSize;
    for (size_t i = 0; i < strChars.size(); ++i) {
        const Canvas glyph = m_rPainter.fonts().render(std::string(1, strChars[i]), style);
        // Every character sits on the same baseline: centred across, bottom-aligned by the cell.
        int x, y, w, h;
        glyph.inkBounds(x, y, w, h);
        // Signs are centred on the middle of the cell, because a minus resting on the baseline
        // would look like an underscore. In a 30-high cell a sign 4 pixels high gets bottom 17 and
        // fills rows 13 to 16. Digits end at nCharH - 1, leaving the last row free.
        const int nBottom =
            strChars[i] == '+' || strChars[i] == '-' ? atlas.nCharH / 2 + h / 2 : atlas.nCharH - 1;
        // Subtracting x and y cancels the empty margin around the ink inside the glyph image. With
        // ink 20 x 30 at (3, 4) and a 26 x 36 cell, cell 2 is drawn at x 52 + 3 - 3 = 52 and y 35
        // - 30 - 4 = 1, so the ink starts 3 pixels into the cell.
        c.draw(glyph, static_cast<int>(i) * atlas.nCharW + (atlas.nCharW - w) / 2 - x,
               nBottom - h - y);
    }
    return c;
}

Canvas UiArt::spinner(int d)
{
    Canvas c(d, d);
    const float r = d / 2.0f;
    // Twelve dots stand 30 degrees apart, clockwise from the right because y grows downwards. Both
    // size and opacity rise with i, the alpha from 40 over 137 at i = 5 to 255 at i = 11, which
    // gives the ring a faint tail and a bright head.
    for (int i = 0; i < 12; ++i) {
        const float a = i * std::numbers::pi_v<float> / 6;
        const float cx = r + std::cos(a) * r * 0.72f, cy = r + std::sin(a) * r * 0.72f;
        c.fill(shape::circle(cx, cy, r * (0.07f + 0.006f * i)),
               withAlpha(style::kGold, static_cast<uint8_t>(40 + 215 * i / 11)));
    }
    return c;
}

void UiArt::write(OutputDir& out)
{
    writeButtons(out);
    writePanels(out);
    writeControls(out);
    writeIcons(out);
    for (const DigitAtlas& atlas : digitAtlases()) {
        out.savePng(atlas.szFile, digitAtlas(atlas));
    }
    out.savePng("loading/img_loading.png", spinner(96));
}

void UiArt::writeButtons(OutputDir& out)
{
    for (const ButtonColour& b : kButtonColours) {
        const std::string strBig = std::string("common/btn_") + b.szName;
        const std::string strSmall = std::string("common/btn_small_") + b.szName;
        out.savePng(strBig + ".png", m_rPainter.button(240, 84, b.colour, false));
        out.savePng(strBig + "_press.png", m_rPainter.button(240, 84, b.colour, true));
        out.savePng(strSmall + ".png", m_rPainter.button(160, 64, b.colour, false));
        out.savePng(strSmall + "_press.png", m_rPainter.button(160, 64, b.colour, true));
    }
    // The grey button exists in one state only; it uses the pressed shape and has no separate
    // "_press" file.
    out.savePng("common/btn_gray.png", m_rPainter.button(240, 84, style::kButtonGray, true));
    out.savePng("common/btn_small_gray.png", m_rPainter.button(160, 64, style::kButtonGray, true));
}

void UiArt::writePanels(OutputDir& out)
{
    out.savePng("common/dialog_bg.png", m_rPainter.dialog(860, 540));
    out.savePng("common/dialog_small.png", m_rPainter.dialog(640, 380));
    out.savePng("common/dialog_large.png", m_rPainter.dialog(1100, 640));
    out.savePng("common/panel.png",
                m_rPainter.panel(400, 300, style::kCream, style::kCreamDark, 16));
    out.savePng("common/panel_dark.png",
                m_rPainter.panel(400, 300, rgba(0x0b2530, 190), rgba(0x6fb3b0, 200), 16));
    out.savePng("common/input_bg.png",
                m_rPainter.panel(480, 64, style::kWhite, style::kCreamDark, 12));
    Canvas title(360, 70);
    // Each radius is half the height of its shape (29 of 58, 26 of 52), so both ends are full half
    // circles, with an even rim of 3 pixels.
    title.fill(shape::roundRect(0, 6, 360, 58, 29), style::kWoodDark);
    title.fill(shape::roundRect(3, 9, 354, 52, 26),
               paint::vertical(9, lighter(style::kGold, 0.25f), 61, style::kGoldDark));
    out.savePng("common/title_bg.png", title);
    Canvas bubble(220, 64);
    // The body begins at x 10 to leave room for the tail, whose tip touches the left edge at (0,
    // 52).
    bubble.fill(shape::roundRect(10, 0, 210, 64, 22), rgba(0xffffff, 235));
    bubble.fill(shape::polygon({{0, 52}, {20, 30}, {30, 52}}), rgba(0xffffff, 235));
    out.savePng("common/bubble.png", bubble);
    // The right seat's bubble opens to the left of the seat, its tail towards it.
    out.savePng("common/bubble_right.png", bubble.flippedHorizontally());
    Canvas divider(600, 4);
    divider.fill(shape::roundRect(0, 0, 600, 4, 2), withAlpha(style::kWood, 160));
    out.savePng("common/divider.png", divider);
    Canvas white(16, 16);
    white.fill(shape::rect(0, 0, 16, 16), style::kWhite);
    out.savePng("common/white.png", white);
}

void UiArt::writeControls(OutputDir& out)
{
    Canvas off(52, 52);
    off.fill(shape::roundRect(0, 0, 52, 52, 10), style::kWood);
    off.fill(shape::roundRect(3, 3, 46, 46, 8), style::kCream);
    // The ticked box starts as a copy of the finished empty one, so nothing but the tick changes
    // when the two are swapped.
    Canvas on = off;
    on.fill(shape::line({13, 27}, {23, 37}, 7), style::kButtonGreen);
    on.fill(shape::line({23, 37}, {41, 15}, 7), style::kButtonGreen);
    out.savePng("common/check_off.png", off);
    out.savePng("common/check_on.png", on);

    auto bar = [](int w, int h, Rgba from, Rgba to) {
        Canvas c(w, h);
        c.fill(shape::roundRect(0, 0, w, h, h / 2.0f), paint::vertical(0, from, h, to));
        return c;
    };
    // Track and fill have the same size and shape, so the fill can lie exactly over the track. The
    // 640 x 28 progress bar below is paired in the same way.
    out.savePng("common/slider_track.png", bar(420, 24, rgba(0x5b3a1e), rgba(0x8a6038)));
    out.savePng("common/slider_fill.png",
                bar(420, 24, lighter(style::kGold, 0.3f), style::kGoldDark));
    Canvas thumb(48, 48);
    // Both discs start at y 3, but the dark one reaches 47 and the light one 43, so the shadow
    // shows below the thumb.
    thumb.fill(shape::circle(24, 25, 22), style::kWoodDark);
    thumb.fill(shape::circle(24, 23, 20),
               paint::radial(20, 16, 26, style::kWhite, style::kCreamDark));
    out.savePng("common/slider_thumb.png", thumb);
    out.savePng("common/bar_bg.png", bar(640, 28, rgba(0x0b2530, 200), rgba(0x123a48, 200)));
    out.savePng(
        "common/bar_fill.png",
        bar(640, 28, lighter(style::kButtonGreen, 0.35f), darker(style::kButtonGreen, 0.2f)));
}

void UiArt::writeIcons(OutputDir& out)
{
    for (const IconButton& b : kIconButtons) {
        for (bool bPressed : {false, true}) {
            Canvas c = m_rPainter.roundButton(80, b.colour, bPressed);
            // The icon is centred at y 39, or 41 when pressed, to match the disc that
            // roundButton() draws at d / 2 - 1 and moves down by 2. The two have to change
            // together.
            drawIcon(c, b.eIcon, 40, bPressed ? 41 : 39, 56, style::kWhite);
            out.savePng(std::string("common/icon_") + b.szName + (bPressed ? "_press.png" : ".png"),
                        c);
        }
    }
}

} // namespace contentgen
