// A frame drawn over the changed rectangles only must show exactly what a frame drawn whole
// shows, over a run of changes of every kind.
#include <gtest/gtest.h>

#include <functional>

#include "PixelTestSupport.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// Checks that drawing only the changed parts of a frame gives the same pixels as drawing all of
// it. The fixture shows a scene of sprites, texts, a see-through panel, a clipped band and a
// nine-slice picture in a headless window and draws it once, so each test starts from a finished
// frame. A test changes nodes, steps the engine, compares the window's pixels with a fresh
// offscreen drawing of the same scene, and asks the damage tracker which rectangles were drawn. An
// empty list of rectangles stands for a frame drawn whole.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

Director* director() { return Director::getInstance(); }

// Stripes and a gradient, with a see-through border: any stretch or cut shows in it.
Texture2D* patternTexture(const std::string& strKey)
{
    // The key names the picture in the cache, so it can be asked for by name later, as the
    // nine-slice view does with "test/damage-scaled".
    return TextureCache::getInstance()->addImage(
        makeImage(24, 16,
                  [](int x, int y) {
                      const bool bEdge = x == 0 || y == 0 || x == 23 || y == 15;
                      // makeImage cuts each value to 8 bits, so the gradients must stay below 256:
                      // red ends at 23 * 10 = 230 and blue at 15 * 15 = 225.
                      return Rgba{x * 10, (x + y) % 3 == 0 ? 255 : 40, y * 15, bEdge ? 90 : 255};
                  }),
        strKey);
}

class DamageTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_pWindow = Window::create("damage", kWidth, kHeight, true);
        ASSERT_NE(m_pWindow, nullptr);
        m_pWindow->attachToDirector();
        m_pScene = Scene::create();
        Sprite* pBackground = Sprite::createWithTexture(patternTexture("test/damage-bg"));
        pBackground->setAnchorPoint(Vec2::ZERO);
        // The 24 by 16 picture is stretched by 13.33 and 15 to fill the window. It lies under the
        // rest, so see-through parts above it blend with a pattern and not with one flat colour.
        pBackground->setScale(kWidth / 24.0f, kHeight / 16.0f);
        m_pScene->addChild(pBackground, -1);
        m_pMover = Sprite::createWithTexture(patternTexture("test/damage-mover"));
        m_pMover->setPosition(60, 60);
        m_pScaled = Sprite::createWithTexture(patternTexture("test/damage-scaled"));
        m_pScaled->setPosition(200, 150);
        // Two different factors that are not whole: 24 * 2.5 = 60 wide but 16 * 1.7 = 27.2 high,
        // so an edge falls between pixels.
        m_pScaled->setScale(2.5f, 1.7f);
        m_pLabel = Label::createWithSystemFont("Tessaly 12", "", 14);
        m_pLabel->setPosition(150, 40);
        m_pPanel = LayerColor::create(Color4B(200, 30, 90, 160), 50, 30);
        m_pPanel->setPosition(20, 170);
        // The child has no step of its own below: what happens to it comes from the panel moving
        // or fading.
        m_pPanel->addChild(Sprite::createWithTexture(patternTexture("test/damage-child")));
        Node* pStencil = Node::create();
        pStencil->setContentSize(Size(70, 24));
        m_pBand = ClippingNode::create(pStencil);
        m_pBand->setPosition(230, 20);
        m_pInBand = Label::createWithSystemFont("marquee", "", 12);
        m_pInBand->setPosition(20, 12);
        m_pBand->addChild(m_pInBand);
        // The view finds its picture under the key that m_pScaled's texture was cached with, so
        // that sprite has to be made first.
        m_pSlices = ui::ImageView::create("test/damage-scaled");
        m_pSlices->setScale9Enabled(true);
        // Of the 24 by 16 picture this leaves borders 5 wide (24 - 5 - 14 = 5) and 4 high (16 - 4
        // - 8 = 4).
        m_pSlices->setCapInsets(Rect(5, 4, 14, 8));
        m_pSlices->setContentSize(Size(60, 36));
        m_pSlices->setPosition(Vec2(110, 180));
        // A widget drawing a label of its own, in a box of a fixed size.
        m_pText = ui::Text::create("Tessaly 1", "", 14);
        m_pText->setTextAreaSize(Size(90, 20));
        m_pText->setPosition(Vec2(70, 120));
        m_pScene->addChild(m_pText);
        for (Node* pNode : {static_cast<Node*>(m_pMover), static_cast<Node*>(m_pScaled),
                            static_cast<Node*>(m_pLabel), static_cast<Node*>(m_pPanel),
                            static_cast<Node*>(m_pBand), static_cast<Node*>(m_pSlices)})
            m_pScene->addChild(pNode);
        director()->runWithScene(m_pScene);
        EngineTestEnv::step();
    }

    // Pixels of the window's frame that differ from the same scene drawn whole.
    int differingPixels() const
    {
        Image* pShown = m_pWindow->getRenderer()->readPixels();
        // A new renderer has no earlier frame to keep pixels from, so it has to draw the whole
        // scene.
        std::unique_ptr<Renderer> pWhole = Renderer::createOffscreen(kWidth, kHeight);
        pWhole->drawScene(m_pScene);
        Image* pExpected = pWhole->readPixels();
        // A failed read gives -1, which the callers' check for 0 cannot take for a match.
        if (!pShown || !pExpected) return -1;
        int nDiffering = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                nDiffering += pShown->getPixel(x, y) != pExpected->getPixel(x, y);
        return nDiffering;
    }

    // Members are destroyed in reverse order, so the window goes before the environment it was
    // made in. The raw node pointers further down hold no reference of their own.
    EngineTestEnv m_env;
    std::unique_ptr<Window> m_pWindow;
    Scene* m_pScene = nullptr;
    Sprite* m_pMover = nullptr;
    Sprite* m_pScaled = nullptr;
    Label* m_pLabel = nullptr;
    LayerColor* m_pPanel = nullptr;
    ClippingNode* m_pBand = nullptr;
    Label* m_pInBand = nullptr;
    ui::ImageView* m_pSlices = nullptr;
    ui::Text* m_pText = nullptr;
};

