/*
 * Draws a string by rendering it once in white into a texture and colouring that at draw time. The
 * setters that alter text, font, size, box or alignment go through renderText(), which picks a
 * font covering the text, rebuilds the texture and updates the content size. draw() then places
 * the texture inside the box with textQuad() and gets a coloured copy from paintedTexture(). That
 * copy is kept until the text is rendered again or another colour is needed.
 */
#include "engine/render/Label.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/render/FontCache.h"
#include "engine/render/FontResolver.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Utf8.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

const char* kDefaultFont = "sans-serif";
// Wider than any picture a line can become; a wider box wraps the same way, and the cast to the
// font library's unsigned width stays defined.
constexpr float kMaxWrapWidth = 16384;

// Font files named by layouts are looked up like any content file; names stay names.
std::string fontPathFor(const std::string& font)
{
    std::string name = font.empty() ? kDefaultFont : font;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    return FontResolver::getInstance()->pathForName(fullPath.empty() ? name : fullPath);
}

bool coversText(TTF_Font* font, const std::vector<char32_t>& codePoints)
{
    // Control characters such as line breaks have no glyph, so they must not rule a font out.
    for (char32_t cp : codePoints)
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
    return true;
}

// Tries the requested font, then the fallback remembered for that name, and only then searches for
// a covering one. The remembered value is a path without a size, so it serves other sizes of the
// same name as well.
TTF_Font* fontForText(const std::string& name, int nSize, const std::string& text)
{
    // The fallback found last for a name usually covers the next text too (all Chinese).
    static std::map<std::string, std::string> s_mapFallbacks;
    FontCache* fonts = FontCache::getInstance();
    TTF_Font* font = fonts->fontFor(fontPathFor(name), nSize);
    std::vector<char32_t> codePoints = utf8::decode(text);
    if (font && coversText(font, codePoints)) return font;
    auto known = s_mapFallbacks.find(name);
    if (known != s_mapFallbacks.end()) {
        TTF_Font* previous = fonts->fontFor(known->second, nSize);
        if (previous && coversText(previous, codePoints)) return previous;
    }
    std::string fallback =
        FontResolver::getInstance()->pathCovering(name.empty() ? kDefaultFont : name, codePoints);
    TTF_Font* covering = fonts->fontFor(fallback, nSize);
    // With no covering font the requested one is still returned, so the text may show missing
    // glyphs; that result is null if the requested font did not load either.
    if (!covering) return font;
    s_mapFallbacks[name] = fallback;
    return covering;
}

int wrapAlignOf(TextHAlignment eAlign)
{
    switch (eAlign) {
    case TextHAlignment::CENTER:
        return TTF_WRAPPED_ALIGN_CENTER;
    case TextHAlignment::RIGHT:
        return TTF_WRAPPED_ALIGN_RIGHT;
    default:
        return TTF_WRAPPED_ALIGN_LEFT;
    }
}

} // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fSize,
                                   const Size& dimensions, TextHAlignment eHAlign,
                                   TextVAlignment eVAlign)
{
    Label* label = create();
    // Sets all the fields together so that the text is rendered once rather than after each
    // setter.
    if (label) label->initWith(text, font, fSize, dimensions, eHAlign, eVAlign);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fSize,
                            const Size& dimensions, TextHAlignment eHAlign, TextVAlignment eVAlign)
{
    return createWithSystemFont(text, fontFile, fSize, dimensions, eHAlign, eVAlign);
}

bool Label::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Label::initWith(const std::string& text, const std::string& font, float fSize,
                     const Size& dimensions, TextHAlignment eHAlign, TextVAlignment eVAlign)
{
    m_strText = text;
    m_strFont = font;
    m_fFontSize = fSize;
    m_dimensions = dimensions;
    m_eHAlign = eHAlign;
    m_eVAlign = eVAlign;
    renderText();
}

Label::~Label() = default;

void Label::setString(const std::string& text)
{
    if (text == m_strText) return;
    m_strText = text;
    renderText();
}

void Label::setSystemFontName(const std::string& font)
{
    if (font == m_strFont) return;
    m_strFont = font;
    renderText();
}

void Label::setSystemFontSize(float fSize)
{
    if (fSize == m_fFontSize) return;
    m_fFontSize = fSize;
    renderText();
}

void Label::setDimensions(float fWidth, float fHeight)
{
    if (Size(fWidth, fHeight) == m_dimensions) return;
    m_dimensions = Size(fWidth, fHeight);
    renderText();
}

void Label::setHorizontalAlignment(TextHAlignment eAlign)
{
    if (eAlign == m_eHAlign) return;
    m_eHAlign = eAlign;
    renderText();
}

