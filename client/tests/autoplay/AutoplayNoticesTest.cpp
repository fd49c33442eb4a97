// What the autoplayer reports it was told: each toast and each stock dialog's message once, as
// it appears, whatever else the screen holds.
#include "../layer/LayerFixture.h"

#include "Autoplay/AutoplayNotices.h"

#include "Layer/Base/TouchCallback.h"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using AutoplayNoticesTest = LayerFixture;

TEST_F(AutoplayNoticesTest, EachToastAndDialogTextIsReportedOnceAsItAppears)
{
    AutoplayNotices notices;
    EXPECT_EQ(notices.look(m_pScene), Texts());
    m_pLayer->toast("lost", GameBaseLayer::TOAST_ERROR);
    m_pLayer->toast("lost", GameBaseLayer::TOAST_ERROR);
    EXPECT_EQ(notices.look(m_pScene), Texts{"lost"});
    engine::EngineTestEnv::step(10);
    EXPECT_EQ(notices.look(m_pScene), Texts()) << "a toast on screen is told once";

    m_pLayer->showAlarmDialog("the room is gone", TouchCallback());
    EXPECT_EQ(notices.look(m_pScene), Texts{"the room is gone"});
    // The first toast leaves after two seconds; the same text queued behind it is a new toast.
    engine::EngineTestEnv::step(250);
    EXPECT_EQ(notices.look(m_pScene), Texts{"lost"});
    engine::EngineTestEnv::step(250);
    EXPECT_EQ(notices.look(m_pScene), Texts()) << "the dialog is still the one told";
}

} // namespace
