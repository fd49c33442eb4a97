#pragma once
// One picture a widget shows (a file or a sprite frame), drawn stretched over a rectangle, or
// in nine slices so that its corners keep their shape whatever the rectangle's size.
#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

// Where a widget's picture comes from: a file, or a frame of a loaded sprite sheet.
enum class TextureResType { LOCAL, PLIST };

class WidgetImage {
public:
    WidgetImage() = default;
    ~WidgetImage();
    WidgetImage(const WidgetImage&) = delete;
    WidgetImage& operator=(const WidgetImage&) = delete;

    // An empty name clears the picture. A missing file or frame logs (naming the widget)
    // and leaves it empty; false then.
    bool load(const std::string& name, TextureResType eType, const std::string& widgetName);
    void clear();
    bool isEmpty() const { return m_pFrame == nullptr; }
    const std::string& getName() const { return m_strName; }
    // The picture's own size (zero when empty).
    Size getSize() const;

    // Nine slices: the corners keep their size, the edges stretch along their side and the
    // centre both ways; when the area is smaller than two corners, the corners shrink
    // together. capInsets is the centre part in picture pixels, y down from the top; an empty
    // rectangle takes the middle third each way. A trimmed sheet frame is stretched whole.
    void setScale9(bool bEnabled, const Rect& capInsets);
    bool isScale9() const { return m_bScale9; }
    const Rect& getCapInsets() const { return m_capInsets; }

    void draw(Renderer& renderer, const AffineTransform& transform, const Rect& area,
              const Color4B& color) const;

private:
    bool isTrimmed() const;
    void drawSlices(Renderer& renderer, const AffineTransform& transform, const Rect& area,
                    const Color4B& color) const;

    RefPtr<SpriteFrame> m_pFrame;
    std::string m_strName;
    bool m_bScale9 = false;
    Rect m_capInsets;
};

} // namespace engine::ui
