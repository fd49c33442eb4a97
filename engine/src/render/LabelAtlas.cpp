/*
 * Draws a string from a picture divided into equal cells, one cell for each byte of the text.
 * init() loads the picture and checks the cell size, setString() derives the content size from it,
 * and draw() asks cellOf() for the cell number of each byte and copies that cell into the next
 * slot.
 */
#include "engine/render/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int nItemWidth, int nItemHeight, int nStartChar)
{
    return createAutoreleased<LabelAtlas>(text, charMapFile, nItemWidth, nItemHeight, nStartChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int nItemWidth,
                      int nItemHeight, int nStartChar)
{
    if (!Node::init()) return false;
    if (nItemWidth <= 0 || nItemHeight <= 0) {
        log(LogLevel::Error, "LabelAtlas: %s: bad cell size %dx%d", charMapFile.c_str(), nItemWidth,
            nItemHeight);
        return false;
    }
    m_pTexture = TextureCache::getInstance()->addImage(charMapFile);
    if (!m_pTexture) {
        log(LogLevel::Error, "LabelAtlas: atlas image %s not found", charMapFile.c_str());
        return false;
    }
    m_nItemWidth = nItemWidth;
    m_nItemHeight = nItemHeight;
    m_nStartChar = nStartChar;
    // Comes after the cell size is stored, because setString() computes the content size from it.
    setString(text);
    return true;
}

LabelAtlas::~LabelAtlas() = default;

void LabelAtlas::setString(const std::string& text)
{
    m_strText = text;
    requestRedraw();
    // Counts bytes, not characters: "1:30" with cells 12 wide is 48 wide. Empty text has width 0
    // but keeps the cell height.
    setContentSize(Size(float(m_nItemWidth * int(text.size())), float(m_nItemHeight)));
}

// Without a character order, cells follow the byte values: with a start of 48, '7' (55) is cell 7,
// and bytes below the start come out negative. With an order, the cell is the first position of
// the byte in it, or -1.
int LabelAtlas::cellOf(unsigned char c) const
{
    if (m_strCharacterOrder.empty()) return int(c) - m_nStartChar;
    size_t found = m_strCharacterOrder.find(char(c));
    return found == std::string::npos ? -1 : int(found);
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    int nColumns = m_pTexture->getPixelsWide() / m_nItemWidth;
    int nRows = m_pTexture->getPixelsHigh() / m_nItemHeight;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (size_t i = 0; i < m_strText.size(); ++i) {
        int nIndex = cellOf(static_cast<unsigned char>(m_strText[i]));
        // Characters outside the atlas leave their cell empty.
        if (nColumns <= 0 || nIndex < 0 || nIndex >= nColumns * nRows) continue;
        // Cells are numbered row by row from the top left. With 10 columns of 16x16 cells, index
        // 13 is column 3 of row 1, at (48, 16).
        Rect cell(float(nIndex % nColumns * m_nItemWidth), float(nIndex / nColumns * m_nItemHeight),
                  float(m_nItemWidth), float(m_nItemHeight));
        Rect quad(float(int(i) * m_nItemWidth), 0, float(m_nItemWidth), float(m_nItemHeight));
        renderer.drawTexture(m_pTexture, cell, quad, worldTransform, color);
    }
}

} // namespace engine
