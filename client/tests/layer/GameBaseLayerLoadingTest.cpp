/*
 * Checks that the loading overlay of the base layer swallows touches, exists at most once and
 * leaves nothing behind when removed. The fixture places a plain button on the screen and opens a
 * confirm dialog above it, with a counter for each. Tests tap these with the overlay shown or
 * removed and compare the counters, the listener count and the layer's children.
 */
#include <climits>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "LayerFixture.h"
#include "engine/ui/Button.h"

namespace {

// One below INT_MAX, the order at which toasts are drawn, so a toast stays visible over the
// overlay.
constexpr int kOverlayZ = INT_MAX - 1;

using TouchType = engine::ui::Widget::TouchEventType;

} // namespace

class GameBaseLayerLoadingTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        m_pScreenButton = engine::ui::Button::create("common/btn_green.png");
        ASSERT_NE(m_pScreenButton, nullptr);
        m_pScreenButton->setPosition(engine::Vec2(200, 600));
        // The comparison adds 1 for ENDED and 0 for any other phase, so a full tap counts once.
        m_pScreenButton->addTouchEventListener(
            [this](engine::Ref*, TouchType e) { m_nScreenTouches += e == TouchType::ENDED; });
        m_pLayer->addChild(m_pScreenButton);
        m_pDialog = m_pLayer->showConfirmDialog(
            "sure?",
            [this](engine::Ref*, TouchType e) { m_nConfirmTouches += e == TouchType::ENDED; },
            nullptr);
        ASSERT_NE(m_pDialog, nullptr);
        // The dialog grows from scale 0 when it opens; its buttons are tapped only after that has
        // finished.
        engine::EngineTestEnv::stepSeconds(0.3);
        m_pConfirm = m_pDialog->findChild("Btn_confirm");
    }

    engine::ui::Button* m_pScreenButton = nullptr;
    GameBaseDialogLayer* m_pDialog = nullptr;
    engine::Node* m_pConfirm = nullptr;
    int m_nScreenTouches = 0;
    int m_nConfirmTouches = 0;
};

TEST_F(GameBaseLayerLoadingTest, OverlayKeepsEveryTouchFromEveryButtonUntilRemoved)
{
    // The dialog is modal: the screen's own button is out of reach already.
    tap(m_pConfirm);
    tap(m_pScreenButton);
    EXPECT_EQ(m_nConfirmTouches, 1);
    EXPECT_EQ(m_nScreenTouches, 0);

    m_pLayer->showLoading();
    tap(m_pConfirm);
    // Still 1 from the tap before the overlay appeared, so this tap was swallowed even though the
    // button belongs to a modal dialog.
    EXPECT_EQ(m_nConfirmTouches, 1);

    m_pLayer->removeLoading();
    tap(m_pConfirm);
    EXPECT_EQ(m_nConfirmTouches, 2);
}

TEST_F(GameBaseLayerLoadingTest, OverlayBlocksTheScreenWithoutADialog)
{
    // With the dialog gone the screen's button can be reached, and the first tap proves it.
    // Without that, the blocked tap below would prove nothing.
    m_pDialog->removeFromParent();
    tap(m_pScreenButton);
    EXPECT_EQ(m_nScreenTouches, 1);
    m_pLayer->showLoading();
    tap(m_pScreenButton);
    EXPECT_EQ(m_nScreenTouches, 1);
}

TEST_F(GameBaseLayerLoadingTest, RemoveLoadingWithoutAnOverlayChangesNothing)
{
    // Both counts are taken before any overlay exists. The calls then cover a removal with nothing
    // to remove, a normal pair and a second removal in a row, after which the counts must be
    // unchanged.
    const std::size_t nListeners = listenerCount();
    const std::size_t nChildren = m_pLayer->getChildrenCount();
    m_pLayer->removeLoading();
    m_pLayer->showLoading();
    m_pLayer->removeLoading();
    m_pLayer->removeLoading();
    EXPECT_EQ(listenerCount(), nListeners);
    EXPECT_EQ(m_pLayer->getChildrenCount(), nChildren);
    tap(m_pConfirm);
    EXPECT_EQ(m_nConfirmTouches, 1);
}

TEST_F(GameBaseLayerLoadingTest, SecondShowLoadingLeavesOneOverlayAndOneListener)
{
    const std::size_t nListeners = listenerCount();
    m_pLayer->showLoading();
    m_pLayer->showLoading();
    EXPECT_EQ(childrenAtZ(kOverlayZ).size(), 1u);
    // Two calls add one listener, so the single removal below is enough to free the dialog's
    // buttons again.
    EXPECT_EQ(listenerCount(), nListeners + 1);
    m_pLayer->removeLoading();
    EXPECT_TRUE(childrenAtZ(kOverlayZ).empty());
    EXPECT_EQ(listenerCount(), nListeners);
    tap(m_pConfirm);
    EXPECT_EQ(m_nConfirmTouches, 1);
}

TEST_F(GameBaseLayerLoadingTest, SpinnerTurnsAtTheWindowCentre)
{
    m_pLayer->showLoading();
    engine::Node* pOverlay = childrenAtZ(kOverlayZ).at(0);
    ASSERT_EQ(pOverlay->getChildrenCount(), 1u);
    engine::Node* pSpinner = pOverlay->getChildren().front();
    // The centre of the 1280 x 720 window.
    EXPECT_FLOAT_EQ(pSpinner->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(pSpinner->getPositionY(), 360.0f);
    engine::EngineTestEnv::stepSeconds(0.75);
    // Half a turn in 0.75 seconds means 240 degrees a second, or a full turn in 1.5 seconds. The 2
    // degrees of slack allow for whole frames not adding up to exactly 0.75.
    EXPECT_NEAR(pSpinner->getRotation(), 180.0f, 2.0f);
}
