#pragma once
// A picture as a widget; loading sizes it to the picture, a set size stretches it.
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& image,
                             TextureResType eType = TextureResType::LOCAL);

    void loadTexture(const std::string& image, TextureResType eType = TextureResType::LOCAL);
    const std::string& getImageName() const { return m_image.getName(); }

    // Nine-slice drawing (see WidgetImage::setScale9): a strip or a panel whose size follows
    // its content keeps the shape of its ends.
    void setScale9Enabled(bool bEnabled) { m_image.setScale9(bEnabled, m_image.getCapInsets()); }
    bool isScale9Enabled() const { return m_image.isScale9(); }
    void setCapInsets(const Rect& capInsets) { m_image.setScale9(m_image.isScale9(), capInsets); }
    const Rect& getCapInsets() const { return m_image.getCapInsets(); }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    ImageView() = default;

private:
    WidgetImage m_image;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
