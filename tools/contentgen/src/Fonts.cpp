/*
 * Finds three font files through fontconfig, opens them on demand with SDL2_ttf and turns text
 * into canvases. init() has to succeed before any rendering, because it fills the path table that
 * font() indexes by face. render() gets its fonts from the cache in font(), and the fitting
 * methods call render() at shrinking sizes until the ink fits.
 */
#include "Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>

namespace contentgen {

namespace {

// The file fontconfig picks for a pattern, or empty when it only finds some unrelated fallback.
std::string findFontFile(const char* szPattern, const char* szFamily)
{
    FcPattern* pPattern = FcNameParse(reinterpret_cast<const FcChar8*>(szPattern));
    if (pPattern == nullptr) {
        return {};
    }
    // Both substitution steps must come before FcFontMatch(), which expects a pattern completed
    // with the configured rules and defaults.
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
    std::string strPath;
    FcChar8* szFile = nullptr;
    FcChar8* szFound = nullptr;
    if (pMatch != nullptr && FcPatternGetString(pMatch, FC_FILE, 0, &szFile) == FcResultMatch &&
        FcPatternGetString(pMatch, FC_FAMILY, 0, &szFound) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(szFound)).find(szFamily) != std::string::npos) {
        // szFile points into pMatch, so the path is copied before pMatch is destroyed.
        strPath = reinterpret_cast<char*>(szFile);
    }
    if (pMatch != nullptr) {
        FcPatternDestroy(pMatch);
    }
    FcPatternDestroy(pPattern);
    return strPath;
}

} // namespace

// Fonts are closed first, since TTF_CloseFont() must not run after TTF_Quit(). FcFini() then
// releases fontconfig's data for the whole process.
Fonts::~Fonts()
{
    for (auto& [key, pFont] : m_mapFonts) {
        TTF_CloseFont(pFont);
    }
    if (m_bTtfStarted) {
        TTF_Quit();
    }
    FcFini();
}

bool Fonts::init()
{
    struct Wanted {
        const char* szPattern;
        const char* szFamily;
        const char* szPackage;
    };
    // The order follows FontFace: font() uses the enum value as the index into m_strPaths, so a
    // new face needs its row at the same position.
    const Wanted wanted[] = {
        {"WenQuanYi Micro Hei:lang=zh-cn", "WenQuanYi Micro Hei", "fonts-wqy-microhei"},
        {"DejaVu Sans:style=Book", "DejaVu Sans", "fonts-dejavu-core"},
        {"DejaVu Sans:style=Bold", "DejaVu Sans", "fonts-dejavu-core"},
    };
    for (int i = 0; i < 3; ++i) {
        m_strPaths[i] = findFontFile(wanted[i].szPattern, wanted[i].szFamily);
        if (m_strPaths[i].empty()) {
            std::fprintf(stderr, "tessaly-contentgen: font \"%s\" not found (install %s)\n",
                         wanted[i].szFamily, wanted[i].szPackage);
            return false;
        }
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "tessaly-contentgen: SDL2_ttf: %s\n", TTF_GetError());
        return false;
    }
    m_bTtfStarted = true;
    return true;
}

_TTF_Font* Fonts::font(FontFace eFace, int nSize, bool bBold, int nOutline)
{
    // Style and outline are settings of the open font itself, so they belong to the key. Text with
    // a 3 pixel outline uses two entries, one with outline 0 and one with 3.
    const auto key = std::make_tuple(eFace, nSize, bBold, nOutline);
    if (auto it = m_mapFonts.find(key); it != m_mapFonts.end()) {
        return it->second;
    }
    TTF_Font* pFont = TTF_OpenFont(m_strPaths[static_cast<int>(eFace)].c_str(), nSize);
    if (pFont == nullptr) {
        std::fprintf(stderr, "tessaly-contentgen: SDL2_ttf: %s\n", TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(pFont, bBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontOutline(pFont, nOutline);
    TTF_SetFontHinting(pFont, TTF_HINTING_LIGHT);
    m_mapFonts[key] = pFont;
    return pFont;
}

Canvas Fonts::render(const std::string& strUtf8, const TextStyle& style)
{
    auto renderWith = [&](int nOutline, Rgba colour) {
        TTF_Font* pFont = font(style.eFace, style.nSize, style.bBold, nOutline);
        if (pFont == nullptr) {
            return Canvas();
        }
        SDL_Surface* pSurface = TTF_RenderUTF8_Blended(
            pFont, strUtf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a});
        Canvas out = Canvas::fromSurface(pSurface);
        SDL_FreeSurface(pSurface);
        return out;
    };
    Canvas text = renderWith(0, style.colour);
    if (style.nOutline <= 0) {
        return text;
    }
    // The outlined pass is larger by nOutline on each side. Drawing the plain text at (nOutline,
    // nOutline) lines the glyphs up, and drawing it last keeps it on top.
    Canvas out = renderWith(style.nOutline, style.outline);
    out.draw(text, style.nOutline, style.nOutline);
    return out;
}

// Each round renders the text, measures its ink and scales the size by the tighter ratio. With
// size 72, ink 500 x 60 and a box of 340 x 110, the ratio is 0.68 and the next size 48. Taking at
// least 1 off guarantees progress, and size 6 is returned even if the text still does not fit. The
// outline width is not scaled.
int Fonts::fittingSize(const std::string& strUtf8, TextStyle style, int w, int h)
{
    for (;;) {
        const Canvas text = render(strUtf8, style);
        int x, y, iw, ih;
        text.inkBounds(x, y, iw, ih);
        if ((iw <= w && ih <= h) || style.nSize <= 6) {
            return style.nSize;
        }
        const float fScale = std::min(static_cast<float>(w) / iw, static_cast<float>(h) / ih);
        style.nSize =
            std::max(6, std::min(style.nSize - 1, static_cast<int>(style.nSize * fScale)));
    }
}

Canvas Fonts::renderFitting(const std::string& strUtf8, TextStyle style, int w, int h)
{
    style.nSize = fittingSize(strUtf8, style, w, h);
    return render(strUtf8, style);
}

} // namespace contentgen
