/*
 * Checks how one screen gives way to another: by a swap inside the running scene, by push and pop,
 * and by replacing the scene. The tests start from the fixture's m_pLayer in m_pScene and build
 * the next screen through GameLayerCreator. After a push, pop or replace, one step() runs before
 * the Director's running scene is read.
 */
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameLayerCreator.h"
#include "LayerFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

// Makes createLayer() take its failure path, which yields nullptr.
class RefusingLayer : public GameBaseLayer {
public:
    bool init() override { return false; }
};

} // namespace

using GameScreenSwitchTest = LayerFixture;

TEST_F(GameScreenSwitchTest, CreatorReturnsNullWhenTheCreationStepFails)
{
    EXPECT_EQ(GameLayerCreator<RefusingLayer>::createLayer(), nullptr);
    // A failed creation can be passed straight in: the swap answers false and the old layer keeps
    // its place.
    EXPECT_FALSE(GameScreenSwitch::swapInRunningScene(
        m_pLayer, GameLayerCreator<RefusingLayer>::createLayer()));
    EXPECT_EQ(m_pLayer->getParent(), m_pScene);
}

TEST_F(GameScreenSwitchTest, ButtonOfTheOldScreenSwitchesToANewLayerInTheSameScene)
{
    GameBaseLayer* pNext = nullptr;
    engine::ui::Button* pButton = engine::ui::Button::create("common/btn_green.png");
    pButton->setPosition(engine::Vec2(640, 100));
    pButton->addTouchEventListener([&](engine::Ref*, TouchType eType) {
        // The listener hears the other touch phases too; without this filter one tap could switch
        // more than once.
        if (eType != TouchType::ENDED) return;
        pNext = GameLayerCreator<GameBaseLayer>::createLayer();
        EXPECT_TRUE(GameScreenSwitch::swapInRunningScene(m_pLayer, pNext));
    });
    m_pLayer->addChild(pButton);
    GameBaseDialogLayer* pWaiting = m_pLayer->showConfirmDialog("shown", nullptr, nullptr);
    pWaiting->removeFromParent();
    // The handler runs inside the old layer's own button, which outlives the switch.
    tap(pButton);

    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pNext->getParent(), m_pScene);
    EXPECT_TRUE(pNext->isRunning());
    // One child means the new layer took the old one's place instead of being added beside it.
    EXPECT_EQ(m_pScene->getChildrenCount(), 1u);
    engine::EngineTestEnv::step();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), m_pScene);
    EXPECT_EQ(m_pScene->getChildren().front(), pNext);
}

TEST_F(GameScreenSwitchTest, PushedScreenReturnsOnPopAndReplacementEndsTheOldScene)
{
    EXPECT_FALSE(GameScreenSwitch::pushScene(nullptr));
    EXPECT_FALSE(GameScreenSwitch::replaceScene(nullptr));
    engine::Director* pDirector = engine::Director::getInstance();

    GameBaseLayer* pShop = GameLayerCreator<GameBaseLayer>::createLayer();
    ASSERT_TRUE(GameScreenSwitch::pushScene(pShop));
    engine::EngineTestEnv::step();
    EXPECT_EQ(pShop->getScene(), pDirector->getRunningScene());
    // A push stops the old layer but keeps it alive, as the same object must run again after the
    // pop.
    EXPECT_FALSE(m_pLayer->isRunning());
    GameScreenSwitch::popScene();
    engine::EngineTestEnv::step();
    EXPECT_EQ(pDirector->getRunningScene(), m_pScene);
    EXPECT_TRUE(m_pLayer->isRunning());

    GameBaseLayer* pHall = GameLayerCreator<GameBaseLayer>::createLayer();
    ASSERT_TRUE(GameScreenSwitch::replaceScene(pHall));
    engine::EngineTestEnv::step();
    EXPECT_EQ(pHall->getScene(), pDirector->getRunningScene());
    // Replacing reuses the old scene's slot; a push would have left 2.
    EXPECT_EQ(pDirector->getSceneStackSize(), 1u);
}
