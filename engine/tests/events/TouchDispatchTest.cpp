/*
 * Pins down which listeners a touch reaches, and in what order. Negative fixed priorities come
 * first, then listeners on nodes from front to back, then positive priorities. A listener claims a
 * touch by returning true from its began handler; only claimers get the later phases, and a
 * claimer that swallows hides the touch from those after it. Most tests build listeners with the
 * fixture's helpers, dispatch phases by hand and compare the shared log, so the order of entries
 * matters as much as their presence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

// Listeners that log "<name>:<phase>" and claim (or not) the touches they begin.
class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pScene = Scene::create();
        // Listeners on nodes are reached only while their node is in the running scene, so the
        // scene is started before a test adds any.
        Director::getInstance()->runWithScene(m_pScene);
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // Builds a listener without registering it; the caller picks a node or a fixed priority. The
    // name and the claim flag are captured by value because the handlers outlive this call.
    EventListenerTouchOneByOne* makeListener(const std::string& strName, bool bClaim, bool bSwallow)
    {
        EventListenerTouchOneByOne* pListener = EventListenerTouchOneByOne::create();
        pListener->setSwallowTouches(bSwallow);
        pListener->onTouchBegan = [this, strName, bClaim](Touch*, Event*) {
            m_vecLog.push_back(strName + ":began");
            // The return value is the claim: false means no moved, ended or cancelled call for
            // this touch.
            return bClaim;
        };
        pListener->onTouchMoved = [this, strName](Touch*, Event*) {
            m_vecLog.push_back(strName + ":moved");
        };
        pListener->onTouchEnded = [this, strName](Touch*, Event*) {
            m_vecLog.push_back(strName + ":ended");
        };
        pListener->onTouchCancelled = [this, strName](Touch*, Event*) {
            m_vecLog.push_back(strName + ":cancelled");
        };
        return pListener;
    }

    // The parent keeps the node alive, so the returned pointer is good while the node stays in the
    // tree. With the default flags the listener logs only its began call.
    Node* addNodeListener(Node* pParent, const std::string& strName, int nZ, bool bClaim = false,
                          bool bSwallow = false)
    {
        Node* pNode = Node::create();
        pNode->setName(strName);
        pParent->addChild(pNode, nZ);
        dispatcher()->addEventListenerWithSceneGraphPriority(
            makeListener(strName, bClaim, bSwallow), pNode);
        return pNode;
    }

    EventListenerTouchOneByOne* addFixedListener(const std::string& strName, int nPriority,
                                                 bool bClaim = false, bool bSwallow = false)
    {
        EventListenerTouchOneByOne* pListener = makeListener(strName, bClaim, bSwallow);
        dispatcher()->addEventListenerWithFixedPriority(pListener, nPriority);
        return pListener;
    }

    // Both phases use touch id 0, which ties the end to the claim made at the start.
    void tap()
    {
        dispatcher()->dispatchTouch(TouchPhase::Began, Vec2(10.0f, 10.0f), 0);
        dispatcher()->dispatchTouch(TouchPhase::Ended, Vec2(10.0f, 10.0f), 0);
    }

    EngineTestEnv m_env;
    Scene* m_pScene = nullptr;
    std::vector<std::string> m_vecLog;
};

using Log = std::vector<std::string>;

TEST_F(TouchDispatchTest, SceneGraphOrderIsFrontMostDrawnFirst)
{
    Node* pBack = addNodeListener(m_pScene, "back", 0);
    addNodeListener(m_pScene, "front", 0);
    addNodeListener(m_pScene, "top", 5);
    addNodeListener(pBack, "backChild", 0);
    addNodeListener(pBack, "behindBack", -1);
    dispatcher()->dispatchTouch(TouchPhase::Began, Vec2::ZERO, 0);
    // Drawing goes behindBack, back, backChild, front, top: a child with negative z is drawn
    // before its parent, other children after it, and siblings with equal z in the order they were
    // added. Touches go through that list backwards.
    EXPECT_EQ(
        m_vecLog,
        (Log{"top:began", "front:began", "backChild:began", "back:began", "behindBack:began"}));
}

TEST_F(TouchDispatchTest, SwallowingClaimerHidesTheTouchFromTheRest)
{
    addNodeListener(m_pScene, "under", 0, true, false);
    addNodeListener(m_pScene, "dialog", 1, true, true);
    tap();
    // "under" would have claimed too, but it never sees the start, so it gets no end either.
    EXPECT_EQ(m_vecLog, (Log{"dialog:began", "dialog:ended"}));
}

TEST_F(TouchDispatchTest, NonSwallowingClaimersAllFollowTheTouch)
{
    addNodeListener(m_pScene, "a", 0, true, false);
    addNodeListener(m_pScene, "b", 1, true, false);
    // Swallowing takes effect only together with a claim. This one is front-most and asked first,
    // but it declines, so the touch goes on to "b" and "a".
    addNodeListener(m_pScene, "decliner", 2, false, true);
    dispatcher()->dispatchTouch(TouchPhase::Began, Vec2::ZERO, 0);
    dispatcher()->dispatchTouch(TouchPhase::Moved, Vec2(1.0f, 1.0f), 0);
    dispatcher()->dispatchTouch(TouchPhase::Ended, Vec2(1.0f, 1.0f), 0);
    EXPECT_EQ(
        m_vecLog,
        (Log{"decliner:began", "b:began", "a:began", "b:moved", "a:moved", "b:ended", "a:ended"}));
}

TEST_F(TouchDispatchTest, LowestFixedPriorityBlocksEverything)
{
    addNodeListener(m_pScene, "dialog", 1, true, true);
    addFixedListener("hand", -32, true, true);
    // INT_MIN is the smallest int, so no other priority can come before it.
    addFixedListener("loading", INT_MIN, true, true);
    tap();
    EXPECT_EQ(m_vecLog, (Log{"loading:began", "loading:ended"}));
}

TEST_F(TouchDispatchTest, NegativePrioritiesRunInOrderBeforeNodesAndPositivesAfter)
{
    addNodeListener(m_pScene, "node", 0);
    addFixedListener("late", 1);
    addFixedListener("hand", -32);
    addFixedListener("popup", -34);
    addFixedListener("chat", -33);
    tap();
    // The listeners were added in mixed order, so the numbers alone decide: -34, -33, -32, then
    // the node, then 1. None claims, so the end of the tap adds no entries.
    EXPECT_EQ(m_vecLog,
              (Log{"popup:began", "chat:began", "hand:began", "node:began", "late:began"}));
}

TEST_F(TouchDispatchTest, HiddenOrOffScreenNodesGetNothing)
{
    Node* pHiddenParent = addNodeListener(m_pScene, "hiddenParent", 0);
    addNodeListener(pHiddenParent, "childOfHidden", 0);
    // Hiding the parent must silence the child as well, although the child's own flag is
    // unchanged.
    pHiddenParent->setVisible(false);
    Node* pOff = Node::create();
    // This node has no parent to own it, so the test holds a reference until the end.
    pOff->retain();
    // It claims and swallows, so a wrong delivery would add its own entry and could also keep the
    // touch from "shown".
    dispatcher()->addEventListenerWithSceneGraphPriority(makeListener("offScreen", true, true),
                                                         pOff);
    addNodeListener(m_pScene, "shown", -1);
    tap();
    EXPECT_EQ(m_vecLog, (Log{"shown:began"}));
    pOff->release();
}

TEST_F(TouchDispatchTest, ClaimerHiddenMidTouchGetsNoMoreAndTheNextTouchIsClean)
{
    Node* pButton = addNodeListener(m_pScene, "button", 0, true, true);
    dispatcher()->dispatchTouch(TouchPhase::Began, Vec2::ZERO, 0);
    pButton->setVisible(false);
    // The claimer is hidden, so it is not told of the end, but the touch is over all the same.
    dispatcher()->dispatchTouch(TouchPhase::Ended, Vec2::ZERO, 0);
    pButton->setVisible(true);
    // The button is visible again, yet without a new start the old claim must not come back to
    // life.
    dispatcher()->dispatchTouch(TouchPhase::Moved, Vec2::ZERO, 0);
    EXPECT_EQ(m_vecLog, (Log{"button:began"}));
}

TEST_F(TouchDispatchTest, ListenersAddedOrRemovedDuringDispatchAreSafe)
{
    // Priority 2 places the victim after the adder, so it is removed before its turn in the very
    // dispatch that removes it.
    EventListenerTouchOneByOne* pVictim = addFixedListener("victim", 2, true);
    EventListenerTouchOneByOne* pAdder = EventListenerTouchOneByOne::create();
    pAdder->onTouchBegan = [&](Touch*, Event*) {
        m_vecLog.push_back("adder:began");
        dispatcher()->removeEventListener(pVictim);
        // A listener added during a dispatch must wait for the next touch; it neither sees this
        // start nor gets this touch's end.
        addFixedListener("newcomer", 3, true);
        return true;
    };
    pAdder->onTouchEnded = [&](Touch*, Event*) {
        m_vecLog.push_back("adder:ended");
        // The listener removes itself while its own handler is running.
        dispatcher()->removeEventListener(pAdder);
    };
    dispatcher()->addEventListenerWithFixedPriority(pAdder, 1);
    tap();
    tap();
    // In the first tap only the adder speaks: the victim is gone and the newcomer is not yet taken
    // in. By the second tap the adder has removed itself, so the newcomer has it alone.
    EXPECT_EQ(m_vecLog, (Log{"adder:began", "adder:ended", "newcomer:began", "newcomer:ended"}));
}

TEST_F(TouchDispatchTest, NodeDestroyedByItsOwnHandlerIsSafe)
{
    addNodeListener(m_pScene, "later", 0, true);
    EngineTestEnv::step(); // the scene now holds the only reference of its children
    // Made with new rather than create(), so no pool holds a reference. After addChild() and
    // release() the scene's reference is the only one, and removing the child destroys it at once
    // instead of at the end of the frame.
    Node* pCloser = new Node();
    m_pScene->addChild(pCloser, 1);
    pCloser->release();
    EventListenerTouchOneByOne* pListener = EventListenerTouchOneByOne::create();
    pListener->onTouchBegan = [&](Touch*, Event*) {
        m_pScene->removeAllChildren(); // destroys both nodes mid-dispatch
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(pListener, pCloser);
    tap();
    // "later" lies behind the closer and is destroyed before its turn, so it logs nothing. Both
    // listeners must leave the dispatcher along with their nodes.
    EXPECT_TRUE(m_vecLog.empty());
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(TouchDispatchTest, TouchLocationsFollowThePhases)
{
    std::vector<Vec2> vecSeen;
    EventListenerTouchOneByOne* pListener = EventListenerTouchOneByOne::create();
    pListener->onTouchBegan = [&](Touch* pTouch, Event*) {
        // The touch is claimed only if it starts at the expected point; a wrong location would
        // leave vecSeen empty.
        return pTouch->getLocation() == Vec2(1, 2);
    };
    pListener->onTouchMoved = [&](Touch* pTouch, Event*) { vecSeen.push_back(pTouch->getDelta()); };
    pListener->onTouchEnded = [&](Touch* pTouch, Event*) {
        vecSeen.push_back(pTouch->getLocation());
        vecSeen.push_back(pTouch->getStartLocation());
    };
    dispatcher()->addEventListenerWithFixedPriority(pListener, 1);
    dispatcher()->dispatchTouch(TouchPhase::Moved, Vec2(9, 9), 0); // hovering: ignored
    dispatcher()->dispatchTouch(TouchPhase::Began, Vec2(1, 2), 0);
    dispatcher()->dispatchTouch(TouchPhase::Moved, Vec2(4, 6), 0);
    dispatcher()->dispatchTouch(TouchPhase::Ended, Vec2(5, 6), 0);
    // The delta is (4,6) - (1,2) = (3,4), measured from the start and not from the hover at (9,9).
    // At the end the location is (5,6), while the start location is still (1,2).
    EXPECT_EQ(vecSeen, (std::vector<Vec2>{{3, 4}, {5, 6}, {1, 2}}));
}

TEST_F(TouchDispatchTest, SceneChangeCancelsTouchesInProgress)
{
    // A fixed-priority listener hangs on no node, so it outlives the old scene, and yet its touch
    // must be cancelled.
    addFixedListener("fixed", 1, true);
    dispatcher()->dispatchTouch(TouchPhase::Began, Vec2::ZERO, 0);
    Director::getInstance()->replaceScene(Scene::create());
    EngineTestEnv::step();
    // The claim went with the cancellation, so this end reaches nobody.
    dispatcher()->dispatchTouch(TouchPhase::Ended, Vec2::ZERO, 0);
    EXPECT_EQ(m_vecLog, (Log{"fixed:began", "fixed:cancelled"}));
}

TEST_F(TouchDispatchTest, RegisteringTwiceOrWithoutANodeIsRefused)
{
    EventListenerTouchOneByOne* pListener = makeListener("x", true, true);
    EXPECT_TRUE(dispatcher()->addEventListenerWithFixedPriority(pListener, 1));
    // The second call is refused outright; it does not move the listener to priority 2.
    EXPECT_FALSE(dispatcher()->addEventListenerWithFixedPriority(pListener, 2));
    EXPECT_FALSE(dispatcher()->addEventListenerWithSceneGraphPriority(makeListener("y", true, true),
                                                                      nullptr));
    // Neither refused call may leave an entry behind.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

} // namespace
