#pragma once
// Text from a character atlas (clock digits, counters) as a widget.
#include <string>

#include "engine/render/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    // startCharMap: the first character of the atlas, e.g. "0". Null when the atlas is
    // missing.
    static TextAtlas* create(const std::string& text, const std::string& charMapFile,
                             int nItemWidth, int nItemHeight, const std::string& startCharMap);
    ~TextAtlas() override;

    // False (and a log line) when the atlas is missing; the text is kept either way.
    bool setProperty(const std::string& text, const std::string& charMapFile, int nItemWidth,
                     int nItemHeight, const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return m_strText; }
    // See LabelAtlas::setCharacterOrder.
    void setCharacterOrder(const std::string& order);

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    TextAtlas() = default;

private:
    RefPtr<LabelAtlas> m_pAtlas;
    std::string m_strText;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