TEST_F(DamageTest, EveryChangeDrawnInPartShowsWhatTheWholeFrameShows)
{
    struct Step {
        const char* pszWhat;
        std::function<void()> change;
        // Frames to run and compare. An action gets two more than it needs at 1/60 s: the 0.2 s
        // slide takes 12 frames and is given 14, so the still frames after its end are compared
        // too.
        int nFrames;
    };
    // The steps run in order on one scene, each starting from what the one before left. Nothing
    // after "removed" may use m_pMover, since the test holds no reference that would keep it.
    const Step steps[] = {
        {"move", [&] { m_pMover->setPosition(75.5f, 66.25f); }, 1},
        {"slide over several frames",
         [&] { m_pMover->runAction(MoveBy::create(0.2f, Vec2(30, 12))); }, 14},
        {"fade", [&] { m_pMover->setOpacity(120); }, 1},
        {"colour", [&] { m_pMover->setColor(Color3B(90, 200, 255)); }, 1},
        {"rotation", [&] { m_pMover->setRotation(33.0f); }, 1},
        {"hidden", [&] { m_pScaled->setVisible(false); }, 1},
        {"shown", [&] { m_pScaled->setVisible(true); }, 1},
        {"scaled again", [&] { m_pScaled->setScale(3.1f, 1.2f); }, 1},
        {"scaled picture replaced",
         [&] { m_pScaled->setTexture(patternTexture("test/damage-mover")); }, 1},
        {"growing", [&] { m_pScaled->runAction(ScaleBy::create(0.1f, 1.3f)); }, 8},
        {"longer text", [&] { m_pLabel->setString("Tessaly 12 345 678"); }, 1},
        {"shorter text", [&] { m_pLabel->setString("T"); }, 1},
        {"text colour", [&] { m_pLabel->setTextColor(Color4B(250, 210, 40, 255)); }, 1},
        {"widget text in its box", [&] { m_pText->setString("Tessaly 7"); }, 1},
        {"widget text colour", [&] { m_pText->setTextColor(Color4B(90, 255, 90, 255)); }, 1},
        {"parent moves its child", [&] { m_pPanel->setPosition(34, 160); }, 1},
        {"parent fades", [&] { m_pPanel->setOpacity(60); }, 1},
        {"text slides inside the clip",
         [&] { m_pInBand->runAction(MoveBy::create(0.15f, Vec2(45, 3))); }, 11},
        {"clipped text changes", [&] { m_pInBand->setString("a longer marquee"); }, 1},
        {"clip moves", [&] { m_pBand->setPosition(220, 30); }, 1},
        {"nine slices resized", [&] { m_pSlices->setContentSize(Size(80, 44)); }, 1},
        {"drawn order", [&] { m_pMover->setLocalZOrder(-1); }, 1},
        {"removed", [&] { m_pMover->removeFromParent(); }, 1},
        {"added",
         [&] {
             Sprite* pNew = Sprite::createWithTexture(patternTexture("test/damage-child"));
             pNew->setPosition(140, 110);
             m_pScene->addChild(pNew);
         },
         1},
        {"partly off screen", [&] { m_pScaled->setPosition(310, 230); }, 1},
    };
    for (const Step& step : steps) {
        step.change();
        for (int i = 0; i < step.nFrames; ++i) {
            EngineTestEnv::step();
            // Compared after every frame and not just at the end of the step, as a wrong pixel in
            // the middle of a slide could be painted over by a later frame.
            EXPECT_EQ(differingPixels(), 0) << step.pszWhat << ", frame " << i;
        }
        // Each change is small: it was drawn in part, not whole.
        EXPECT_FALSE(director()->getDamageTracker()->getLastRects().empty()) << step.pszWhat;
    }
}

TEST_F(DamageTest, MostOfTheScreenChangedIsDrawnWhole)
{
    // The background was added first and has the lowest z order, so it is the front child. It
    // covers the window, so tinting it changes the whole screen.
    m_pScene->getChildren().front()->setColor(Color3B(120, 120, 120));
    EngineTestEnv::step();
    EXPECT_TRUE(director()->getDamageTracker()->getLastRects().empty());
    EXPECT_EQ(differingPixels(), 0);
}

TEST_F(DamageTest, AStillFrameAfterAChangeRedrawsNothing)
{
    const unsigned long long nDrawn = director()->getDrawnFrameCount();
    // Both calls set what is already there: the same text and the same position. Neither may lead
    // to a frame in the three steps.
    m_pLabel->setString("Tessaly 12");
    m_pMover->setPosition(m_pMover->getPosition());
    EngineTestEnv::step(3);
    EXPECT_EQ(director()->getDrawnFrameCount(), nDrawn);
}

} // namespace
} // namespace engine::testing
