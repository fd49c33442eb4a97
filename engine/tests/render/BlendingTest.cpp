// Pictures and colours over a background: opaque ones are copied, translucent ones blended,
// and either way the pixels are what blending would give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PixelTestSupport.h"
#include "engine/render/DrawListener.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

const Rgba kGrey{100, 100, 100, 255};

// Keeps a copy of the latest copy, fill or geometry call. Other kinds, such as a clear, are passed
// over so that they cannot replace the call a test wants to look at.
class LastDraw : public DrawListener {
public:
    void onDraw(const DrawCall& call) override
    {
        if (call.eKind == DrawCall::Kind::Copy || call.eKind == DrawCall::Kind::Fill ||
            call.eKind == DrawCall::Kind::Geometry)
            m_last = call;
    }
    DrawCall m_last;
};

// A 40x40 picture of one colour, or with a transparent column in its middle.
Texture2D* picture(const Rgba& color, bool bHole, const std::string& strKey)
{
    // The key names the texture in the cache, so callers give each colour and hole variant a key
    // of its own.
    return TextureCache::getInstance()->addImage(
        makeImage(40, 40,
                  [&](int x, int) {
                      // The hole is columns 18 to 21 over the full height; the row plays no part.
                      return bHole && x >= 18 && x < 22 ? Rgba{0, 0, 0, 0} : color;
                  }),
        strKey);
}

// A 80x40 sheet: an opaque green frame on the left, a half-transparent one on the right.
Texture2D* sheet()
{
    // The texture as a whole has alpha although its left frame has none, which lets the cases
    // check that the blend mode follows the frame and not the sheet.
    return TextureCache::getInstance()->addImage(
        makeImage(80, 40,
                  [](int x, int) {
                      return x < 40 ? kGreen : Rgba{0, 255, 0, 128};
                  }),
        "test/sheet");
}

struct Case {
    const char* pName;
    // A function rather than a node, so each node is made inside the loop, after its own target
    // and scene.
    std::function<Node*()> make; // its lower left corner goes to (80, 80)
    // Five columns in from the node's left edge, so clear of the hole.
    Rgba expected;               // at (85, 100), over the grey background
    Rgba hole;                   // at (100, 100): the pictures' column 20
    SDL_BlendMode eBlend;
};

TEST(Blending, OpaquePicturesAreCopiedAndTranslucentOnesBlendedOverTheBackground)
{
    EngineTestEnv env;
    // Red at alpha 128 over grey: 255 * 128/255 + 100 * 127/255, and 100 * 127/255.
    const Rgba kRedOverGrey{178, 50, 50, 255};
    // The same sum with red and green exchanged: 128 + 100 * 127/255 gives 178, and the other
    // channels keep 50.
    const Rgba kGreenOverGrey{50, 178, 50, 255};
    auto sprite = [](Texture2D* pTexture) { return Sprite::createWithTexture(pTexture); };
    const std::vector<Case> cases = {
        {"opaque picture", [&] { return sprite(picture(kRed, false, "test/red")); }, kRed, kRed,
         SDL_BLENDMODE_NONE},
        {"opaque picture scaled up",
         [&] {
             Sprite* pSprite = sprite(picture(kRed, false, "test/red"));
             // Scaled, the picture spans 80 to 180 on both axes, so both sample points still fall
             // inside it.
             pSprite->setScale(2.5f);
             return pSprite;
         },
         kRed, kRed, SDL_BLENDMODE_NONE},
        {"translucent picture",
         [&] {
             return sprite(picture(Rgba{255, 0, 0, 128}, false, "test/red-half"));
         },
         kRedOverGrey, kRedOverGrey, SDL_BLENDMODE_BLEND},
        {"opaque picture with a hole", [&] { return sprite(picture(kRed, true, "test/red-hole")); },
         kRed, kGrey, SDL_BLENDMODE_BLEND},
        {"opaque picture at half opacity",
         [&] {
             Sprite* pSprite = sprite(picture(kRed, false, "test/red"));
             // The texture stays opaque; the node's opacity alone has to turn the copy into a
             // blend.
             pSprite->setOpacity(128);
             return pSprite;
         },
         kRedOverGrey, kRedOverGrey, SDL_BLENDMODE_BLEND},
        {"opaque picture tinted",
         [&] {
             Sprite* pSprite = sprite(picture(kWhite, false, "test/white"));
             // White times blue is plain blue. The result is opaque, yet this case expects the
             // blending mode, unlike the untinted picture.
             pSprite->setColor(Color3B(0, 0, 255));
             return pSprite;
         },
         kBlue, kBlue, SDL_BLENDMODE_BLEND},
        {"opaque frame of a partly transparent sheet",
         [&] {
             return Sprite::createWithSpriteFrame(
                 SpriteFrame::createWithTexture(sheet(), Rect(0, 0, 40, 40)));
         },
         kGreen, kGreen, SDL_BLENDMODE_NONE},
        {"translucent frame of the same sheet",
         [&] {
             return Sprite::createWithSpriteFrame(
                 SpriteFrame::createWithTexture(sheet(), Rect(40, 0, 40, 40)));
         },
         kGreenOverGrey, kGreenOverGrey, SDL_BLENDMODE_BLEND},
        {"opaque colour", [&] { return LayerColor::create(Color4B(255, 0, 0, 255), 40, 40); }, kRed,
         kRed, SDL_BLENDMODE_NONE},
        {"translucent colour", [&] { return LayerColor::create(Color4B(255, 0, 0, 128), 40, 40); },
         kRedOverGrey, kRedOverGrey, SDL_BLENDMODE_BLEND},
    };
    for (const Case& c : cases) {
        PixelTarget target;
        LastDraw last;
        target.renderer()->setDrawListener(&last);
        Scene* pRoot = Scene::create();
        // The background goes in first, so the node's draw call comes after it and is the one
        // LastDraw still holds at the end.
        pRoot->addChild(LayerColor::create(Color4B(100, 100, 100, 255), 200, 200));
        Node* pNode = c.make();
        // With the anchor at zero, the position below is the lower left corner that the sample
        // points are measured from.
        pNode->setAnchorPoint(Vec2::ZERO);
        pNode->setPosition(80, 80);
        pRoot->addChild(pNode);
        target.draw(pRoot);
        EXPECT_TRUE(near(target.at(85, 100), c.expected, 2)) << c.pName;
        EXPECT_TRUE(near(target.at(100, 100), c.hole, 2)) << c.pName;
        // Twenty columns left of the node the grey must be exact, hence the tolerance of 0.
        EXPECT_TRUE(near(target.at(60, 100), kGrey, 0)) << c.pName << ": beside it";
        // near() compares only red, green and blue, so alpha needs a check of its own.
        EXPECT_EQ(target.at(85, 100).a, 255) << c.pName;
        EXPECT_EQ(last.m_last.eBlend, c.eBlend) << c.pName;
    }
}

