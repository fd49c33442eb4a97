#pragma once
// A picture node: a file, a texture region or a sprite frame, drawn at its content size.
// A missing file or frame logs an error and leaves the sprite empty (it draws nothing).
#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;
    bool init() override;

    // Each replaces the picture and sets the content size to it; a bad name or file logs
    // and empties the sprite.
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    // A part of the current texture; on an empty sprite only the size.
    void setTextureRect(const Rect& rect);
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    Texture2D* getTexture() const;
    SpriteFrame* getSpriteFrame() const { return m_pFrame; }
    bool isEmpty() const { return m_pFrame == nullptr; }

    void setFlippedX(bool bFlipped) { changeDrawn(m_bFlippedX, bFlipped); }
    void setFlippedY(bool bFlipped) { changeDrawn(m_bFlippedY, bFlipped); }
    bool isFlippedX() const { return m_bFlippedX; }
    bool isFlippedY() const { return m_bFlippedY; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Sprite() = default;

private:
    void useFrame(SpriteFrame* frame);

    RefPtr<SpriteFrame> m_pFrame;
    bool m_bFlippedX = false;
    bool m_bFlippedY = false;

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
