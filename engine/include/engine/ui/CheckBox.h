/*
 * Keeps one selected flag beside five pictures, which the loaders fill and draw() takes its look
 * from. The flag has two ways in: code calls setSelected(), or a touch release reaches the
 * onReleasedInside() override, and only the second is reported to the stored callback.
 */
#pragma once
// A check box: a box picture with a cross picture over it while selected. A release inside
// toggles it and reports SELECTED or UNSELECTED; setSelected() reports nothing.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType eType = TextureResType::LOCAL);
    bool init() override;

    // Loading the background sizes the box to it.
    void loadTextureBackGround(const std::string& name,
                               TextureResType eType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name,
                                       TextureResType eType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name,
                               TextureResType eType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name,
                                       TextureResType eType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name,
                                       TextureResType eType = TextureResType::LOCAL);

    // Goes through changeDrawn(), so setting the value it already has asks for no redraw; writing
    // m_bSelected directly could leave the old picture on screen.
    void setSelected(bool bSelected) { changeDrawn(m_bSelected, bSelected); }
    bool isSelected() const { return m_bSelected; }
    // Holds a single callback: a second call replaces the first, and an empty function removes it.
    void addEventListener(const ccCheckBoxCallback& callback) { m_fnEvent = callback; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    CheckBox() = default;
    void onReleasedInside() override;

private:
    WidgetImage m_background;
    WidgetImage m_backgroundSelected;
    WidgetImage m_cross;
    WidgetImage m_backgroundDisabled;
    WidgetImage m_crossDisabled;
    bool m_bSelected = false;
    // Empty until addEventListener() is called, and calling an empty std::function throws.
    // Whatever the callback captures lives until it is replaced or the box is destroyed.
    ccCheckBoxCallback m_fnEvent;

    // Lets the factory template reach the protected constructor, which outside code cannot call.
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

} // namespace engine::ui
