#pragma once
// A progress bar: its picture shown up to the percent (0-100), from the left or the right.
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& image, float fPercent = 0.0f);

    void loadTexture(const std::string& image, TextureResType eType = TextureResType::LOCAL);
    // Clamped to 0..100.
    void setPercent(float fPercent);
    float getPercent() const { return m_fPercent; }
    void setDirection(Direction eDirection) { m_eDirection = eDirection; }
    Direction getDirection() const { return m_eDirection; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    LoadingBar() = default;

private:
    WidgetImage m_image;
    float m_fPercent = 0.0f;
    Direction m_eDirection = Direction::LEFT;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
