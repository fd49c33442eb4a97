// Draws a confirmation dialog over a screen with a toast and leaves the picture in the build
// folder (client/tests/layer/ConfirmDialogWithToast.png) for a person to look at.
#include <string>

#include "LayerFixture.h"
#include "Layer/GameBaseDialogLayer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace {

struct Rgb {
    int r, g, b;
};

// getPixel packs R, G, B, A from the high byte down.
Rgb pixelAt(const engine::Image& image, int nX, int nYUp)
{
    const unsigned int nPixel = image.getPixel(nX, image.getHeight() - 1 - nYUp);
    return Rgb{int(nPixel >> 24) & 0xFF, int(nPixel >> 16) & 0xFF, int(nPixel >> 8) & 0xFF};
}

} // namespace

using GameBaseLayerPictureTest = LayerFixture;

TEST_F(GameBaseLayerPictureTest, ConfirmDialogUnderAToast)
{
    engine::Sprite* pBackground = engine::Sprite::create("hall/bg.png");
    ASSERT_NE(pBackground, nullptr);
    pBackground->setPosition(640, 360);
    m_pLayer->addChild(pBackground, -1);
    m_pLayer->showConfirmDialog("确定要解散房间吗？", nullptr, nullptr);
    m_pLayer->toast("网络连接已断开，正在重新连接", GameBaseLayer::TOAST_ERROR);
    engine::EngineTestEnv::stepSeconds(0.6);

    std::unique_ptr<engine::Renderer> pRenderer = engine::Renderer::createOffscreen(1280, 720);
    ASSERT_TRUE(pRenderer);
    pRenderer->drawScene(m_pScene);
    engine::Image* pImage = pRenderer->readPixels();
    ASSERT_NE(pImage, nullptr);
    EXPECT_TRUE(pImage->saveToFile(std::string(LAYER_TEST_ARTEFACT_DIR) + "/ConfirmDialogWithToast.png"));

    // The toast strip, undimmed, across the top; the dialog's cream panel in the middle.
    const Rgb strip = pixelAt(*pImage, 20, 700);
    EXPECT_LT(strip.r, 90);
    EXPECT_LT(strip.b, 60);
    const Rgb panel = pixelAt(*pImage, 640, 250);
    EXPECT_GT(panel.r, 200);
    EXPECT_GT(panel.g, 190);
}
