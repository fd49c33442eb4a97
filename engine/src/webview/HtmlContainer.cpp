/*
 * Supplies litehtml with text widths, image sizes, style sheets and word breaks during layout,
 * then turns its paint calls into child nodes of the current target. Fonts made by create_font()
 * are kept in a list, and the handle it returns leads the measuring and drawing calls back to the
 * same entry. Painting needs setTarget() beforehand, with the height of the finished page, because
 * positions are turned over against that height. Pictures and style sheets are found through
 * imagePath(), which yields a path for local files only.
 */
#include "HtmlContainer.h"

#include "WebLocation.h"

#include "engine/base/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/FontResolver.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Utf8.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// The first family of a CSS font list, unquoted.
std::string firstFamily(const char* szFaces)
{
    std::string strFace = szFaces != nullptr ? szFaces : "";
    // Without a comma find() returns npos and the whole string is kept. A list such as 'Song Ti',
    // serif gives Song Ti.
    strFace = strFace.substr(0, strFace.find(','));
    strFace.erase(std::remove_if(strFace.begin(), strFace.end(),
                                 [](char c) { return c == '"' || c == '\''; }),
                  strFace.end());
    const size_t nStart = strFace.find_first_not_of(' ');
    const size_t nEnd = strFace.find_last_not_of(' ');
    // A null, empty or blank list falls back to the same family that get_default_font_name()
    // reports.
    return nStart == std::string::npos ? "sans-serif" : strFace.substr(nStart, nEnd - nStart + 1);
}

// Characters after which a line may break without a blank: Chinese, Japanese, Korean and
// their punctuation.
bool breaksAnywhere(char32_t c)
{
    // These ranges include the full-width punctuation that closesPhrase() looks for, so
    // split_text() has to check for closing marks itself after taking such a character.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool closesPhrase(char32_t c)
{
    static const std::u32string s_strClosing = U"，。、：；）！？」』》";
    return s_strClosing.find(c) != std::u32string::npos;
}

Color4B colourOf(const litehtml::web_color& color)
{
    return Color4B(color.red, color.green, color.blue, color.alpha);
}

} // namespace

HtmlContainer::HtmlContainer(float fViewWidth, float fViewHeight, LinkHandler onLink)
    : m_fViewWidth(fViewWidth), m_fViewHeight(fViewHeight), m_onLink(std::move(onLink))
{
}

HtmlContainer::~HtmlContainer() = default;

// A null target switches painting off, while measuring keeps working. The height must belong to
// the page about to be drawn: with 1000, a top edge at page y 30 ends up at 970.
void HtmlContainer::setTarget(Node* pTarget, float fPageHeight)
{
    m_pTarget = pTarget;
    m_fPageHeight = fPageHeight;
}

const HtmlContainer::Font* HtmlContainer::fontOf(litehtml::uint_ptr hFont) const
{
    // Handles start at 1, so 0 is never a valid font. The pointer leads into m_vecFonts and may
    // dangle once create_font() adds an entry; use it only within the current call.
    return hFont >= 1 && hFont <= m_vecFonts.size() ? &m_vecFonts[hFont - 1] : nullptr;
}

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size,
                                              int weight, litehtml::font_style,
                                              unsigned int decoration, litehtml::font_metrics* fm)
{
    Font font;
    // A face that also has the Chinese glyphs, so one line never mixes fonts.
    font.strPath = FontResolver::getInstance()->pathCovering(firstFamily(faceName), {U'A', U'中'});
    // Keeps the font size positive even when the page asks for zero.
    font.nSize = std::max(1, size);
    // On the CSS scale 400 is regular and 700 bold; from 600 up the bold style is used.
    font.bBold = weight >= 600;
    font.bUnderline = (decoration & litehtml::font_decoration_underline) != 0;
    font.pFont = font.strPath.empty() ? nullptr
                                      : FontCache::getInstance()->fontFor(font.strPath, font.nSize);
    if (fm != nullptr) {
        // Without an open font the metrics are estimated from the size, so layout can still go on:
        // size 24 gives ascent 24, descent 6 and height 30.
        fm->ascent = font.pFont ? TTF_FontAscent(font.pFont) : size;
        // SDL_ttf reports the descent as a negative number, whereas litehtml expects a positive
        // distance below the baseline.
        fm->descent = font.pFont ? -TTF_FontDescent(font.pFont) : size / 4;
        fm->height = font.pFont ? TTF_FontHeight(font.pFont) : size + size / 4;
        fm->x_height = fm->ascent / 2;
        // The underline is added per piece of text in draw_text(), so blanks must be drawn too or
        // the line would break between words.
        fm->draw_spaces = font.bUnderline;
    }
    m_vecFonts.push_back(font);
    // The size after the push is the new entry's index plus one, which is what fontOf() expects.
    return m_vecFonts.size();
}

