#pragma once
// A panel: a sized container with an optional solid colour or picture background, optional
// clipping of its children to its box, and optional touch (to block what lies below).
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType eType) { changeDrawn(m_eColorType, eType); }
    BackGroundColorType getBackGroundColorType() const { return m_eColorType; }
    void setBackGroundColor(const Color3B& color) { changeDrawn(m_backgroundColor, color); }
    const Color3B& getBackGroundColor() const { return m_backgroundColor; }
    void setBackGroundColorOpacity(std::uint8_t nOpacity)
    {
        changeDrawn(m_nBackgroundOpacity, nOpacity);
    }
    std::uint8_t getBackGroundColorOpacity() const { return m_nBackgroundOpacity; }
    // Stretched over the panel; an empty name removes it.
    void setBackGroundImage(const std::string& image, TextureResType eType = TextureResType::LOCAL);

    void setClippingEnabled(bool bEnabled) { changeDrawn(m_bClipping, bEnabled); }
    bool isClippingEnabled() const { return m_bClipping; }
    bool clipsChildren() const override { return m_bClipping; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Layout() = default;

private:
    BackGroundColorType m_eColorType = BackGroundColorType::NONE;
    Color3B m_backgroundColor;
    std::uint8_t m_nBackgroundOpacity = 255;
    WidgetImage m_backgroundImage;
    bool m_bClipping = false;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
