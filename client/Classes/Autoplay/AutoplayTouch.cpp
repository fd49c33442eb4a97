/*
 * Sends a touch's begin and end to the Director's dispatcher at a node's centre, and walks up the
 * parents or down the children to tell whether a node is shown or at rest. Only findShown() checks
 * its node for null, so tap() and isSettled() need a real one.
 */
#include "Autoplay/AutoplayTouch.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

void AutoplayTouch::tap(const engine::Node* pNode)
{
    const engine::Size size = pNode->getContentSize();
    const engine::Vec2 at =
        pNode->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    pDispatcher->dispatchTouch(engine::TouchPhase::Began, at);
    pDispatcher->dispatchTouch(engine::TouchPhase::Ended, at);
}

bool AutoplayTouch::isShown(const engine::Node* pNode)
{
    // Null passes as shown because the loop never runs, so findShown() tests the pointer first.
    for (; pNode != nullptr; pNode = pNode->getParent())
        if (!pNode->isVisible()) return false;
    return true;
}

engine::Node* AutoplayTouch::findShown(engine::Node* pRoot, const std::string& strName)
{
    engine::Node* pFound = pRoot != nullptr ? pRoot->findChild(strName) : nullptr;
    return pFound != nullptr && isShown(pFound) ? pFound : nullptr;
}

bool AutoplayTouch::isSettled(const engine::Node* pRoot)
{
    if (pRoot->getNumberOfRunningActions() > 0) return false;
    // Hidden children count too: an action on one keeps the whole tree unsettled.
    for (const engine::Node* pChild : pRoot->getChildren())
        if (!isSettled(pChild)) return false;
    return true;
}
