// Leaving the table from the desktop: Escape in the waiting room offers the dismiss-room
// question, during a round it leaves the table alone; the window's close button asks only while
// a game runs, and confirming ends the application.
#include "RoomLayerFixture.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Room/TableLeaving.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

void pressEscape()
{
    auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    pDispatcher->dispatchKey(engine::KeyCode::KEY_BACK, true);
    pDispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
}

class TableLeavingTest : public RoomLayerFixture {
protected:
    std::vector<GameBaseDialogLayer*> dialogs() const
    {
        std::vector<GameBaseDialogLayer*> vecDialogs;
        for (engine::Node* pChild : m_pRoom->getChildren())
            if (auto* pDialog = dynamic_cast<GameBaseDialogLayer*>(pChild))
                vecDialogs.push_back(pDialog);
        return vecDialogs;
    }
    std::string question() const
    {
        const auto vecOpen = dialogs();
        if (vecOpen.size() != 1) return "";
        auto* pText = dynamic_cast<engine::ui::Text*>(vecOpen.front()->findChild("Text_Msg"));
        return pText != nullptr ? pText->getString() : "?";
    }
};

TEST_F(TableLeavingTest, EscapeOffersToLeaveOnlyInTheWaitingRoom)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 2));
    // The room's own listener answers the key.
    ASSERT_TRUE(m_pRoom->getWidgets().getDismissButton()->isVisible());
    pressEscape();
    advance(0.5f);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(question().find("解散房间"), std::string::npos);
    picture("room_escape_leave.png");
    // Escape again closes the question, as its close button would.
    pressEscape();
    advance(0.5f);
    EXPECT_TRUE(dialogs().empty());

    deliver(RoomScript::broadcast(1, 3));
    deliver(RoomScript::deal());
    EXPECT_FALSE(m_pRoom->getWidgets().getDismissButton()->isVisible());
    pressEscape();
    advance(0.5f);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(TableLeavingTest, ClosingTheWindowAsksOnlyDuringAGame)
{
    deliver(RoomScript::entry());
    deliver(RoomScript::broadcast(1, 2));
    TableLeaving leaving(*m_pRoom);
    EXPECT_TRUE(leaving.onWindowClose());
    EXPECT_TRUE(dialogs().empty());

    deliver(RoomScript::broadcast(1, 3));
    deliver(RoomScript::deal());
    EXPECT_FALSE(leaving.onWindowClose());
    EXPECT_FALSE(leaving.onWindowClose()); // one question however often
    advance(0.5f);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(question(), "牌局进行中，确定要退出游戏吗？");
    picture("room_close_window_question.png");
    tap(dialogs().front()->findChild("btn_cancel"));
    advance(0.5f);
    EXPECT_TRUE(dialogs().empty());
}

} // namespace