// Counts clears over all frames drawn while it is attached; it is never reset, so the expected
// numbers add up from frame to frame.
class Clears : public DrawListener {
public:
    void onDraw(const DrawCall& call) override
    {
        if (call.eKind == DrawCall::Kind::Clear) ++m_nClears;
    }
    int m_nClears = 0;
};

TEST(Blending, AScaledOpaqueFrameTakesNothingFromItsNeighbourInTheSheet)
{
    EngineTestEnv env;
    // Green on the left, translucent red on the right: a filter reaching across would tint the
    // opaque frame's right edge red.
    Texture2D* pSheet = TextureCache::getInstance()->addImage(
        makeImage(80, 40,
                  [](int x, int) {
                      return x < 40 ? kGreen : Rgba{255, 0, 0, 128};
                  }),
        "test/green-red-sheet");
    PixelTarget target;
    Scene* pRoot = Scene::create();
    Sprite* pFrame =
        Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(pSheet, Rect(0, 0, 40, 40)));
    pFrame->setAnchorPoint(Vec2::ZERO);
    // Forty columns times 3 cover 0 to 119. Columns 118 and 119 both come from sheet column 39,
    // right beside the red half, where a filter would first reach across.
    pFrame->setScale(3.0f);
    pRoot->addChild(pFrame);
    target.draw(pRoot);
    for (int x : {0, 60, 118, 119})
        EXPECT_TRUE(near(target.at(x, 60), kGreen, 0)) << "column " << x;
    // The first column past the frame: black shows that none of the neighbour is drawn either.
    EXPECT_TRUE(near(target.at(120, 60), kBlack, 0));
}

TEST(Blending, EachFrameStartsBlackUnlessItsFirstPictureCoversTheWholeTarget)
{
    EngineTestEnv env;
    PixelTarget target;
    Clears clears;
    target.renderer()->setDrawListener(&clears);
    Scene* pRoot = Scene::create();
    // As large as the default 200x200 target, so at full opacity no earlier pixel can show
    // through.
    Sprite* pCover = Sprite::createWithTexture(solidTexture(200, 200, kRed, "test/red-cover"));
    pCover->setAnchorPoint(Vec2::ZERO);
    pRoot->addChild(pCover);
    target.draw(pRoot);
    EXPECT_TRUE(near(target.at(5, 5), kRed, 0));
    EXPECT_EQ(clears.m_nClears, 0) << "the opaque cover replaces the clear";

    // Over black, not over the last frame's red.
    pCover->setOpacity(128);
    // Red at 128 over black gives 128. Without a clear, the 127/255 left of the old red would
    // bring it back to 255.
    target.draw(pRoot);
    EXPECT_TRUE(near(target.at(5, 5), Rgba{128, 0, 0, 255}, 2));
    EXPECT_EQ(clears.m_nClears, 1);

    pCover->setOpacity(255);
    // Opaque again but covering only 0 to 99 on each axis, so the rest still needs the clear:
    // (150, 150) would otherwise keep the last frame's dark red.
    pCover->setScale(0.5f);
    target.draw(pRoot);
    EXPECT_TRUE(near(target.at(50, 50), kRed, 0));
    EXPECT_TRUE(near(target.at(150, 150), kBlack, 0));
    EXPECT_EQ(clears.m_nClears, 2);
}

} // namespace
} // namespace engine::testing
