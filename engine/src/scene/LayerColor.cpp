/*
 * A coloured layer that leaves its drawing to one function shared by all such layers, so this code
 * needs no knowledge of the renderer. The shorter init() forms fill in defaults and end in the
 * longest, which stores the colour, opacity and size. Until a draw function is set, draw() does
 * nothing.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {

LayerColor::DrawFunction& drawFunction()
{
    // Built on first use, so setting it during static initialisation also works.
    static LayerColor::DrawFunction s_drawFunction;
    return s_drawFunction;
}

} // namespace

void LayerColor::setDrawFunction(DrawFunction drawFunction_)
{
    drawFunction() = std::move(drawFunction_);
}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color)
{
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float fWidth, float fHeight)
{
    return createAutoreleased<LayerColor>(color, fWidth, fHeight);
}

bool LayerColor::init() { return init(Color4B(0, 0, 0, 0)); }

bool LayerColor::init(const Color4B& color)
{
    const Size size = Director::getInstance()->getWinSize();
    return init(color, size.width, size.height);
}

bool LayerColor::init(const Color4B& color, float fWidth, float fHeight)
{
    // Must run before the size is set, because Layer::init() sets the window size and would
    // overwrite it.
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    // The colour's alpha becomes the node's opacity, so it fades with a cascading parent.
    setOpacity(color.a);
    setContentSize(Size(fWidth, fHeight));
    return true;
}

void LayerColor::changeWidth(float fWidth)
{
    setContentSize(Size(fWidth, getContentSize().height));
}

void LayerColor::changeHeight(float fHeight)
{
    setContentSize(Size(getContentSize().width, fHeight));
}

void LayerColor::changeWidthAndHeight(float fWidth, float fHeight)
{
    setContentSize(Size(fWidth, fHeight));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (drawFunction()) {
        drawFunction()(renderer, *this, worldTransform);
    }
}

} // namespace engine
