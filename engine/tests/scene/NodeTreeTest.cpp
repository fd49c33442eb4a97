/*
 * Checks how a node keeps its children: their order, lookup, the rule of one parent at a time, and
 * how opacity and colour pass down. The tests build small trees and in several cases read the
 * order back as a string of joined names. Two local node types cover the places where a subclass
 * can step in, one by sending added children to an inner node and one by noting changes of parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

// Joins the names in stored order without a separator, so one-letter names give a readable result
// such as "bca".
std::string namesOf(const Node* pParent)
{
    std::string strNames;
    for (const Node* pChild : pParent->getChildren()) {
        strNames += pChild->getName();
    }
    return strNames;
}

Node* named(const std::string& strName)
{
    Node* pNode = Node::create();
    pNode->setName(strName);
    return pNode;
}

class NodeTreeTest : public ::testing::Test {
protected:
    EngineTestEnv m_env;
    Node* m_pRoot = Node::create();
};

// Names with their z values in the order of adding, and the joined names expected afterwards.
struct ZCase {
    std::vector<std::pair<std::string, int>> vecAdds;
    std::string strOrder;
};

void PrintTo(const ZCase& c, std::ostream* pOut) { *pOut << c.strOrder; }

class NodeZOrderTest : public NodeTreeTest, public ::testing::WithParamInterface<ZCase> {};

TEST_P(NodeZOrderTest, ChildrenAreOrderedByZThenInsertion)
{
    for (const auto& add : GetParam().vecAdds) {
        m_pRoot->addChild(named(add.first), add.second);
    }
    EXPECT_EQ(namesOf(m_pRoot), GetParam().strOrder);
}

// Lower z comes first, and equal z keeps the order of adding: with 1, -1, 1, -1, 0 for a to e, the
// result is b and d, then e, then a and c. The last case uses both ends of the int range, where
// comparing by subtraction would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeZOrderTest,
    ::testing::Values(ZCase{{{"a", 0}, {"b", 0}, {"c", 0}}, "abc"},
                      ZCase{{{"a", 2}, {"b", 1}, {"c", 0}}, "cba"},
                      ZCase{{{"a", 1}, {"b", -1}, {"c", 1}, {"d", -1}, {"e", 0}}, "bdeac"},
                      ZCase{{{"a", 2147483647}, {"b", -2147483647 - 1}, {"c", 0}}, "bca"}));

TEST_F(NodeTreeTest, ReorderedChildGoesLastAmongItsNewZ)
{
    Node* pA = named("a");
    m_pRoot->addChild(pA, 1);
    m_pRoot->addChild(named("b"), 1);
    m_pRoot->addChild(named("c"), 2);
    // A change of z counts as a fresh insertion, so "a" lands behind "c" although it was added
    // earlier.
    pA->setLocalZOrder(2);
    EXPECT_EQ(namesOf(m_pRoot), "bca");
    EXPECT_EQ(pA->getLocalZOrder(), 2);
}

TEST_F(NodeTreeTest, FindsChildrenByTagNameAndRecursively)
{
    Node* pMiddle = named("middle");
    Node* pLeaf = named("leaf");
    m_pRoot->addChild(pMiddle, 0, 7);
    pMiddle->addChild(pLeaf);
    EXPECT_EQ(m_pRoot->getChildByTag(7), pMiddle);
    // The leaf is a grandchild of the root. Lookup by name stops at direct children, while
    // findChild goes down the tree.
    EXPECT_EQ(m_pRoot->getChildByName("leaf"), nullptr);
    EXPECT_EQ(m_pRoot->findChild("leaf"), pLeaf);
    EXPECT_EQ(m_pRoot->findChild("missing"), nullptr);
}

TEST_F(NodeTreeTest, AddingANodeThatHasAParentIsRefused)
{
    Node* pChild = named("child");
    Node* pOther = Node::create();
    m_pRoot->addChild(pChild);
    // The node stays with its first parent; it has to be removed there before another can take it.
    // A null child, tried below, leaves the count unchanged as well.
    pOther->addChild(pChild);
    EXPECT_EQ(pChild->getParent(), m_pRoot);
    EXPECT_EQ(pOther->getChildrenCount(), 0u);
    m_pRoot->addChild(nullptr);
    EXPECT_EQ(m_pRoot->getChildrenCount(), 1u);
}

TEST_F(NodeTreeTest, OverridingTheZFormRedirectsEveryAddChildForm)
{
    // A container that redirects its children to an inner node, as a scroll view does.
    struct Redirecting : Node {
        Node* pInner = Node::create();
        bool init() override
        {
            // The qualified call goes past the override below. A plain addChild(pInner, 0) would
            // try to add the inner node to itself.
            Node::addChild(pInner, 0);
            return true;
        }
        // Declaring this form hides the other overloads of the base, and the using-declaration
        // makes them callable again. The redirect covers them because they pass through this
        // (child, z) form, as the three different calls below show.
        void addChild(Node* pChild, int nZ) override { pInner->addChild(pChild, nZ); }
        using Node::addChild;
    };
    auto* pContainer = createAutoreleased<Redirecting>();
    ASSERT_NE(pContainer, nullptr);
    pContainer->addChild(named("a"));
    pContainer->addChild(named("b"), 0, 4);
    pContainer->addChild(Node::create(), 0, "c");
    // The container itself holds just the inner node; the three added children are under that one,
    // with their tag and name intact.
    EXPECT_EQ(pContainer->getChildrenCount(), 1u);
    EXPECT_EQ(pContainer->pInner->getParent(), pContainer);
    EXPECT_EQ(namesOf(pContainer->pInner), "abc");
    EXPECT_EQ(pContainer->pInner->getChildByTag(4)->getName(), "b");
}

TEST_F(NodeTreeTest, CascadingOpacityAndColourReachDescendants)
{
    Node* pChild = Node::create();
    Node* pGrandChild = Node::create();
    m_pRoot->addChild(pChild);
    pChild->addChild(pGrandChild);
    pChild->setOpacity(128);
    m_pRoot->setOpacity(128);
    EXPECT_EQ(pChild->getDisplayedOpacity(), 128) << "no cascade by default";

    m_pRoot->setCascadeOpacityEnabled(true);
    // The two opacities multiply: 128 * 128 / 255 is about 64.3, shown as 64. The grandchild keeps
    // 255 until its own parent cascades as well, and then shows 255 * 64 / 255 = 64.
    EXPECT_EQ(pChild->getDisplayedOpacity(), 64);
    EXPECT_EQ(pGrandChild->getDisplayedOpacity(), 255) << "the child does not cascade";
    pChild->setCascadeOpacityEnabled(true);
    EXPECT_EQ(pGrandChild->getDisplayedOpacity(), 64);

    m_pRoot->setCascadeColorEnabled(true);
    m_pRoot->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(pChild->getDisplayedColor(), Color3B(255, 0, 0));

    Node* pLate = Node::create();
    // The parent already cascades a displayed 64, so the new child takes that value on being
    // added, with no setter called afterwards.
    pChild->addChild(pLate);
    EXPECT_EQ(pLate->getDisplayedOpacity(), 64) << "a new child takes the cascade";
}

TEST_F(NodeTreeTest, ParentChangeHookSeesOldAndNewParent)
{
    struct Hooked : Node {
        std::vector<std::pair<Node*, Node*>> vecChanges;
        // By the time the hook runs getParent() gives the new parent, so the argument is what
        // tells the former one.
        void onParentChanged(Node* pOld) override { vecChanges.emplace_back(pOld, getParent()); }
    };
    auto* pHooked = new Hooked();
    m_pRoot->addChild(pHooked);
    pHooked->release();
    // Takes back a reference after the root became the owner. Without it the removal could free
    // the node, and vecChanges would be read from a destroyed object.
    pHooked->retain();
    pHooked->removeFromParent();
    ASSERT_EQ(pHooked->vecChanges.size(), 2u);
    EXPECT_EQ(pHooked->vecChanges[0], std::make_pair(static_cast<Node*>(nullptr), m_pRoot));
    EXPECT_EQ(pHooked->vecChanges[1], std::make_pair(m_pRoot, static_cast<Node*>(nullptr)));
    pHooked->release();
}

} // namespace
