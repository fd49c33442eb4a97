// Node geometry: the transforms between a node's space, its parent's and the world.
#include "engine/scene/Node.h"

namespace engine {

AffineTransform Node::getNodeToParentTransform() const
{
    const Vec2 anchor = getAnchorPointInPoints();
    // A point goes through these steps from last to first: the anchor moves to the origin, then
    // come scaling, clockwise rotation and the move to m_position. With position (100, 50), anchor
    // (10, 10), scale 2 and no rotation, node point (15, 10) becomes (5, 0), then (10, 0), then
    // (110, 50).
    return AffineTransform::translation(m_position.x, m_position.y)
        .concat(AffineTransform::rotationClockwise(m_fRotation))
        .concat(AffineTransform::scale(m_fScaleX, m_fScaleY))
        .concat(AffineTransform::translation(-anchor.x, -anchor.y));
}

AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform transform = getNodeToParentTransform();
    for (const Node* pNode = m_pParent; pNode != nullptr; pNode = pNode->getParent()) {
        // The ancestor stands on the left because the right-hand transform is applied first, so a
        // point climbs one parent at a time up to the root.
        transform = pNode->getNodeToParentTransform().concat(transform);
    }
    return transform;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const
{
    // The box is in the parent's space, not the world's.
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, m_contentSize));
}

} // namespace engine
