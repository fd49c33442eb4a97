#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/time/Scheduler.h"

namespace engine {

class Action;
class Renderer;
class Scene;

// A node of the scene graph. Children are kept ordered by local z-order, then by the order
// they were added; that is the drawing order (and, reversed, the touch order).
//
// Life cycle: onEnter() when the node joins a running scene (children first, then the node's
// timers and actions resume), onExit() when it leaves (its timers and actions pause, then
// children exit), cleanup() when it is removed with cleanup (its actions and timers stop for
// good, then the children's). Subclasses extend them and call the base version.
//
// Threads: every function, main thread only (checked in debug builds where the tree, the life
// cycle, timers or actions change). Only retain() and release() are safe from other threads.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    virtual bool init();
    ~Node() override;

    // Children. The parent holds one reference on each child (by hand, not in a RefPtr, so
    // that getChildren() hands out the plain list callers iterate). Every form goes through the
    // virtual addChild(child, z): override that one to redirect children; call
    // Node::addChild(child, z) to add to the node itself.
    virtual void addChild(Node* pChild);
    virtual void addChild(Node* pChild, int nLocalZOrder);
    virtual void addChild(Node* pChild, int nLocalZOrder, int nTag);
    virtual void addChild(Node* pChild, int nLocalZOrder, const std::string& strName);
    virtual void removeChild(Node* pChild, bool bCleanup = true);
    void removeChildByTag(int nTag, bool bCleanup = true);
    void removeChildByName(const std::string& strName, bool bCleanup = true);
    void removeFromParent(); // with cleanup
    void removeFromParentAndCleanup(bool bCleanup);
    void removeAllChildren(); // with cleanup
    virtual void removeAllChildrenWithCleanup(bool bCleanup);
    void reorderChild(Node* pChild, int nLocalZOrder);

    Node* getChildByTag(int nTag) const;
    Node* getChildByName(const std::string& strName) const;
    // Depth-first search of the whole subtree (children before grandchildren of later
    // children), the node itself excluded.
    Node* findChild(const std::string& strName) const;
    const std::vector<Node*>& getChildren() const { return m_vecChildren; }
    std::size_t getChildrenCount() const { return m_vecChildren.size(); }
    Node* getParent() const { return m_pParent; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    void setLocalZOrder(int nLocalZOrder);
    int getLocalZOrder() const { return m_nLocalZOrder; }

    // Geometry (parent space, y up; rotation in clockwise degrees).
    virtual void setPosition(const Vec2& position);
    void setPosition(float fX, float fY) { setPosition(Vec2(fX, fY)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float fX) { setPosition(Vec2(fX, m_position.y)); }
    void setPositionY(float fY) { setPosition(Vec2(m_position.x, fY)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float fScale);
    void setScale(float fScaleX, float fScaleY);
    virtual void setScaleX(float fScaleX);
    virtual void setScaleY(float fScaleY);
    float getScale() const { return m_fScaleX; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    virtual void setRotation(float fDegrees);
    float getRotation() const { return m_fRotation; }

    virtual void setVisible(bool bVisible);
    bool isVisible() const { return m_bVisible; }

    // Opacity and colour; the displayed values include the parent's when the parent cascades.
    virtual void setOpacity(std::uint8_t nOpacity);
    std::uint8_t getOpacity() const { return m_nOpacity; }
    std::uint8_t getDisplayedOpacity() const { return m_nDisplayedOpacity; }
    void setCascadeOpacityEnabled(bool bEnabled);
    bool isCascadeOpacityEnabled() const { return m_bCascadeOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    void setCascadeColorEnabled(bool bEnabled);
    bool isCascadeColorEnabled() const { return m_bCascadeColor; }

    void setTag(int nTag) { m_nTag = nTag; }
    int getTag() const { return m_nTag; }
    void setName(const std::string& strName) { m_strName = strName; }
    const std::string& getName() const { return m_strName; }
    // Not owned.
    void setUserData(void* pData) { m_pUserData = pData; }
    void* getUserData() const { return m_pUserData; }
    // Retained until replaced or the node goes.
    void setUserObject(Ref* pObject);
    Ref* getUserObject() const { return m_pUserObject; }

    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return m_bRunning; }

    // Space conversions. The "AR" forms measure node space from the anchor point.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Timers owned by this node; they pause while it is off screen and stop at cleanup.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int nPriority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(SchedulerFunc func, float fInterval, unsigned int nRepeat, float fDelay,
                  const std::string& strKey);
    void schedule(SchedulerFunc func, float fInterval, const std::string& strKey);
    void schedule(SchedulerFunc func, const std::string& strKey); // every frame
    void scheduleOnce(SchedulerFunc func, float fDelay, const std::string& strKey);
    void unschedule(const std::string& strKey);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& strKey) const;

    // Actions owned by this node; they pause while it is off screen and stop at cleanup.
    Action* runAction(Action* pAction);
    void stopAction(Action* pAction);
    void stopAllActions();
    void stopActionByTag(int nTag);
    Action* getActionByTag(int nTag) const;
    std::size_t getNumberOfRunningActions() const;

    // Pauses or resumes this node's timers, actions and event listeners.
    void pause();
    void resume();

    // Drawing: children with z < 0, then draw(), then the other children. A hidden node
    // skips its whole subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);
    // How a frame visits a node (its parent, or the renderer for the root): visit(), and in the
    // frame's measuring pass the bookkeeping of the area the node's subtree covers, marking the
    // old and the new area when the node changed since.
    void visitAndTrack(Renderer& renderer, const AffineTransform& parentTransform);
    // The world area (y up) the subtree covered in the last measured frame.
    const Rect& getDrawnArea() const { return m_drawnArea; }
    // For a node that another node's draw() draws (a widget's own label, not a child): its
    // changes count as changes of that node. Not retained.
    void setDrawnBy(const Node* pOwner) { m_pDrawnBy = pOwner; }

protected:
    // Something this node draws changed: the next frame draws again (else the window keeps
    // the last frame), over the area the node covered and the one it covers now.
    void requestRedraw() const;
    // Assigns a value that drawing reads, asking for a redraw only when it differs.
    template <typename T>
    void changeDrawn(T& member, const T& value) const
    {
        if (member != value) {
            member = value;
            requestRedraw();
        }
    }
    // Called after the parent changed (pOldParent may be null; getParent() is the new one).
    virtual void onParentChanged(Node* pOldParent);
    void updateDisplayedOpacity(std::uint8_t nParentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);

private:
    void insertChild(Node* pChild, int nLocalZOrder);
    void detachChild(Node* pChild, bool bCleanup);
    void setParent(Node* pParent);
    std::uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;

    Node* m_pParent = nullptr;
    std::vector<Node*> m_vecChildren;
    int m_nLocalZOrder = 0;
    std::uint64_t m_nOrderOfArrival = 0;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fRotation = 0.0f;
    bool m_bVisible = true;

    std::uint8_t m_nOpacity = 255;
    std::uint8_t m_nDisplayedOpacity = 255;
    bool m_bCascadeOpacity = false;
    Color3B m_color;
    Color3B m_displayedColor;
    bool m_bCascadeColor = false;

    int m_nTag = INVALID_TAG;
    std::string m_strName;
    void* m_pUserData = nullptr;
    RefPtr<Ref> m_pUserObject;
    bool m_bRunning = false;

    mutable bool m_bChanged = true; // since the last measured frame
    Rect m_drawnArea;
    const Node* m_pDrawnBy = nullptr;
};

} // namespace engine
