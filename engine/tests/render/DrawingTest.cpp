// Offscreen pixel checks of the scene drawing: colour layers, sprite transforms, opacity,
// clipping, hidden subtrees and drawing order.
#include <gtest/gtest.h>

#include "PixelTestSupport.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

// Gives each test a fresh environment, a 200x200 target and an empty root scene. The environment
// is declared first, so it is set up before the target and torn down after it.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { m_pRoot = Scene::create(); }

    // A 20x10 picture, red on its left half and blue on its right.
    Sprite* halfAndHalf()
    {
        // Two colours make a mirrored or rotated sprite distinguishable from an upright one.
        Image* image = makeImage(20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
        return Sprite::createWithTexture(
            TextureCache::getInstance()->addImage(image, "test/halves"));
    }

    LayerColor* square(const Color4B& color, float x, float y, float fSize)
    {
        LayerColor* layer = LayerColor::create(color, fSize, fSize);
        layer->setPosition(x, y);
        return layer;
    }

    EngineTestEnv m_env;
    PixelTarget m_target;
    Scene* m_pRoot = nullptr;
};

TEST_F(DrawingTest, LayerColorFillsItsRectangleOnly)
{
    // Covers 20 to 70 on both axes. (21, 68) lies just inside the top left corner, and (10, 40) is
    // ten columns to the left.
    m_pRoot->addChild(square(Color4B(10, 200, 30, 255), 20, 20, 50));
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(40, 40), Rgba{10, 200, 30, 255}));
    EXPECT_TRUE(near(m_target.at(21, 68), Rgba{10, 200, 30, 255}));
    EXPECT_TRUE(near(m_target.at(100, 100), kBlack));
    EXPECT_TRUE(near(m_target.at(10, 40), kBlack));
}

// One sprite placement with three points to sample: one in each coloured half and one just outside
// the transformed rectangle.
struct TransformCase {
    const char* pszName;
    Vec2 anchor;
    Vec2 position;
    float fScaleX, fScaleY, fRotation;
    Vec2 red, blue, outside;
};

// The expected points follow from the 20x10 size. At scale 2 around (100, 100) the sprite covers
// 80 to 120 by 90 to 110, so (125, 100) is outside. Turned clockwise, the red left half points up
// and the sprite covers 95 to 105 by 90 to 110: (108, 100) would be inside only without the
// rotation.
TEST_F(DrawingTest, SpriteLandsAtItsTransformedPlace)
{
    const TransformCase cases[] = {
        {"bottom-left anchor", Vec2(0, 0), Vec2(50, 50), 1, 1, 0, Vec2(55, 55), Vec2(65, 55),
         Vec2(75, 55)},
        {"centre anchor, scale 2", Vec2(0.5f, 0.5f), Vec2(100, 100), 2, 2, 0, Vec2(85, 100),
         Vec2(115, 100), Vec2(125, 100)},
        {"rotated 90 clockwise", Vec2(0.5f, 0.5f), Vec2(100, 100), 1, 1, 90, Vec2(100, 106),
         Vec2(100, 94), Vec2(108, 100)},
        {"mirrored by scale -1", Vec2(0.5f, 0.5f), Vec2(100, 100), -1, 1, 0, Vec2(105, 100),
         Vec2(95, 100), Vec2(100, 108)},
        {"stretched anchor top-right", Vec2(1, 1), Vec2(100, 100), 1, 3, 0, Vec2(85, 75),
         Vec2(95, 75), Vec2(95, 65)},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The root is shared by all cases, so the last case's sprite must go or its pixels could
        // answer for this one.
        m_pRoot->removeAllChildren();
        Sprite* sprite = halfAndHalf();
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setScale(c.fScaleX, c.fScaleY);
        sprite->setRotation(c.fRotation);
        m_pRoot->addChild(sprite);
        m_target.draw(m_pRoot);
        // The wide tolerance allows for some mixing of the halves, yet red and blue differ by 255
        // and cannot be confused.
        EXPECT_TRUE(near(m_target.at(int(c.red.x), int(c.red.y)), kRed, 40));
        EXPECT_TRUE(near(m_target.at(int(c.blue.x), int(c.blue.y)), kBlue, 40));
        EXPECT_TRUE(near(m_target.at(int(c.outside.x), int(c.outside.y)), kBlack));
    }
}

TEST_F(DrawingTest, TransformsChainThroughParents)
{
    Node* parent = Node::create();
    parent->setPosition(40, 40);
    // Scales the child's offset as well as its size: 40 + 2 * 10 = 60.
    parent->setScale(2);
    Sprite* sprite = halfAndHalf();
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(10, 10);
    parent->addChild(sprite);
    m_pRoot->addChild(parent);
    m_target.draw(m_pRoot);
    // Parent space (10,10) is world (60,60); the 20x10 sprite covers 60..100 by 60..80.
    EXPECT_TRUE(near(m_target.at(70, 70), kRed));
    EXPECT_TRUE(near(m_target.at(90, 70), kBlue));
    EXPECT_TRUE(near(m_target.at(90, 85), kBlack));
}

