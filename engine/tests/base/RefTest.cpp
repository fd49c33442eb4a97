/*
 * Checks when reference-counted nodes are destroyed: by the autorelease pool at the end of a
 * frame, by a parent, by hand or by a RefPtr. A Node subclass keeps a global count of its live
 * instances, which the fixture zeroes before each test, so destruction shows up as a change in
 * that number. EngineTestEnv::step() advances frames, and with them the release of the references
 * held by the main pool.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

int g_nAlive = 0;

class Counted : public Node {
public:
    Counted() { ++g_nAlive; }
    ~Counted() override { --g_nAlive; }
    bool init(bool bSucceed) { return bSucceed; }
    // The argument ends up in init(), so create(false) takes the failed-initialisation path.
    static Counted* create(bool bSucceed = true) { return createAutoreleased<Counted>(bSucceed); }
};

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { g_nAlive = 0; }
    EngineTestEnv m_env;
};

TEST_F(RefTest, CreatedObjectLivesUntilTheEndOfTheFrame)
{
    Counted* pNode = Counted::create();
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->getReferenceCount(), 1);
    EXPECT_TRUE(AutoreleasePool::getMain()->contains(pNode));
    EngineTestEnv::step();
    EXPECT_EQ(g_nAlive, 0);
}

TEST_F(RefTest, RetainedObjectSurvivesTheFrameAndGoesOnLastRelease)
{
    Counted* pNode = Counted::create();
    pNode->retain();
    EngineTestEnv::step(3);
    EXPECT_EQ(g_nAlive, 1);
    // The count goes 1 on create, 2 on retain, then back to 1 when the first frame drains the
    // pool. The two later frames must not release it again.
    EXPECT_EQ(pNode->getReferenceCount(), 1);
    pNode->release();
    EXPECT_EQ(g_nAlive, 0);
}

TEST_F(RefTest, ChildLivesAsLongAsItsParent)
{
    Counted* pParent = Counted::create();
    pParent->addChild(Counted::create());
    pParent->retain();
    EngineTestEnv::step();
    EXPECT_EQ(g_nAlive, 2);
    pParent->release();
    EXPECT_EQ(g_nAlive, 0);
}

TEST_F(RefTest, FailedInitReturnsNullAndFreesTheObject)
{
    EXPECT_EQ(Counted::create(false), nullptr);
    EXPECT_EQ(g_nAlive, 0);
    // An entry left in the pool would be released at the end of the frame, after the object is
    // already gone.
    EXPECT_EQ(AutoreleasePool::getMain()->getCount(), 0u);
}

TEST_F(RefTest, StackPoolDrainsWhenItGoesOutOfScope)
{
    {
        AutoreleasePool pool;
        // The innermost pool is the current one, so it takes this object and no frame is needed to
        // free it.
        Counted::create();
        EXPECT_EQ(AutoreleasePool::getCurrent(), &pool);
        EXPECT_EQ(g_nAlive, 1);
    }
    EXPECT_EQ(g_nAlive, 0);
    EXPECT_EQ(AutoreleasePool::getCurrent(), AutoreleasePool::getMain());
}

TEST_F(RefTest, HandleKeepsTheObjectAcrossFramesAndDropsItWhenItGoes)
{
    {
        RefPtr<Counted> pHeld = Counted::create();
        // One reference belongs to the pool and one to the handle.
        EXPECT_EQ(pHeld->getReferenceCount(), 2);
        EngineTestEnv::step(3);
        EXPECT_EQ(g_nAlive, 1);
        EXPECT_EQ(pHeld->getReferenceCount(), 1);
        RefPtr<Counted> pCopy = pHeld;
        RefPtr<Counted> pMoved = std::move(pCopy);
        EXPECT_EQ(pCopy, nullptr);
        // pHeld and pMoved count. The move handed over pCopy's reference without adding one.
        EXPECT_EQ(pHeld->getReferenceCount(), 2);
    }
    EXPECT_EQ(g_nAlive, 0);
}

TEST_F(RefTest, ReassigningAHandleTakesTheNewObjectBeforeDroppingTheOld)
{
    // adopt() takes over the reference that new starts with, so the count stays 1 and no pool is
    // involved.
    RefPtr<Counted> pHeld = RefPtr<Counted>::adopt(new Counted());
    EXPECT_EQ(pHeld->getReferenceCount(), 1);
    // The new object is kept alive only by the old one: it must survive the swap.
    Counted* pChild = Counted::create();
    pHeld->addChild(pChild);
    EngineTestEnv::step();
    // The child's only reference is its parent's. Releasing the parent first would destroy the
    // child before the handle could retain it; taking it first moves its count from 1 to 2 and
    // back to 1.
    pHeld = pChild;
    EXPECT_EQ(g_nAlive, 1);
    EXPECT_EQ(pHeld.get(), pChild);
    // With a count of 1, a release before the retain would destroy the object here.
    pHeld = pHeld; // the same object again
    EXPECT_EQ(pChild->getReferenceCount(), 1);
    pHeld.reset();
    EXPECT_EQ(g_nAlive, 0);
}

} // namespace
