#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool bRotated, const Vec2& offset,
                                 const Size& originalSize)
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
    if (!texture)
        return false;
    m_pTexture = texture;
    m_pTexture->retain();
    m_rect = rect;
    m_bRotated = bRotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame()
{
    if (m_pTexture)
        m_pTexture->release();
}

Rect SpriteFrame::getTextureRegion() const
{
    if (!m_bRotated)
        return m_rect;
    return Rect(m_rect.origin, Size(m_rect.size.height, m_rect.size.width));
}

Rect SpriteFrame::getTrimmedQuad() const
{
    float x = (m_originalSize.width - m_rect.size.width) / 2.0f + m_offset.x;
    float y = (m_originalSize.height - m_rect.size.height) / 2.0f + m_offset.y;
    return Rect(x, y, m_rect.size.width, m_rect.size.height);
}

} // namespace engine
