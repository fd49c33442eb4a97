/*
 * Limits the drawing of a node and its children to the rectangle of a stencil node. visit() places
 * the stencil as if it were a child of this node, pushes that rectangle on the renderer, draws,
 * and pops it again. Without a stencil, or when inverted, it draws with no clip of its own.
 */
#include "engine/render/ClippingNode.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil)
{
    return createAutoreleased<ClippingNode>(stencil);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil)
{
    m_pStencil = stencil;
    requestRedraw();
}

void ClippingNode::setInverted(bool bInverted)
{
    if (bInverted)
        log(LogLevel::Warning,
            "ClippingNode: inverted clipping is not supported; children are drawn uncut");
    m_bInverted = bInverted;
}

namespace {

Rect stencilClip(const Node& stencil, const AffineTransform& clipperWorld)
{
    // Only the stencil's content size and transform count, not the pixels it would draw.
    AffineTransform stencilWorld = clipperWorld.concat(stencil.getNodeToParentTransform());
    return stencilWorld.apply(Rect(Vec2::ZERO, stencil.getContentSize()));
}

} // namespace

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform)
{
    if (!isVisible()) return;
    if (!m_pStencil || m_bInverted) {
        Node::visit(renderer, parentTransform);
        return;
    }
    AffineTransform self = parentTransform.concat(getNodeToParentTransform());
    renderer.pushClip(stencilClip(*m_pStencil, self));
    Node::visit(renderer, parentTransform);
    // Must match the push above, or later nodes would be clipped too.
    renderer.popClip();
}

} // namespace engine
