#pragma once
// Cuts its children to the stencil's rectangle: the stencil node's content box (a sprite or
// plain node sized to the window) placed in this node's space. Clipping nodes nest; the
// visible area is the intersection.
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    // Without a stencil the children are drawn uncut.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_pStencil; }
    // Only the rectangle's inside can be kept: an inverted clip is not supported and
    // draws the children uncut, with a log line.
    void setInverted(bool bInverted);
    bool isInverted() const { return m_bInverted; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;

private:
    bool init(Node* stencil);

    RefPtr<Node> m_pStencil;
    bool m_bInverted = false;

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
