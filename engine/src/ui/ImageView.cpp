/*
 * Shows one picture over the widget's whole content area, with the size following the picture on
 * load.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& image, TextureResType eType)
{
    ImageView* view = create();
    if (view) view->loadTexture(image, eType);
    return view;
}

void ImageView::loadTexture(const std::string& image, TextureResType eType)
{
    m_image.load(image, eType, getName());
    // An empty picture leaves the earlier size in place. A size set by hand must come after the
    // load to last.
    if (!m_image.isEmpty()) setContentSize(m_image.getSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    m_image.draw(renderer, worldTransform, Rect(Vec2::ZERO, getContentSize()), drawColor());
}

} // namespace engine::ui
