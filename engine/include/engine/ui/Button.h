#pragma once
// A button: normal, pressed and disabled pictures, an optional title, and a pressed look
// while held (the pressed picture, or the normal one darkened when there is none).
#include <string>

#include "engine/render/Label.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "",
                          TextureResType eType = TextureResType::LOCAL);
    bool init() override;
    ~Button() override;

    // Loading the normal picture sizes the button to it.
    void loadTextureNormal(const std::string& name, TextureResType eType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType eType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType eType = TextureResType::LOCAL);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float fSize);
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return m_pTitle; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Button() = default;

private:
    const WidgetImage& currentImage() const;
    void placeTitle();

    WidgetImage m_normal;
    WidgetImage m_pressed;
    WidgetImage m_disabled;
    RefPtr<Label> m_pTitle;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