// Empty text or a missing font leaves no texture and a zero text size; draw() then does nothing,
// while a fixed box keeps its dimensions.
void Label::renderText()
{
    requestRedraw();
    m_pTexture = nullptr;
    // The coloured copy shows the old text, and paintedTexture() would go on returning it for an
    // unchanged colour.
    m_pPainted = nullptr;
    m_textSize = Size::ZERO;
    int nSize = int(std::lround(m_fFontSize));
    TTF_Font* font = m_strText.empty() ? nullptr : fontForText(m_strFont, nSize, m_strText);
    if (font) {
        // Alignment is state held by the font, not an argument of the render call, so it is set
        // before rendering.
        TTF_SetFontWrappedAlign(font, wrapAlignOf(m_eHAlign));
        // A wrap width of 0 breaks lines only at line breaks in the text.
        Uint32 wrap =
            m_dimensions.width > 0 ? Uint32(std::fmin(m_dimensions.width, kMaxWrapWidth)) : 0;
        // White pixels take on exactly the colour they are later multiplied by.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, m_strText.c_str(),
                                                              SDL_Color{255, 255, 255, 255}, wrap);
        m_pTexture = Texture2D::createWithImage(Image::createWithSurface(surface));
        if (m_pTexture) {
            m_textSize = m_pTexture->getContentSize();
        }
        ++m_nRenderCount;
    }
    // The axes are decided separately: a box of 200 by 0 around text of 180 by 40 gives a content
    // size of 200 by 40.
    setContentSize(Size(m_dimensions.width > 0 ? m_dimensions.width : m_textSize.width,
                        m_dimensions.height > 0 ? m_dimensions.height : m_textSize.height));
}

// Offsets count from the bottom left, so TOP has the largest y. Text of 81 by 30 centred in a box
// of 200 by 100 starts at x 59.5, floored to 59, and y 35. Text larger than its box gets a
// negative offset and sticks out.
Rect Label::textQuad() const
{
    const Size& box = getContentSize();
    float x = 0, y = 0;
    if (m_eHAlign == TextHAlignment::CENTER)
        x = (box.width - m_textSize.width) / 2.0f;
    else if (m_eHAlign == TextHAlignment::RIGHT)
        x = box.width - m_textSize.width;
    if (m_eVAlign == TextVAlignment::TOP)
        y = box.height - m_textSize.height;
    else if (m_eVAlign == TextVAlignment::CENTER)
        y = (box.height - m_textSize.height) / 2.0f;
    return Rect(std::floor(x), std::floor(y), m_textSize.width, m_textSize.height);
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (!m_pTexture) return;
    const Color3B& tint = getDisplayedColor();
    // The products are computed as int, so they do not overflow a byte: 200 * 128 / 255 gives 100.
    Color3B rgb(std::uint8_t(m_textColor.r * tint.r / 255),
                std::uint8_t(m_textColor.g * tint.g / 255),
                std::uint8_t(m_textColor.b * tint.b / 255));
    Texture2D* pTexture = paintedTexture(rgb);
    const bool bPainted = pTexture != m_pTexture;
    // A painted copy already holds the colour, and tinting it again would darken it: 100 would
    // become 100 * 100 / 255 = 39. Opacity stays out of the copy, so a fade does not repaint it.
    Color4B color(bPainted ? Color3B::WHITE : rgb,
                  std::uint8_t(m_textColor.a * getDisplayedOpacity() / 255));
    renderer.drawTexture(pTexture, Rect(Vec2::ZERO, m_textSize), textQuad(), worldTransform, color);
}

// The painted copy multiplies like the renderer's tint, so its pixels are the tinted ones.
Texture2D* Label::paintedTexture(const Color3B& color)
{
    if (color == Color3B::WHITE) return m_pTexture;
    if (m_pPainted && m_paintedColor == color) return m_pPainted;
    SDL_Surface* white = m_pTexture->getImage()->getSurface();
    SDL_Surface* painted =
        SDL_CreateRGBSurfaceWithFormat(0, white->w, white->h, 32, white->format->format);
    if (!painted) return m_pTexture;
    // Copies alpha as it is. Blending onto the new, transparent surface would scale the colour by
    // alpha and darken the soft glyph edges.
    SDL_SetSurfaceBlendMode(white, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(white, color.r, color.g, color.b);
    SDL_BlitSurface(white, nullptr, painted, nullptr);
    // Modulation and blend mode are state of the white surface, which the texture's image still
    // uses, so both are put back.
    SDL_SetSurfaceColorMod(white, 255, 255, 255);
    SDL_SetSurfaceBlendMode(white, SDL_BLENDMODE_BLEND);
    m_pPainted = Texture2D::createWithImage(Image::createWithSurface(painted));
    m_paintedColor = color;
    // If the copy could not be made, the white texture is returned and draw() tints it instead;
    // the next draw tries again.
    return m_pPainted ? m_pPainted.get() : m_pTexture.get();
}

} // namespace engine
