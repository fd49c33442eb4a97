/*
 * Keeps the tree of nodes: parent links, children sorted by z, displayed opacity and colour, life
 * cycle, timers, actions and drawing. A parent retains its children, and entering, leaving and
 * cleaning up pass from a node to its children. Timers and actions live in the Director's
 * scheduler and action manager under the node's address, and are paused while the node is not
 * running. Changes mark the node and those it is drawn by, and visitAndTrack later turns the marks
 * into damaged areas.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

std::uint64_t nextOrderOfArrival()
{
    static std::uint64_t s_nNext = 0;
    return ++s_nNext;
}

// A retained copy of the children: enter, exit and cleanup steps may add or remove nodes.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const std::vector<Node*>& vecChildren)
        : m_vecNodes(vecChildren.begin(), vecChildren.end())
    {
    }
    const std::vector<RefPtr<Node>>& nodes() const { return m_vecNodes; }

private:
    std::vector<RefPtr<Node>> m_vecNodes;
};

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }

} // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() : m_nOrderOfArrival(nextOrderOfArrival()) {}

bool Node::init() { return true; }

Node::~Node()
{
    Director* pDirector = Director::getInstance();
    // The dispatcher, action manager and scheduler know this node by its address, so their entries
    // must go before the memory does.
    pDirector->getEventDispatcher()->removeEventListenersForTarget(this);
    pDirector->getActionManager()->removeAllActionsFromTarget(this);
    pDirector->getScheduler()->unscheduleAllForTarget(this);
    for (Node* pChild : m_vecChildren) {
        // A child retained elsewhere outlives its parent, so its link is cleared before the
        // release.
        pChild->m_pParent = nullptr;
        pChild->release();
    }
}

// Children

// The other forms go through the virtual addChild(child, z), so a subclass that redirects
// children (a scroll view into its inner container) overrides that one form; to add a child
// to itself it calls Node::addChild(child, z).
void Node::addChild(Node* pChild)
{
    // The child keeps the z it already has. A null child goes through as well, so that the next
    // form reports it.
    addChild(pChild, pChild != nullptr ? pChild->m_nLocalZOrder : 0);
}

void Node::addChild(Node* pChild, int nLocalZOrder)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (pChild == nullptr) {
        log(LogLevel::Error, "Node::addChild: null child ignored");
        return;
    }
    if (pChild->m_pParent != nullptr || pChild == this) {
        log(LogLevel::Error, "Node::addChild: child '%s' already has a parent; ignored",
            pChild->m_strName.c_str());
        return;
    }
    // Retained before it enters the list, since the list holds plain pointers. onEnter comes last,
    // when the child already has its parent, its place and its displayed colour; under a parent
    // that is not running it waits for that parent's own onEnter.
    pChild->retain();
    insertChild(pChild, nLocalZOrder);
    pChild->setParent(this);
    if (m_bRunning) {
        pChild->onEnter();
    }
}

void Node::addChild(Node* pChild, int nLocalZOrder, int nTag)
{
    // The tag is set only if the child is free, so a child about to be refused keeps the tag it
    // has under its present parent.
    if (pChild != nullptr && pChild->m_pParent == nullptr) {
        pChild->setTag(nTag);
    }
    addChild(pChild, nLocalZOrder);
}

void Node::addChild(Node* pChild, int nLocalZOrder, const std::string& strName)
{
    if (pChild != nullptr && pChild->m_pParent == nullptr) {
        pChild->setName(strName);
    }
    addChild(pChild, nLocalZOrder);
}

void Node::insertChild(Node* pChild, int nLocalZOrder)
{
    pChild->m_nLocalZOrder = nLocalZOrder;
    pChild->m_nOrderOfArrival = nextOrderOfArrival();
    // The newest arrival goes after every sibling of the same z.
    auto it = std::upper_bound(m_vecChildren.begin(), m_vecChildren.end(), nLocalZOrder,
                               [](int nZ, const Node* p) { return nZ < p->m_nLocalZOrder; });
    // The list stays sorted by z, which visit depends on. With siblings of z 0, 0 and 5, a new
    // child of z 0 goes to index 2, just before the 5.
    m_vecChildren.insert(it, pChild);
    pChild->requestRedraw();
}

void Node::removeChild(Node* pChild, bool bCleanup)
{
    if (pChild != nullptr && pChild->m_pParent == this) {
        detachChild(pChild, bCleanup);
    }
}

void Node::detachChild(Node* pChild, bool bCleanup)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Exit and cleanup run while the child still has its parent and its place in the list, so both
    // steps can still reach the tree above.
    if (pChild->m_bRunning) {
        pChild->onExit();
    }
    if (bCleanup) {
        pChild->cleanup();
    }
    // Found again: the exit and cleanup steps may have reordered the children.
    auto it = std::find(m_vecChildren.begin(), m_vecChildren.end(), pChild);
    // One of those steps may have removed the child itself, and that call already gave up the
    // parent's reference. Going on would release it twice.
    if (it == m_vecChildren.end()) {
        return;
    }
    m_vecChildren.erase(it);
    // What it showed goes with it; drawn again elsewhere, it starts from nothing.
    Director* pDirector = Director::getInstance();
    pDirector->requestRedraw(pChild->m_drawnArea);
    pChild->m_drawnArea = Rect();
    pChild->setParent(nullptr);
    // Last, because this may destroy the child.
    pChild->release();
}

void Node::removeChildByTag(int nTag, bool bCleanup) { removeChild(getChildByTag(nTag), bCleanup); }

void Node::removeChildByName(const std::string& strName, bool bCleanup)
{
    removeChild(getChildByName(strName), bCleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool bCleanup)
{
    if (m_pParent != nullptr) {
        m_pParent->removeChild(this, bCleanup);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool bCleanup)
{
    ENGINE_ASSERT_MAIN_THREAD();
    ChildrenSnapshot snapshot(m_vecChildren);
    for (Node* pChild : snapshot.nodes()) {
        // removeChild checks the parent again, so a child that an earlier sibling's exit step
        // removed or moved elsewhere is left alone.
        removeChild(pChild, bCleanup);
    }
}

void Node::reorderChild(Node* pChild, int nLocalZOrder)
{
    ENGINE_ASSERT_MAIN_THREAD();
    auto it = std::find(m_vecChildren.begin(), m_vecChildren.end(), pChild);
    if (it == m_vecChildren.end()) {
        return;
    }
    // The child only changes its place: it is neither released nor made to exit and enter. It also
    // gets a new arrival number, so setting the same z again moves it behind its siblings of that
    // z.
    m_vecChildren.erase(it);
    insertChild(pChild, nLocalZOrder);
}

void Node::setLocalZOrder(int nLocalZOrder)
{
    if (m_pParent != nullptr) {
        m_pParent->reorderChild(this, nLocalZOrder);
    } else {
        // Without a parent there is no list to sort. The value is kept, and addChild without a z
        // uses it later.
        m_nLocalZOrder = nLocalZOrder;
    }
}

Node* Node::getChildByTag(int nTag) const
{
    // The list is in z order, so when several children share a tag the one with the lowest z is
    // returned, and the earliest arrival among equals.
    for (Node* pChild : m_vecChildren) {
        if (pChild->m_nTag == nTag) {
            return pChild;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& strName) const
{
    for (Node* pChild : m_vecChildren) {
        if (pChild->m_strName == strName) {
            return pChild;
        }
    }
    return nullptr;
}

Node* Node::findChild(const std::string& strName) const
{
    // Direct children win over deeper ones. After that the search goes down one child's whole
    // subtree before the next, so a deep match under an early child comes before a shallow one
    // under a later child.
    if (Node* pDirect = getChildByName(strName)) {
        return pDirect;
    }
    for (Node* pChild : m_vecChildren) {
        if (Node* pFound = pChild->findChild(strName)) {
            return pFound;
        }
    }
    return nullptr;
}

Scene* Node::getScene() const
{
    const Node* pNode = this;
    while (pNode->m_pParent != nullptr) {
        pNode = pNode->m_pParent;
    }
    // Only the topmost node is tested. A tree that does not hang under a scene gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(pNode));
}

void Node::setParent(Node* pParent)
{
    Node* pOldParent = m_pParent;
    m_pParent = pParent;
    // Displayed values depend on the parent, so they are worked out anew before onParentChanged
    // runs, and an override sees them up to date. With no parent they fall back to the node's own
    // opacity and colour.
    updateDisplayedOpacity(parentDisplayedOpacity());
    updateDisplayedColor(parentDisplayedColor());
    onParentChanged(pOldParent);
}

void Node::onParentChanged(Node*) {}

void Node::requestRedraw() const
{
    // The walk follows m_pDrawnBy, not m_pParent, so the marks reach the nodes through which this
    // one gets drawn. They stay set until visitAndTrack measures the node.
    for (const Node* pNode = this; pNode != nullptr; pNode = pNode->m_pDrawnBy) {
        pNode->m_bChanged = true;
    }
    Director::getInstance()->requestChangedRedraw();
}

// Geometry

void Node::setPosition(const Vec2& position) { changeDrawn(m_position, position); }

void Node::setAnchorPoint(const Vec2& anchor) { changeDrawn(m_anchorPoint, anchor); }

Vec2 Node::getAnchorPointInPoints() const
{
    // The anchor is a share of the size: (0.5, 0.5) on a 200x100 node gives (100, 50).
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size) { changeDrawn(m_contentSize, size); }

void Node::setScale(float fScale)
{
    setScaleX(fScale);
    setScaleY(fScale);
}

void Node::setScale(float fScaleX, float fScaleY)
{
    setScaleX(fScaleX);
    setScaleY(fScaleY);
}

void Node::setScaleX(float fScaleX) { changeDrawn(m_fScaleX, fScaleX); }

void Node::setScaleY(float fScaleY) { changeDrawn(m_fScaleY, fScaleY); }

void Node::setRotation(float fDegrees) { changeDrawn(m_fRotation, fDegrees); }

void Node::setVisible(bool bVisible) { changeDrawn(m_bVisible, bVisible); }

// Opacity and colour

std::uint8_t Node::parentDisplayedOpacity() const
{
    // 255 leaves a child's own opacity unchanged, so it stands for a missing parent and for one
    // that does not pass its opacity on.
    return (m_pParent != nullptr && m_pParent->m_bCascadeOpacity) ? m_pParent->m_nDisplayedOpacity
                                                                  : 255;
}

Color3B Node::parentDisplayedColor() const
{
    return (m_pParent != nullptr && m_pParent->m_bCascadeColor) ? m_pParent->m_displayedColor
                                                                : Color3B::WHITE;
}

void Node::setOpacity(std::uint8_t nOpacity)
{
    m_nOpacity = nOpacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::updateDisplayedOpacity(std::uint8_t nParentOpacity)
{
    // The product is computed as int, so it can't overflow, and the division rounds down: 128
    // under a parent of 128 gives 16384 / 255 = 64.
    changeDrawn(m_nDisplayedOpacity, static_cast<std::uint8_t>(m_nOpacity * nParentOpacity / 255));
    // Without cascading the children don't depend on this value, so the walk down stops here.
    if (m_bCascadeOpacity) {
        for (Node* pChild : m_vecChildren) {
            pChild->updateDisplayedOpacity(m_nDisplayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool bEnabled)
{
    m_bCascadeOpacity = bEnabled;
    for (Node* pChild : m_vecChildren) {
        // Switched off, the children are worked out as if the parent were fully opaque, which
        // removes what it had passed on before.
        pChild->updateDisplayedOpacity(bEnabled ? m_nDisplayedOpacity : 255);
    }
}

void Node::setColor(const Color3B& color)
{
    m_color = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled like the opacity: 200 under a parent's 100 gives 20000 / 255 = 78,
    // and white leaves the colour as it is.
    changeDrawn(m_displayedColor,
                Color3B(static_cast<std::uint8_t>(m_color.r * parentColor.r / 255),
                        static_cast<std::uint8_t>(m_color.g * parentColor.g / 255),
                        static_cast<std::uint8_t>(m_color.b * parentColor.b / 255)));
    if (m_bCascadeColor) {
        for (Node* pChild : m_vecChildren) {
            pChild->updateDisplayedColor(m_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool bEnabled)
{
    m_bCascadeColor = bEnabled;
    for (Node* pChild : m_vecChildren) {
        pChild->updateDisplayedColor(bEnabled ? m_displayedColor : Color3B::WHITE);
    }
}

void Node::setUserObject(Ref* pObject) { m_pUserObject = pObject; }

// Life cycle

void Node::onEnter()
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Set before the children enter: a child added by one of their onEnter steps is then entered
    // by addChild itself.
    m_bRunning = true;
    ChildrenSnapshot snapshot(m_vecChildren);
    for (Node* pChild : snapshot.nodes()) {
        // A child may have been moved away or entered already since the copy was taken, and must
        // not be entered from here in either case.
        if (pChild->m_pParent == this && !pChild->m_bRunning) {
            pChild->onEnter();
        }
    }
    // Resumed after the children have entered, so this node's timers and actions start with its
    // subtree in place. An override of onEnter that leaves out this one leaves them paused.
    resume();
}

void Node::onExit()
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The reverse of onEnter: the node pauses first, then counts as not running, so a child added
    // during the exit steps is not entered.
    pause();
    m_bRunning = false;
    ChildrenSnapshot snapshot(m_vecChildren);
    for (Node* pChild : snapshot.nodes()) {
        if (pChild->m_pParent == this && pChild->m_bRunning) {
            pChild->onExit();
        }
    }
}

void Node::cleanup()
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Unlike onExit, which only pauses, this drops the timers and actions. It goes through the
    // children whether they are running or not.
    stopAllActions();
    unscheduleAllCallbacks();
    ChildrenSnapshot snapshot(m_vecChildren);
    for (Node* pChild : snapshot.nodes()) {
        pChild->cleanup();
    }
}

void Node::pause()
{
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume()
{
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// Timers

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int nPriority)
{
    // Scheduled before the node enters, the update starts out paused and waits for the resume in
    // onEnter. The callback holds a plain this, which is why the destructor unschedules the node.
    scheduler()->scheduleUpdate(this, nPriority, !m_bRunning, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SchedulerFunc func, float fInterval, unsigned int nRepeat, float fDelay,
                    const std::string& strKey)
{
    scheduler()->schedule(std::move(func), this, fInterval, nRepeat, fDelay, !m_bRunning, strKey);
}

void Node::schedule(SchedulerFunc func, float fInterval, const std::string& strKey)
{
    schedule(std::move(func), fInterval, Scheduler::REPEAT_FOREVER, 0.0f, strKey);
}

void Node::schedule(SchedulerFunc func, const std::string& strKey)
{
    schedule(std::move(func), 0.0f, strKey);
}

void Node::scheduleOnce(SchedulerFunc func, float fDelay, const std::string& strKey)
{
    // With a repeat count of 0 the callback runs a single time, after the delay.
    schedule(std::move(func), 0.0f, 0, fDelay, strKey);
}

void Node::unschedule(const std::string& strKey) { scheduler()->unschedule(strKey, this); }

void Node::unscheduleAllCallbacks()
{
    // Read before the removal and put back after it, so the pause does not depend on there being
    // timers left.
    const bool bPaused = scheduler()->isTargetPaused(this);
    scheduler()->unscheduleAllForTarget(this);
    if (bPaused) {
        scheduler()->pauseTarget(this); // a node off screen stays paused
    }
}

bool Node::isScheduled(const std::string& strKey) const
{
    return scheduler()->isScheduled(strKey, this);
}

// Actions

Action* Node::runAction(Action* pAction)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (pAction == nullptr) {
        log(LogLevel::Error, "Node::runAction: null action ignored");
        return nullptr;
    }
    // As with timers, an action started on a node that is not running waits for onEnter.
    actionManager()->addAction(pAction, this, !m_bRunning);
    return pAction;
}

void Node::stopAction(Action* pAction) { actionManager()->removeAction(pAction); }

void Node::stopAllActions()
{
    ActionManager* pManager = actionManager();
    // The paused state is carried over the removal as in unscheduleAllCallbacks, so actions added
    // later don't run early on a paused node.
    const bool bPaused = pManager->isTargetPaused(this);
    pManager->removeAllActionsFromTarget(this);
    if (bPaused) {
        pManager->pauseTarget(this);
    }
}

void Node::stopActionByTag(int nTag) { actionManager()->removeActionByTag(nTag, this); }

Action* Node::getActionByTag(int nTag) const { return actionManager()->getActionByTag(nTag, this); }

std::size_t Node::getNumberOfRunningActions() const
{
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// Drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Returning here hides the whole subtree, as children are drawn only from this method.
    if (!m_bVisible) {
        return;
    }
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    std::size_t i = 0;
    // Children below z 0 are drawn behind the node and the others in front. The second loop goes
    // on from the same index, which works because the list is sorted: z -1, 0 and 3 give -1, the
    // node itself, 0, 3.
    for (; i < m_vecChildren.size() && m_vecChildren[i]->m_nLocalZOrder < 0; ++i) {
        m_vecChildren[i]->visitAndTrack(renderer, world);
    }
    draw(renderer, world);
    for (; i < m_vecChildren.size(); ++i) {
        m_vecChildren[i]->visitAndTrack(renderer, world);
    }
}

void Node::visitAndTrack(Renderer& renderer, const AffineTransform& parentTransform)
{
    DamageTracker* pDamage = Director::getInstance()->getDamageTracker();
    // Without measuring, the change mark and the last drawn area stay as they are for the next
    // measured frame.
    if (!pDamage->isMeasuring()) {
        visit(renderer, parentTransform);
        return;
    }
    // The area gathered so far for the parent is set aside, so that the visit measures this node
    // and its children alone. endNode joins the two again.
    const Rect before = pDamage->startNode();
    visit(renderer, parentTransform);
    const Rect now = pDamage->endNode(before);
    if (m_bChanged) {
        m_bChanged = false;
        // Both places need drawing: the old one to clear what was there, the new one to show the
        // node. A node just hidden measures as empty, so only its old area counts.
        pDamage->addDamage(m_drawnArea);
        pDamage->addDamage(now);
    }
    // Stored even without a change mark, as a later move or removal has to clear the area the node
    // covered last.
    m_drawnArea = now;
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
