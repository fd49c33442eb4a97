/*
 * Shows a string through a LabelAtlas built from a character map, and takes its content size from
 * it. Until setProperty() succeeds there is no atlas: the string is only remembered and nothing is
 * drawn.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/render/LabelAtlas.h"

namespace engine::ui {

TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile,
                             int nItemWidth, int nItemHeight, const std::string& startCharMap)
{
    TextAtlas* atlas = create();
    if (atlas && !atlas->setProperty(text, charMapFile, nItemWidth, nItemHeight, startCharMap))
        return nullptr;
    return atlas;
}

TextAtlas::~TextAtlas() = default;

bool TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int nItemWidth,
                            int nItemHeight, const std::string& startCharMap)
{
    m_strText = text;
    // The first byte gives the start code, so "0" yields 48. The cast keeps bytes above 127 from
    // turning negative.
    int nStart = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    LabelAtlas* atlas = LabelAtlas::create(text, charMapFile, nItemWidth, nItemHeight, nStart);
    if (!atlas) return false;
    // Replaced only after a successful create, so a failed call keeps the earlier atlas.
    m_pAtlas = atlas;
    m_pAtlas->setDrawnBy(this);
    setContentSize(m_pAtlas->getContentSize());
    return true;
}

void TextAtlas::setString(const std::string& text)
{
    m_strText = text;
    if (!m_pAtlas) return;
    m_pAtlas->setString(text);
    setContentSize(m_pAtlas->getContentSize());
}

void TextAtlas::setCharacterOrder(const std::string& order)
{
    if (m_pAtlas) m_pAtlas->setCharacterOrder(order);
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (!m_pAtlas) return;
    m_pAtlas->setColor(getDisplayedColor());
    m_pAtlas->setOpacity(getDisplayedOpacity());
    m_pAtlas->draw(renderer, worldTransform);
}

} // namespace engine::ui