// The cache owns the open fonts; the handles live as long as the container.
void HtmlContainer::delete_font(litehtml::uint_ptr) {}

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont)
{
    const Font* pFont = fontOf(hFont);
    if (pFont == nullptr || pFont->pFont == nullptr || text == nullptr) return 0;
    int nWidth = 0, nHeight = 0;
    // The font object is shared through the cache, so bold is set for this measurement only and
    // then taken back; left on, it would affect other users of the same font. draw_text() sets the
    // same style, which keeps drawn text in line with the measured width.
    TTF_SetFontStyle(pFont->pFont, pFont->bBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SizeUTF8(pFont->pFont, text, &nWidth, &nHeight);
    TTF_SetFontStyle(pFont->pFont, TTF_STYLE_NORMAL);
    return nWidth;
}

void HtmlContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text,
                              litehtml::uint_ptr hFont, litehtml::web_color color,
                              const litehtml::position& pos)
{
    const Font* pFont = fontOf(hFont);
    if (m_pTarget == nullptr || pFont == nullptr || pFont->pFont == nullptr) return;
    // The label renders at once from the shared font: bold only while it is made.
    TTF_SetFontStyle(pFont->pFont, pFont->bBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    Label* pLabel = Label::createWithTTF(text, pFont->strPath, float(pFont->nSize));
    TTF_SetFontStyle(pFont->pFont, TTF_STYLE_NORMAL);
    if (pLabel == nullptr) return;
    pLabel->setTextColor(colourOf(color));
    // litehtml gives the top-left corner of the text, so the label hangs from that corner and only
    // y has to be turned over.
    pLabel->setAnchorPoint(Vec2(0.0f, 1.0f));
    pLabel->setPosition(float(pos.x), m_fPageHeight - float(pos.y));
    m_pTarget->addChild(pLabel);
    // The bar starts two units below the baseline: with pos.y 100 and an ascent of 20 it covers
    // 122 to 124.
    if (pFont->bUnderline)
        addRect(pos.x, pos.y + TTF_FontAscent(pFont->pFont) + 2, pos.width, 2, color);
}

// Takes page coordinates with y at the top edge. Boxes without area or with a fully transparent
// colour produce no node.
void HtmlContainer::addRect(int x, int y, int w, int h, const litehtml::web_color& color)
{
    if (m_pTarget == nullptr || w <= 0 || h <= 0 || color.alpha == 0) return;
    LayerColor* pRect = LayerColor::create(colourOf(color), float(w), float(h));
    if (pRect == nullptr) return;
    // The node is placed by its lower edge, hence y + h: on a page 100 high, a box at y 10 with
    // height 5 goes to 85.
    pRect->setPosition(float(x), m_fPageHeight - float(y + h));
    m_pTarget->addChild(pRect);
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker)
{
    const litehtml::position& box = marker.pos;
    if (marker.marker_type == litehtml::list_style_type_decimal) {
        const Font* pFont = fontOf(marker.font);
        if (m_pTarget == nullptr || pFont == nullptr) return;
        Label* pLabel = Label::createWithTTF(std::to_string(marker.index) + ".", pFont->strPath,
                                             float(pFont->nSize));
        if (pLabel == nullptr) return;
        pLabel->setTextColor(colourOf(marker.color));
        // Anchoring at the right edge lines the dots up when numbers grow from 9 to 10.
        pLabel->setAnchorPoint(Vec2(1.0f, 0.5f));
        pLabel->setPosition(float(box.x + box.width),
                            m_fPageHeight - float(box.y + box.height / 2));
        m_pTarget->addChild(pLabel);
        return;
    }
    if (marker.marker_type == litehtml::list_style_type_none) return;
    // Other markers become a centred square half as wide as the box, but at least 4: a box of 20
    // by 30 gives side 10, moved in by 5 and down by 10.
    const int nSide = std::max(4, box.width / 2);
    addRect(box.x + (box.width - nSide) / 2, box.y + (box.height - nSide) / 2, nSide, nSide,
            marker.color);
}

std::string HtmlContainer::imagePath(const char* szSrc, const char* szBaseUrl) const
{
    // A base given with the call, such as that of a style sheet, takes precedence over the page's
    // own address.
    const std::string strBase = szBaseUrl != nullptr && *szBaseUrl ? szBaseUrl : m_strPageUrl;
    WebLocation location = resolveWebLink(strBase, szSrc != nullptr ? szSrc : "");
    return location.eKind == WebLocation::Kind::LocalFile ? location.strTarget : std::string();
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool)
{
    const std::string strPath = imagePath(src, baseurl);
    // An empty path means the link is no local file; it is passed over quietly, and only a local
    // file that fails to load is logged.
    if (!strPath.empty() && TextureCache::getInstance()->addImage(strPath) == nullptr)
        log(LogLevel::Warning, "web view: cannot load the image %s", strPath.c_str());
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz)
{
    const std::string strPath = imagePath(src, baseurl);
    Texture2D* pTexture =
        strPath.empty() ? nullptr : TextureCache::getInstance()->addImage(strPath);
    // A picture that cannot be had reports zero by zero, so layout still receives a defined size.
    sz.width = pTexture ? int(pTexture->getContentSize().width) : 0;
    sz.height = pTexture ? int(pTexture->getContentSize().height) : 0;
}

void HtmlContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg)
{
    const litehtml::position& box = bg.clip_box;
    // The colour goes in before the picture, so the picture lies on top of it.
    addRect(box.x, box.y, box.width, box.height, bg.color);
    if (bg.image.empty() || m_pTarget == nullptr) return;
    const std::string strPath = imagePath(bg.image.c_str(), bg.baseurl.c_str());
    Sprite* pSprite = strPath.empty() ? nullptr : Sprite::create(strPath);
    if (pSprite == nullptr) return;
    // litehtml gives the picture's size and its top-left corner in page coordinates.
    const litehtml::position& place = bg.origin_box;
    // A missing picture size falls back to the origin box, separately for width and height.
    const float fWidth = bg.image_size.width > 0 ? float(bg.image_size.width) : float(place.width);
    const float fHeight =
        bg.image_size.height > 0 ? float(bg.image_size.height) : float(place.height);
    const Size natural = pSprite->getContentSize();
    // Scales from the picture's own size: 50 units shown over 100 give a factor of 2. An empty
    // picture would divide by zero and keeps its scale.
    if (natural.width > 0 && natural.height > 0)
        pSprite->setScale(fWidth / natural.width, fHeight / natural.height);
    pSprite->setAnchorPoint(Vec2(0.0f, 1.0f));
    pSprite->setPosition(float(bg.position_x), m_fPageHeight - float(bg.position_y));
    m_pTarget->addChild(pSprite);
}

void HtmlContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                                 const litehtml::position& box, bool)
{
    // A side needs both a width and a style that shows; width alone is not enough.
    auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
            side.style != litehtml::border_style_hidden;
    };
    if (visible(borders.top))
        addRect(box.x, box.y, box.width, borders.top.width, borders.top.color);
    // Borders lie inside the box: for a box at y 10 with height 50, a bottom border of 2 starts at
    // 58.
    if (visible(borders.bottom))
        addRect(box.x, box.y + box.height - borders.bottom.width, box.width, borders.bottom.width,
                borders.bottom.color);
    if (visible(borders.left))
        addRect(box.x, box.y, borders.left.width, box.height, borders.left.color);
    if (visible(borders.right))
        addRect(box.x + box.width - borders.right.width, box.y, borders.right.width, box.height,
                borders.right.color);
}

void HtmlContainer::set_caption(const litehtml::tchar_t* caption)
{
    m_strTitle = caption != nullptr ? caption : "";
}

void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&)
{
    // Calling an empty std::function throws, so the handler is tested first. It receives the link
    // as passed in, not resolved against the page.
    if (m_onLink && url != nullptr) m_onLink(url);
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    // Works byte by byte. The cast matters because toupper() and tolower() are undefined for
    // negative values, which bytes of multi-byte characters become where char is signed.
    if (tt == litehtml::text_transform_uppercase)
        for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_lowercase)
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
}

void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                               litehtml::tstring& baseurl)
{
    const std::string strPath = imagePath(url.c_str(), baseurl.c_str());
    if (strPath.empty() || !FileUtils::getInstance()->readFile(strPath, text))
        log(LogLevel::Warning, "web view: cannot load the style sheet %s", url.c_str());
    // Relative links inside the sheet start from the sheet itself, so its path replaces the base
    // passed in.
    baseurl = strPath;
}

// Reports the visible view, not the page height, which may be larger.
void HtmlContainer::get_client_rect(litehtml::position& client) const
{
    client.x = 0;
    client.y = 0;
    client.width = int(m_fViewWidth);
    client.height = int(m_fViewHeight);
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const
{
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = int(m_fViewWidth);
    media.height = media.device_height = int(m_fViewHeight);
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    // Matches the 96 dots per inch that pt_to_px() assumes.
    media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "zh";
    culture = "CN";
}

void HtmlContainer::split_text(const char* text,
                               const std::function<void(const litehtml::tchar_t*)>& on_word,
                               const std::function<void(const litehtml::tchar_t*)>& on_space)
{
    // Works on code points, since the break rules cannot be applied to single UTF-8 bytes. "Go
    // 北京。" comes out as the word "Go", a blank, then the words "北" and "京。".
    const std::vector<char32_t> vecText = utf8::decode(text != nullptr ? text : "");
    std::vector<char32_t> vecWord;
    auto flush = [&] {
        // The encoded text lives only until the callback returns, so a receiver must copy what it
        // wants to keep.
        if (!vecWord.empty()) on_word(utf8::encode(vecWord).c_str());
        vecWord.clear();
    };
    for (size_t i = 0; i < vecText.size(); ++i) {
        const char32_t c = vecText[i];
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
            flush();
            // Blanks are handed over one at a time, not merged into runs.
            on_space(utf8::encode({c}).c_str());
        } else if (breaksAnywhere(c)) {
            // Ends a run of other letters standing directly before this character, making it a
            // word of its own.
            flush();
            vecWord.push_back(c);
            // Closing punctuation never starts a line: it stays with the character before.
            while (i + 1 < vecText.size() && closesPhrase(vecText[i + 1]))
                vecWord.push_back(vecText[++i]);
            flush();
        } else {
            vecWord.push_back(c);
        }
    }
    // The last word has no blank after it to send it off.
    flush();
}

} // namespace engine
