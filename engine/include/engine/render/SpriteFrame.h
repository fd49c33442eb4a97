#pragma once
// One picture inside a texture: its rectangle, whether the sheet stores it turned, and how
// it sits inside its untrimmed original size.
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: position in the texture (pixels, y down) and the size as shown; rotated: the
    // sheet holds it turned 90° clockwise; offset: centre of the trimmed picture from the
    // original's centre (y up); originalSize: the untrimmed size. Null without a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool bRotated,
                               const Vec2& offset, const Size& originalSize);
    // The whole rectangle of the texture, untrimmed and unturned.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_pTexture; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_bRotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    // The region the picture occupies in the texture (width and height swapped if turned).
    Rect getTextureRegion() const;
    // Where the trimmed picture lies inside the original size (node space, y up).
    Rect getTrimmedQuad() const;
    // What to draw: the sheet and the frame's rectangle, or for a turned frame an upright
    // copy made on first use (SDL's renderer cannot be trusted with turned coordinates).
    Texture2D* getDrawTexture();
    Rect getDrawRegion() const;

private:
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rect, bool bRotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* makeUpright() const;

    RefPtr<Texture2D> m_pTexture;
    RefPtr<Texture2D> m_pUpright;
    Rect m_rect;
    bool m_bRotated = false;
    Vec2 m_offset;
    Size m_originalSize;

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
