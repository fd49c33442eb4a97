#pragma once
// A text node drawn with SDL2_ttf. System font names ("Arial", "雅黑") map to installed
// fonts, falling back to one that has the text's glyphs (Chinese under a Latin name). The
// text is rendered to a texture only when text, font, size or wrap width change; the
// content size follows the text at once.
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static Label* create();
    // dimensions: zero for a size that follows the text; a width wraps lines at it.
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment eHAlign = TextHAlignment::LEFT,
                                       TextVAlignment eVAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment eHAlign = TextHAlignment::LEFT,
                                TextVAlignment eVAlign = TextVAlignment::TOP);

    ~Label() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_strText; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return m_strFont; }
    void setSystemFontSize(float fSize);
    float getSystemFontSize() const { return m_fFontSize; }
    void setTextColor(const Color4B& color) { changeDrawn(m_textColor, color); }
    const Color4B& getTextColor() const { return m_textColor; }
    void setDimensions(float fWidth, float fHeight);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment eAlign);
    TextHAlignment getHorizontalAlignment() const { return m_eHAlign; }
    void setVerticalAlignment(TextVAlignment eAlign) { changeDrawn(m_eVAlign, eAlign); }
    TextVAlignment getVerticalAlignment() const { return m_eVAlign; }
    // The size of the rendered text itself (the content size unless dimensions are set).
    const Size& getTextSize() const { return m_textSize; }
    // Counts text renders, so callers (and tests) can see that unchanged text costs none.
    unsigned int getRenderCount() const { return m_nRenderCount; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Label() = default;

private:
    void initWith(const std::string& text, const std::string& font, float fSize,
                  const Size& dimensions, TextHAlignment eHAlign, TextVAlignment eVAlign);
    void renderText();
    Rect textQuad() const;
    // The text in this colour: the white rendering itself, or a copy painted once per colour,
    // so drawing copies it without tinting every frame.
    Texture2D* paintedTexture(const Color3B& color);

    std::string m_strText;
    std::string m_strFont;
    float m_fFontSize = 12.0f;
    Color4B m_textColor = Color4B::WHITE;
    Size m_dimensions;
    TextHAlignment m_eHAlign = TextHAlignment::LEFT;
    TextVAlignment m_eVAlign = TextVAlignment::TOP;
    RefPtr<Texture2D> m_pTexture; // white
    RefPtr<Texture2D> m_pPainted;
    Color3B m_paintedColor = Color3B::WHITE;
    Size m_textSize;
    unsigned int m_nRenderCount = 0;

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
