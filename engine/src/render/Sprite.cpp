/*
 * Shows one picture, held as a sprite frame, as a scene node. Files, textures, rectangles and
 * frame names are all turned into a SpriteFrame and end in useFrame(), which also sets the node's
 * content size. draw() then takes texture, region and quad from that frame, so a sprite without
 * one has a size at most and draws nothing.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file)
{
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(file);
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect)
{
    // The rectangle is skipped for an empty sprite because setTextureRect() would otherwise give a
    // picture that failed to load a visible size.
    Sprite* sprite = create(file);
    if (sprite && !sprite->isEmpty()) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect)
{
    Sprite* sprite = createWithTexture(texture);
    if (sprite && !sprite->isEmpty()) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(name);
    return sprite;
}

bool Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Sprite::~Sprite() = default;

void Sprite::setTexture(const std::string& file)
{
    // A missing file is logged by the image loader.
    setTexture(TextureCache::getInstance()->addImage(file));
}

void Sprite::setTexture(Texture2D* texture)
{
    // A null texture clears the sprite: the frame is dropped and the content size becomes zero.
    Rect whole(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
    useFrame(texture ? SpriteFrame::createWithTexture(texture, whole) : nullptr);
}

// The rectangle is in pixels of the whole texture, not relative to the current frame. The new
// frame is unrotated and untrimmed, so any rotation, offset or original size of the old one is
// lost.
void Sprite::setTextureRect(const Rect& rect)
{
    // Without a picture the rectangle still gives the size (a clipping stencil needs no more).
    if (m_pFrame)
        useFrame(SpriteFrame::createWithTexture(m_pFrame->getTexture(), rect));
    else
        setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) { useFrame(frame); }

void Sprite::setSpriteFrame(const std::string& frameName)
{
    // An unknown name also clears the picture shown before, since useFrame() gets null.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) log(LogLevel::Error, "Sprite: sprite frame %s not found", frameName.c_str());
    useFrame(frame);
}

Texture2D* Sprite::getTexture() const { return m_pFrame ? m_pFrame->getTexture() : nullptr; }

void Sprite::useFrame(SpriteFrame* frame)
{
    m_pFrame = frame;
    requestRedraw();
    // The untrimmed size is used, so frames cut to different sizes keep the same box and anchor
    // point. A 60x40 cut from a 100x80 picture still gives 100x80.
    setContentSize(frame ? frame->getOriginalSize() : Size::ZERO);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (!m_pFrame) return;
    AffineTransform transform = worldTransform;
    if (m_bFlippedX || m_bFlippedY) {
        // Mirror inside the content box so flipping keeps the sprite in place.
        AffineTransform mirror;
        const Size& size = getContentSize();
        mirror.a = m_bFlippedX ? -1.0f : 1.0f;
        mirror.d = m_bFlippedY ? -1.0f : 1.0f;
        // Negating x alone would move the picture left of the origin, so the width is added back.
        // In a box 100 wide, a trimmed quad from 25 to 85 lands on 15 to 75.
        mirror.tx = m_bFlippedX ? size.width : 0.0f;
        mirror.ty = m_bFlippedY ? size.height : 0.0f;
        transform = worldTransform.concat(mirror);
    }
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    renderer.drawTexture(m_pFrame->getDrawTexture(), m_pFrame->getDrawRegion(),
                         m_pFrame->getTrimmedQuad(), transform, color);
}

} // namespace engine
