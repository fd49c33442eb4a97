// Draws the base layer's pieces over a screen background and leaves the pictures in the
// build folder (build/client/tests/layer/*.png) for a person to look at.
#include <string>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "LayerFixture.h"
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

class GameBaseLayerPictureTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        engine::Sprite* pBackground = engine::Sprite::create("hall/bg.png");
        ASSERT_NE(pBackground, nullptr);
        pBackground->setPosition(640, 360);
        m_pLayer->addChild(pBackground, -1);
    }

    // The frame as the player sees it, also saved as name.
    engine::Image* drawAndSave(const std::string& name)
    {
        m_pRenderer = engine::Renderer::createOffscreen(1280, 720);
        if (!m_pRenderer) return nullptr;
        m_pRenderer->drawScene(m_pScene);
        engine::Image* pImage = m_pRenderer->readPixels();
        if (pImage != nullptr) {
            EXPECT_TRUE(pImage->saveToFile(std::string(LAYER_TEST_ARTEFACT_DIR) + "/" + name));
        }
        return pImage;
    }

    std::unique_ptr<engine::Renderer> m_pRenderer;
};

TEST_F(GameBaseLayerPictureTest, ConfirmDialogUnderAToast)
{
    m_pLayer->showConfirmDialog("确定要解散房间吗？", nullptr, nullptr);
    m_pLayer->toast("网络连接已断开，正在重新连接", GameBaseLayer::TOAST_ERROR);
    engine::EngineTestEnv::stepSeconds(0.6);
    engine::Image* pImage = drawAndSave("ConfirmDialogWithToast.png");
    ASSERT_NE(pImage, nullptr);

    // The toast strip, undimmed, across the top; the dialog's cream panel in the middle.
    const Rgb strip = pixelAt(*pImage, 20, 700);
    EXPECT_LT(strip.r, 90);
    EXPECT_LT(strip.b, 60);
    const Rgb panel = pixelAt(*pImage, 640, 250);
    EXPECT_GT(panel.r, 200);
    EXPECT_GT(panel.g, 190);
}

TEST_F(GameBaseLayerPictureTest, AlertDialogAndLoadingOverlay)
{
    m_pLayer->showAlarmDialog("房卡不足，请先购买房卡", nullptr);
    engine::EngineTestEnv::stepSeconds(0.3);
    ASSERT_NE(drawAndSave("AlarmDialog.png"), nullptr);
    m_pLayer->showLoading();
    m_pLayer->toast("正在创建房间", GameBaseLayer::TOAST_INFO);
    engine::EngineTestEnv::stepSeconds(0.6);
    ASSERT_NE(drawAndSave("LoadingOverDialog.png"), nullptr);
}
