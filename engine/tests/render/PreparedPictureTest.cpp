// Pictures are prepared once: a scaled picture is stretched when its size or picture changes,
// not at every draw, and text is painted in its colour once instead of tinted at every draw.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "PixelTestSupport.h"
#include "engine/render/DrawListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

class CopyLog : public DrawListener {
public:
    void onDraw(const DrawCall& call) override
    {
        if (call.eKind == DrawCall::Kind::Copy) m_vecCopies.push_back(call);
    }
    std::vector<DrawCall> m_vecCopies;
};

class PreparedPictureTest : public ::testing::Test {
public:
    // The one copy a frame of the scene makes.
    DrawCall drawOnce()
    {
        CopyLog log;
        m_target.renderer()->setDrawListener(&log);
        m_target.draw(m_pScene);
        m_target.renderer()->setDrawListener(nullptr);
        EXPECT_EQ(log.m_vecCopies.size(), 1u);
        return log.m_vecCopies.empty() ? DrawCall() : log.m_vecCopies.front();
    }

    EngineTestEnv m_env;
    PixelTarget m_target{120, 80};
    Scene* m_pScene = Scene::create();
};

TEST_F(PreparedPictureTest, AScaledPictureIsStretchedOnceForEachSize)
{
    Sprite* pSprite = Sprite::createWithTexture(
        TextureCache::getInstance()->addImage(makeImage(10, 6,
                                                        [](int x, int y) {
                                                            return Rgba{x * 25, y * 40, 90, 255};
                                                        }),
                                              "test/prepared-scaled"));
    pSprite->setPosition(60, 40);
    pSprite->setScale(3.0f, 2.0f);
    m_pScene->addChild(pSprite);
    const DrawCall first = drawOnce();
    // Copied at its own size from a picture made for that size.
    EXPECT_EQ(first.source.w, 30);
    EXPECT_EQ(first.source.h, 12);
    EXPECT_EQ(first.eBlend, SDL_BLENDMODE_NONE);
    EXPECT_EQ(drawOnce().pTexture, first.pTexture);
    pSprite->setScale(4.0f, 2.0f);
    const DrawCall wider = drawOnce();
    EXPECT_NE(wider.pTexture, first.pTexture);
    EXPECT_EQ(wider.source.w, 40);
    pSprite->setScale(3.0f, 2.0f);
    EXPECT_EQ(drawOnce().pTexture, first.pTexture) << "the first size is still kept";
}

TEST_F(PreparedPictureTest, ColouredTextIsPaintedOnceAndCopiedUntinted)
{
    Label* pLabel = Label::createWithSystemFont("Tessaly", "", 16);
    pLabel->setPosition(60, 40);
    m_pScene->addChild(pLabel);
    const DrawCall white = drawOnce();
    pLabel->setTextColor(Color4B(250, 200, 40, 255));
    const DrawCall painted = drawOnce();
    EXPECT_NE(painted.pTexture, white.pTexture);
    EXPECT_EQ(painted.color, Color4B(255, 255, 255, 255)) << "no tint at the draw";
    EXPECT_EQ(drawOnce().pTexture, painted.pTexture);
    // The pixels are the tinted ones: the brightest is the text colour itself.
    int nBest = -1;
    Rgba best{};
    for (int y = 30; y < 50; ++y)
        for (int x = 20; x < 100; ++x) {
            const Rgba c = m_target.at(x, y);
            if (c.r + c.g + c.b > nBest) nBest = c.r + c.g + c.b, best = c;
        }
    EXPECT_TRUE(near(best, Rgba{250, 200, 40, 255}, 3)) << best.r << " " << best.g << " " << best.b;
}

} // namespace
} // namespace engine::testing
