/*
 * Shows one picture, taken from the sprite frame cache or from an image file, over a rectangle of
 * the user interface. load() turns either source into a sprite frame, and sizing and drawing read
 * that frame alone; without one the size is zero and draw() paints nothing. draw() chooses between
 * nine slices and a single stretched quad. Changes to the picture or its scaling ask the Director
 * for a redraw, while drawing itself leaves the state alone.
 */
#include "engine/ui/WidgetImage.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ui {

namespace {

// One of the three parts of an axis: where it lies in the picture and in the area.
struct Slice {
    float fSrc0, fSrc1, fDst0, fDst1;
};

// Splits an axis of fSrc picture pixels shown over fDst units into low cap, middle, high cap.
std::array<Slice, 3> sliceAxis(float fSrc, float fLowCap, float fHighCap, float fDst)
{
    const float fCaps = fLowCap + fHighCap;
    // Caps too long for the area shrink by one factor: caps of 20 and 30 over 25 units give 0.5,
    // so they take 10 and 15 and the middle gets nothing. The test for fCaps > 0 prevents a
    // division by zero when fDst is negative.
    const float fShrink = fCaps > fDst && fCaps > 0 ? fDst / fCaps : 1.0f;
    const float fLow = fLowCap * fShrink, fHigh = fHighCap * fShrink;
    // Picture bounds keep the full caps even when the drawn caps shrink, so a cap is squeezed
    // rather than cut off.
    return {{{0, fLowCap, 0, fLow},
             {fLowCap, fSrc - fHighCap, fLow, fDst - fHigh},
             {fSrc - fHighCap, fSrc, fDst - fHigh, fDst}}};
}

} // namespace

WidgetImage::~WidgetImage() { clear(); }

void WidgetImage::clear()
{
    m_pFrame = nullptr;
    m_strName.clear();
    Director::getInstance()->requestRedraw();
}

bool WidgetImage::load(const std::string& name, TextureResType eType, const std::string& widgetName)
{
    // Dropping the old picture first means a failed load leaves the widget empty instead of
    // showing the previous one.
    clear();
    // An empty name is a valid request for no picture, hence success.
    if (name.empty()) return true;
    SpriteFrame* frame = nullptr;
    if (eType == TextureResType::PLIST) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    } else if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
        // A frame over the whole texture lets the rest of the class treat image files and sprite
        // frames alike.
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
    Director::getInstance()->requestRedraw();
    return true;
}

Size WidgetImage::getSize() const { return m_pFrame ? m_pFrame->getOriginalSize() : Size::ZERO; }

void WidgetImage::setScale9(bool bEnabled, const Rect& capInsets)
{
    m_bScale9 = bEnabled;
    m_capInsets = capInsets;
    Director::getInstance()->requestRedraw();
}

// Needs a loaded frame, since m_pFrame is used unchecked; draw() tests it beforehand.
bool WidgetImage::isTrimmed() const
{
    const Rect trimmed = m_pFrame->getTrimmedQuad();
    const Size& original = m_pFrame->getOriginalSize();
    return trimmed.origin.x != 0 || trimmed.origin.y != 0 || trimmed.size.width != original.width ||
        trimmed.size.height != original.height;
}

void WidgetImage::drawSlices(Renderer& renderer, const AffineTransform& transform, const Rect& area,
                             const Color4B& color) const
{
    const Rect region = m_pFrame->getDrawRegion();
    const float fW = region.size.width, fH = region.size.height;
    Rect centre = m_capInsets;
    // Without a usable centre the picture is cut into thirds: a width of 32 gives caps of 10 and a
    // middle of 12.
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(std::floor(fW / 3), std::floor(fH / 3), fW - 2 * std::floor(fW / 3),
                      fH - 2 * std::floor(fH / 3));
    // Whole pixels inside the picture, so neighbouring slices meet without a seam.
    const float fLeft = std::clamp(std::round(centre.origin.x), 0.0f, fW);
    const float fTop = std::clamp(std::round(centre.origin.y), 0.0f, fH);
    // The far edge is clamped from the near one upwards, so the caps cannot overlap. With fW 30, a
    // centre from 10 to 50 ends at 30 and leaves no right cap.
    const float fRight =
        fW - std::clamp(std::round(centre.origin.x + centre.size.width), fLeft, fW);
    const float fBottom =
        fH - std::clamp(std::round(centre.origin.y + centre.size.height), fTop, fH);
    const auto columns = sliceAxis(fW, fLeft, fRight, area.size.width);
    // Rows run down the picture from its top; the area's y runs up.
    const auto rows = sliceAxis(fH, fTop, fBottom, area.size.height);
    for (const Slice& row : rows) {
        for (const Slice& column : columns) {
            // Empty slices are normal, for example a zero cap or a middle squeezed out by shrunken
            // caps.
            if (row.fSrc1 <= row.fSrc0 || column.fSrc1 <= column.fSrc0) continue;
            if (row.fDst1 <= row.fDst0 || column.fDst1 <= column.fDst0) continue;
            Rect src(region.origin.x + column.fSrc0, region.origin.y + row.fSrc0,
                     column.fSrc1 - column.fSrc0, row.fSrc1 - row.fSrc0);
            // Turns the row over: in an area of height 100 at y 0, the top row spanning 0 to 10
            // lands at y 90.
            Rect quad(area.origin.x + column.fDst0, area.origin.y + area.size.height - row.fDst1,
                      column.fDst1 - column.fDst0, row.fDst1 - row.fDst0);
            renderer.drawTexture(m_pFrame->getDrawTexture(), src, quad, transform, color);
        }
    }
}

void WidgetImage::draw(Renderer& renderer, const AffineTransform& transform, const Rect& area,
                       const Color4B& color) const
{
    if (!m_pFrame) return;
    // Trimmed frames take the plain path, because drawSlices() spreads the draw region over the
    // whole area and would lose the trimmed margin.
    if (m_bScale9 && !isTrimmed()) {
        drawSlices(renderer, transform, area, color);
        return;
    }
    const Size& original = m_pFrame->getOriginalSize();
    if (original.width <= 0 || original.height <= 0) return;
    // Stretch the frame's untrimmed box over the area; the trimmed part keeps its place.
    Rect trimmed = m_pFrame->getTrimmedQuad();
    // With an original width of 100 and an area of 200, sx is 2: a trimmed part at 10, 50 wide, is
    // drawn at 20, 100 wide.
    float sx = area.size.width / original.width, sy = area.size.height / original.height;
    Rect quad(area.origin.x + trimmed.origin.x * sx, area.origin.y + trimmed.origin.y * sy,
              trimmed.size.width * sx, trimmed.size.height * sy);
    renderer.drawTexture(m_pFrame->getDrawTexture(), m_pFrame->getDrawRegion(), quad, transform,
                         color);
}

} // namespace engine::ui