// Reaches the same grey in two ways: by alpha in the layer's own colour, and by opacity handed
// down from a parent. White at 128 over black gives 128.
TEST_F(DrawingTest, OpacityHalvesAlphaAndCascades)
{
    LayerColor* own = square(Color4B(255, 255, 255, 128), 0, 0, 40);
    // Black, so the parent itself adds nothing visible to the black target and (120, 120) shows
    // only the child.
    LayerColor* parent = square(Color4B(0, 0, 0, 0), 100, 100, 40);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(square(Color4B::WHITE, 0, 0, 40));
    m_pRoot->addChild(own);
    m_pRoot->addChild(parent);
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(20, 20), Rgba{128, 128, 128, 255}, 4));
    EXPECT_TRUE(near(m_target.at(120, 120), Rgba{128, 128, 128, 255}, 4));
}

TEST_F(DrawingTest, ColourTintsSprites)
{
    // White, so the product with the tint is the tint itself.
    Sprite* sprite = Sprite::createWithTexture(solidTexture(20, 20, kWhite, "test/white"));
    sprite->setPosition(50, 50);
    sprite->setColor(Color3B(255, 0, 0));
    m_pRoot->addChild(sprite);
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(50, 50), kRed));
}

TEST_F(DrawingTest, ClippingCutsChildrenAndNests)
{
    Node* stencil = Node::create();
    // The stencil has a size but draws nothing; its rectangle alone decides what is kept.
    stencil->setContentSize(Size(100, 100));
    ClippingNode* outer = ClippingNode::create(stencil);
    outer->setPosition(20, 20);
    Node* innerStencil = Node::create();
    innerStencil->setContentSize(Size(100, 100));
    innerStencil->setPosition(50, 50);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    // Reaches from 20 to 210 on both axes, past the target's edge, so black at the sample points
    // can only come from clipping.
    inner->addChild(square(Color4B(0, 255, 0, 255), 0, 0, 190));
    outer->addChild(inner);
    m_pRoot->addChild(outer);
    m_target.draw(m_pRoot);
    // Outer keeps 20..120, inner keeps 70..170: only 70..120 survives on each axis.
    EXPECT_TRUE(near(m_target.at(95, 95), kGreen));
    // Inside the outer clip but left of the inner one; the next two points are inside the inner
    // clip but beyond the outer one.
    EXPECT_TRUE(near(m_target.at(60, 95), kBlack));
    EXPECT_TRUE(near(m_target.at(130, 95), kBlack));
    EXPECT_TRUE(near(m_target.at(95, 130), kBlack));
}

TEST_F(DrawingTest, EmptySpriteSizedByARectIsAStencil)
{
    // The marquee's way: a plain sprite covering (0, 0, W, H), centred on the clipping node.
    Sprite* stencil = Sprite::create();
    // Centred on (100, 100), this keeps 60 to 140 across and 80 to 120 up.
    stencil->setTextureRect(Rect(0, 0, 80, 40));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 100);
    // Offset by -100 from the clip's position, the square fills the whole target.
    clip->addChild(square(Color4B(0, 255, 0, 255), -100, -100, 200));
    m_pRoot->addChild(clip);
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(65, 100), kGreen));
    EXPECT_TRUE(near(m_target.at(135, 115), kGreen));
    EXPECT_TRUE(near(m_target.at(145, 100), kBlack));
    EXPECT_TRUE(near(m_target.at(100, 125), kBlack));
}

TEST_F(DrawingTest, HiddenSubtreeDrawsNothing)
{
    LayerColor* parent = square(Color4B(255, 0, 0, 255), 10, 10, 50);
    // Lands at 70 to 120, outside its parent's 10 to 60, so (90, 90) tests the child by itself.
    parent->addChild(square(Color4B(0, 255, 0, 255), 60, 60, 50));
    parent->setVisible(false);
    m_pRoot->addChild(parent);
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(30, 30), kBlack));
    EXPECT_TRUE(near(m_target.at(90, 90), kBlack));
}

TEST_F(DrawingTest, ZOrderDecidesOverlap)
{
    // Added last but with a lower z-order: drawn first, so covered.
    m_pRoot->addChild(square(Color4B(255, 0, 0, 255), 0, 0, 100), 2);
    m_pRoot->addChild(square(Color4B(0, 255, 0, 255), 50, 50, 100), 1);
    // A child with negative z-order goes behind its parent.
    LayerColor* parent = square(Color4B(0, 0, 255, 255), 120, 0, 60);
    // White covers 130 to 210 by 10 to 90 and blue 120 to 180 by 0 to 60: (150, 30) lies in both
    // and must be blue, (195, 30) in white alone.
    parent->addChild(square(Color4B(255, 255, 255, 255), 10, 10, 80), -1);
    m_pRoot->addChild(parent, 3);
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(75, 75), kRed));
    EXPECT_TRUE(near(m_target.at(125, 125), kGreen));
    EXPECT_TRUE(near(m_target.at(150, 30), kBlue));
    EXPECT_TRUE(near(m_target.at(195, 30), kWhite));
}

TEST_F(DrawingTest, MissingPictureLeavesAnEmptySprite)
{
    Sprite* fromFile = Sprite::create("no/such/picture.png");
    Sprite* fromFrame = Sprite::createWithSpriteFrameName("no_such_frame.png");
    // Stops the test here on null, since the lines below use both pointers.
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_TRUE(fromFile->isEmpty());
    EXPECT_TRUE(fromFrame->isEmpty());
    EXPECT_EQ(fromFile->getContentSize(), Size::ZERO);
    m_pRoot->addChild(fromFile);
    m_pRoot->addChild(fromFrame);
    // Empty sprites must also pass through drawing without leaving a mark.
    m_target.draw(m_pRoot);
    EXPECT_TRUE(near(m_target.at(100, 100), kBlack));
}

} // namespace
} // namespace engine::testing
