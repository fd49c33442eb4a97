// The settings dialog's row "出牌提示": on when nothing is stored, and a tap on its box stores
// the choice, which the next dialog shows.
#include "Layer/Hall/DiscardHintSetting.h"
#include "Layer/Hall/GameSettingLayer.h"
#include "LayerFixture.h"
#include "PopupTestSupport.h"

#include "engine/storage/UserDefault.h"
#include "engine/ui/CheckBox.h"

namespace {

class DiscardHintSettingTest : public LayerFixture {
protected:
    engine::ui::CheckBox* openBox()
    {
        GameSettingLayer* pDialog = GameSettingLayer::create();
        EXPECT_NE(pDialog, nullptr);
        if (pDialog == nullptr) return nullptr;
        pDialog->showDialog(m_pLayer);
        engine::EngineTestEnv::stepSeconds(0.3);
        return widgetOf<engine::ui::CheckBox>(pDialog, "ckb_discard_hint");
    }
};

TEST_F(DiscardHintSettingTest, OnByDefaultAndEachTapIsStoredAndShownNextTime)
{
    engine::UserDefault::getInstance()->deleteValueForKey("discard_hint");
    EXPECT_TRUE(DiscardHintSetting::isOn());
    engine::ui::CheckBox* pBox = openBox();
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->isSelected());
    tap(pBox);
    EXPECT_FALSE(DiscardHintSetting::isOn());
    pBox->getParent()->getParent()->removeFromParent();
    pBox = openBox();
    ASSERT_NE(pBox, nullptr);
    EXPECT_FALSE(pBox->isSelected());
    tap(pBox);
    EXPECT_TRUE(DiscardHintSetting::isOn());
}

} // namespace
