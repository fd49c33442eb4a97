#pragma once
// A text widget; its content size follows the text (bubbles are sized from it) unless a
// text area size is set.
#include <string>

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float fSize);
    bool init() override;
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& font);
    const std::string& getFontName() const;
    void setFontSize(float fSize);
    float getFontSize() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextHorizontalAlignment(TextHAlignment eAlign);
    void setTextVerticalAlignment(TextVAlignment eAlign);
    // Zero for a size that follows the text; a width wraps the lines.
    void setTextAreaSize(const Size& size);
    Label* getLabel() const { return m_pLabel; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Text() = default;

private:
    void fitToLabel();

    RefPtr<Label> m_pLabel;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
