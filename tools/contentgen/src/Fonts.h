#pragma once
// The fonts the art is lettered with, found through fontconfig and opened with SDL2_ttf.
#include <map>
#include <string>
#include <tuple>

#include "Canvas.h"

struct _TTF_Font;

namespace contentgen {

enum class FontFace {
    Chinese,  // WenQuanYi Micro Hei: every Chinese glyph
    Sans,     // DejaVu Sans
    SansBold, // DejaVu Sans Bold: digits and Latin labels
};

struct TextStyle {
    FontFace eFace = FontFace::Sans;
    int nSize = 24;
    Rgba colour = rgba(0x000000);
    bool bBold = false; // synthetic bold (for the Chinese face)
    int nOutline = 0;   // outline width in pixels, 0 for none
    Rgba outline = rgba(0x000000);
};

class Fonts {
public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Finds the font files and starts SDL2_ttf; false (with a message on stderr) when one is missing.
    bool init();

    // The text as an image of its own size (outline included).
    Canvas render(const std::string& strUtf8, const TextStyle& style);
    // The largest size up to style.nSize at which the text's ink fits in w x h.
    Canvas renderFitting(const std::string& strUtf8, TextStyle style, int w, int h);
    // The size renderFitting would draw the text at.
    int fittingSize(const std::string& strUtf8, TextStyle style, int w, int h);

private:
    _TTF_Font* font(FontFace eFace, int nSize, bool bBold, int nOutline);

    std::string m_strPaths[3];
    std::map<std::tuple<FontFace, int, bool, int>, _TTF_Font*> m_mapFonts;
    bool m_bTtfStarted = false;
};

} // namespace contentgen
