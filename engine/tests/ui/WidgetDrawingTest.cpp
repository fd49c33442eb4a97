// What widgets show: pressed looks, check marks, slider and loading-bar fill, panel
// backgrounds and clipping.
#include <gtest/gtest.h>

#include "../render/PixelTestSupport.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// The fixture writes three 20 x 20 one-colour pictures to the environment's writable directory and
// makes that directory a search path, so widgets can name them by bare file name. The colour read
// at a single pixel then tells which picture was drawn there.
class WidgetDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::getInstance()->addSearchPath(m_env.writableDir(), true);
        save("red.png", kRed);
        save("green.png", kGreen);
        save("blue.png", kBlue);
        m_pScene = Scene::create();
    }

    void save(const char* name, const Rgba& color)
    {
        makeImage(20, 20, [&](int, int) { return color; })->saveToFile(m_env.writableDir() + name);
    }

    // Anchoring at the lower-left corner makes (x, y) the start of the drawn area: a 20 x 20
    // picture placed at (10, 10) covers 10 to 30, so (20, 20) is its middle.
    template <typename T>
    T* place(T* widget, float x, float y)
    {
        widget->setAnchorPoint(Vec2(0, 0));
        widget->setPosition(x, y);
        m_pScene->addChild(widget);
        return widget;
    }

    EngineTestEnv m_env;
    Scene* m_pScene = nullptr;
    PixelTarget m_target;
};

// The states pile up on one button: it is still highlighted when it is disabled, so the last check
// also shows that the disabled picture wins over the pressed one.
TEST_F(WidgetDrawingTest, ButtonShowsPressedAndDisabledPictures)
{
    auto* button = place(ui::Button::create("red.png", "green.png", "blue.png"), 10, 10);
    EXPECT_EQ(button->getContentSize(), Size(20, 20));
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(20, 20), kRed));
    button->setHighlighted(true);
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(20, 20), kGreen));
    button->setEnabled(false);
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(20, 20), kBlue));
}

// The range leaves the exact darkening open: red has to fall below 230 yet stay above 150.
TEST_F(WidgetDrawingTest, ButtonWithoutPressedPictureDarkens)
{
    auto* button = place(ui::Button::create("red.png"), 10, 10);
    button->setHighlighted(true);
    m_target.draw(m_pScene);
    Rgba pressed = m_target.at(20, 20);
    EXPECT_LT(pressed.r, 230);
    EXPECT_GT(pressed.r, 150);
}

TEST_F(WidgetDrawingTest, CheckMarkShowsOnlyWhenSelected)
{
    auto* box = place(ui::CheckBox::create("red.png", "green.png"), 10, 10);
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(20, 20), kRed));
    box->setSelected(true);
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(20, 20), kGreen));
}

// Scaled by 5, the 20-unit picture spans x 100 to 200. At 25 percent the fill is 100 to 125, so
// 110 is lit and 140 is not; from the right it is 175 to 200.
TEST_F(WidgetDrawingTest, LoadingBarIsCutAtItsPercent)
{
    auto* bar = place(ui::LoadingBar::create("green.png", 25), 100, 100);
    bar->setScale(5, 1); // 100 units wide
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(110, 110), kGreen));
    EXPECT_TRUE(near(m_target.at(140, 110), kBlack));
    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(110, 110), kBlack));
    EXPECT_TRUE(near(m_target.at(190, 110), kGreen));
}

// The panel covers 50 to 110 and the child starts at 50 + 30 = 80 and would reach 180. So 60 shows
// the panel alone, 100 the child over it, and 120 the part of the child cut away.
TEST_F(WidgetDrawingTest, PanelBackgroundAndClipping)
{
    auto* panel = place(ui::Layout::create(), 50, 50);
    panel->setContentSize(Size(60, 60));
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(0, 0, 255));
    panel->setClippingEnabled(true);
    auto* child = ui::Layout::create();
    child->setContentSize(Size(100, 100));
    child->setPosition(30, 30);
    child->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    child->setBackGroundColor(Color3B(0, 255, 0));
    panel->addChild(child);
    m_target.draw(m_pScene);
    EXPECT_TRUE(near(m_target.at(60, 60), kBlue));
    EXPECT_TRUE(near(m_target.at(100, 100), kGreen));
    EXPECT_TRUE(near(m_target.at(120, 120), kBlack));
}

TEST_F(WidgetDrawingTest, ScrollViewChildrenLiveInTheInnerContainer)
{
    auto* view = place(ui::ScrollView::create(), 0, 0);
    view->setContentSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 300));
    auto* text = ui::Text::create("row", "Arial", 20);
    text->setName("row");
    view->addChild(text);
    EXPECT_EQ(text->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getChildByName("row"), text);
    view->addChild(ui::Text::create("named", "Arial", 20), 1, "named");
    view->addChild(ui::Text::create("tagged", "Arial", 20), 1, 42);
    EXPECT_NE(view->getInnerContainer()->getChildByName("named"), nullptr);
    EXPECT_NE(view->getInnerContainer()->getChildByTag(42), nullptr);
    // The view is 100 tall and the container 300, so their tops meet when the container sits at
    // 100 - 300 = -200.
    EXPECT_EQ(view->getInnerContainerPosition().y, -200.0f); // showing the top
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    // The one child left is the inner container itself, which clearing the view must not remove.
    EXPECT_EQ(view->getChildrenCount(), 1u);
}

} // namespace
} // namespace engine::testing
