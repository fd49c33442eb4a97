/*
 * Describes one picture inside a larger texture: its rectangle, whether it is stored turned, and
 * where it sits in its untrimmed size. Drawing asks for a texture, a region and a quad, which must
 * be used together. For a turned picture the first two refer to an upright copy, built on first
 * use and kept, instead of the sheet.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool bRotated,
                                 const Vec2& offset, const Size& originalSize)
{
    return createAutoreleased<SpriteFrame>(texture, rect, bRotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool bRotated, const Vec2& offset,
                       const Size& originalSize)
{
    if (!texture) return false;
    m_pTexture = texture;
    // The rectangle's size is that of the upright picture even when bRotated is set; only its
    // origin is a plain sheet position.
    m_rect = rect;
    m_bRotated = bRotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() = default;

Texture2D* SpriteFrame::getDrawTexture()
{
    if (!m_bRotated) return m_pTexture;
    if (!m_pUpright) {
        m_pUpright = makeUpright();
    }
    return m_pUpright;
}

Rect SpriteFrame::getDrawRegion() const
{
    // The upright copy holds nothing but this picture, so its region starts at zero.
    return m_bRotated ? Rect(Vec2::ZERO, m_rect.size) : m_rect;
}

Texture2D* SpriteFrame::makeUpright() const
{
    // The sheet holds the picture turned clockwise: shown pixel (x, y) is stored at
    // (left + h - 1 - y, top + x).
    Image* sheet = m_pTexture->getImage();
    // Rounded to whole pixels, because the copy is made pixel by pixel.
    int nWidth = int(std::lround(m_rect.size.width)),
        nHeight = int(std::lround(m_rect.size.height));
    int nLeft = int(std::lround(m_rect.origin.x)), nTop = int(std::lround(m_rect.origin.y));
    if (nWidth <= 0 || nHeight <= 0) return nullptr;
    std::vector<unsigned char> pixels(size_t(nWidth) * size_t(nHeight) * 4);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            // With the origin at (10, 20) and a size of 3x2, shown pixel (0, 0) is read from (11,
            // 20) and (2, 1) from (10, 22).
            unsigned int rgba = sheet->getPixel(nLeft + nHeight - 1 - y, nTop + x);
            unsigned char* p = &pixels[(size_t(y) * size_t(nWidth) + size_t(x)) * 4];
            p[0] = (unsigned char)(rgba >> 24), p[1] = (unsigned char)(rgba >> 16);
            p[2] = (unsigned char)(rgba >> 8), p[3] = (unsigned char)rgba;
        }
    return Texture2D::createWithImage(Image::createWithRGBAData(pixels.data(), nWidth, nHeight));
}

Rect SpriteFrame::getTextureRegion() const
{
    if (!m_bRotated) return m_rect;
    // A turned picture covers a sheet area with width and height swapped: 60x40 upright takes up
    // 40x60.
    return Rect(m_rect.origin, Size(m_rect.size.height, m_rect.size.width));
}

Rect SpriteFrame::getTrimmedQuad() const
{
    // The offset moves the trimmed picture away from the centre of the original box. For 60x40 in
    // 100x80 with offset (5, -3), the quad starts at (20 + 5, 20 - 3) = (25, 17).
    float x = (m_originalSize.width - m_rect.size.width) / 2.0f + m_offset.x;
    float y = (m_originalSize.height - m_rect.size.height) / 2.0f + m_offset.y;
    return Rect(x, y, m_rect.size.width, m_rect.size.height);
}

} // namespace engine
