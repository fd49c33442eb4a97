#pragma once
// A horizontal slider: a bar, the filled part up to the percent (0-100) and a ball. Pressing
// on the bar or dragging sets the percent from the touch's x; every change is reported.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine::ui {

class Slider : public Widget {
public:
    enum class EventType {
        ON_PERCENTAGE_CHANGED,
        ON_SLIDEBALL_DOWN,
        ON_SLIDEBALL_UP,
        ON_SLIDEBALL_CANCEL
    };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    bool init() override;

    // Loading the bar sizes the slider to it.
    void loadBarTexture(const std::string& name, TextureResType eType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name,
                                TextureResType eType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name,
                                   TextureResType eType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name,
                                    TextureResType eType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name,
                                     TextureResType eType = TextureResType::LOCAL);

    // Clamped to 0..100; reports nothing.
    void setPercent(int nPercent);
    int getPercent() const { return m_nPercent; }
    void addEventListener(const ccSliderCallback& callback) { m_fnEvent = callback; }

    // The ball reaches past the bar's ends by half its width.
    bool hitTest(const Vec2& worldPoint) const override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Slider() = default;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void slideTo(const Vec2& worldPoint);
    void report(EventType eType);

    WidgetImage m_bar;
    WidgetImage m_progress;
    WidgetImage m_ballNormal;
    WidgetImage m_ballPressed;
    WidgetImage m_ballDisabled;
    int m_nPercent = 0;
    ccSliderCallback m_fnEvent;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
