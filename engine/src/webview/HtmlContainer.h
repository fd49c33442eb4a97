#pragma once
// litehtml's drawing callbacks over the engine's own drawing: text becomes labels, boxes and
// borders solid rectangles, images sprites, all added as nodes under one container in page
// coordinates (litehtml's y down turned into the engine's y up). Fonts are measured with the
// same font files the labels draw with.
#include <litehtml/litehtml.h>

#include <functional>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Node;

class HtmlContainer : public litehtml::document_container {
public:
    using LinkHandler = std::function<void(const std::string& strHref)>;

    HtmlContainer(float fViewWidth, float fViewHeight, LinkHandler onLink);
    ~HtmlContainer();
    HtmlContainer(const HtmlContainer&) = delete;
    HtmlContainer& operator=(const HtmlContainer&) = delete;

    // Where the next draw() puts its nodes, and the page height that turns y over.
    void setTarget(Node* pTarget, float fPageHeight);
    // The page the relative links and images of the document start from.
    void setPageUrl(const std::string& strUrl) { m_strPageUrl = strUrl; }
    const std::string& getTitle() const { return m_strTitle; }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 24; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override;
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    // The scroll view clips the page as a whole; boxes are not clipped one by one.
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override
    {
    }
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>&) override
    {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    // Chinese has no blanks between words: every such character may start a new line.
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override;

private:
    struct Font {
        std::string strPath;
        int nSize = 0;
        bool bBold = false;
        bool bUnderline = false;
        TTF_Font* pFont = nullptr;
    };

    // A local image's path as the file lookup knows it, or empty for a remote one.
    std::string imagePath(const char* szSrc, const char* szBaseUrl) const;
    void addRect(int x, int y, int w, int h, const litehtml::web_color& color);
    const Font* fontOf(litehtml::uint_ptr hFont) const;

    float m_fViewWidth;
    float m_fViewHeight;
    LinkHandler m_onLink;
    Node* m_pTarget = nullptr;
    float m_fPageHeight = 0;
    std::string m_strPageUrl;
    std::string m_strTitle;
    std::vector<Font> m_vecFonts; // handle = index + 1
};

} // namespace engine
