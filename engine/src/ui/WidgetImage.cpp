#include "engine/ui/WidgetImage.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine::ui {

WidgetImage::~WidgetImage() { clear(); }

void WidgetImage::clear()
{
    m_pFrame = nullptr;
    m_strName.clear();
}

bool WidgetImage::load(const std::string& name, TextureResType eType, const std::string& widgetName)
{
    clear();
    if (name.empty()) return true;
    SpriteFrame* frame = nullptr;
    if (eType == TextureResType::PLIST) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    } else if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
        frame =
            SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    }
    if (!frame) {
        log(LogLevel::Error, "ui: widget \"%s\": %s %s not found", widgetName.c_str(),
            eType == TextureResType::PLIST ? "sprite frame" : "image", name.c_str());
        return false;
    }
    m_pFrame = frame;
    m_strName = name;
    return true;
}

Size WidgetImage::getSize() const { return m_pFrame ? m_pFrame->getOriginalSize() : Size::ZERO; }

void WidgetImage::draw(Renderer& renderer, const AffineTransform& transform, const Rect& area,
                       const Color4B& color) const
{
    if (!m_pFrame) return;
    const Size& original = m_pFrame->getOriginalSize();
    if (original.width <= 0 || original.height <= 0) return;
    // Stretch the frame's untrimmed box over the area; the trimmed part keeps its place.
    Rect trimmed = m_pFrame->getTrimmedQuad();
    float sx = area.size.width / original.width, sy = area.size.height / original.height;
    Rect quad(area.origin.x + trimmed.origin.x * sx, area.origin.y + trimmed.origin.y * sy,
              trimmed.size.width * sx, trimmed.size.height * sy);
    renderer.drawTexture(m_pFrame->getDrawTexture(), m_pFrame->getDrawRegion(), quad, transform,
                         color);
}

} // namespace engine::ui
