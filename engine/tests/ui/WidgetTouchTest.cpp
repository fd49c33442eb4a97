// Widget touch phases and the events of buttons, check boxes, sliders, text fields and
// lists, driven through the dispatcher's one touch entry point.
#include <gtest/gtest.h>

#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"

namespace engine::testing {
namespace {

using TouchType = ui::Widget::TouchEventType;

// Drives ui widgets in a running scene by sending touches, text, keys and wheel turns through the
// Director's event dispatcher, then checks the events and state that come back. SetUp makes the
// scene current first, since the dispatcher is reached through the Director. Tests put widgets
// into that scene with place() and act on them with touch() and tap(), whose points use the same
// coordinates. ListViewTest builds on this fixture and adds a filled list that records its events.
class WidgetTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pScene = Scene::create();
        Director::getInstance()->runWithScene(m_pScene);
    }

    // With the anchor at (0, 0) the position is the lower left corner, so a widget placed at 100,
    // 100 with size 80 x 40 covers x 100 to 180 and y 100 to 140. A widget placed later is added
    // later, and so lies in front where two overlap.
    template <typename T>
    T* place(T* widget, float x, float y, float w, float h)
    {
        widget->setAnchorPoint(Vec2(0, 0));
        widget->setPosition(x, y);
        widget->setContentSize(Size(w, h));
        m_pScene->addChild(widget);
        return widget;
    }

    static void touch(TouchPhase phase, float x, float y)
    {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, Vec2(x, y), 0);
    }

    static void tap(float x, float y)
    {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }

    // GoogleTest builds a new fixture for each test, so the environment exists before SetUp
    // creates the scene, and no test sees another's widgets.
    EngineTestEnv m_env;
    Scene* m_pScene = nullptr;
};

TEST_F(WidgetTouchTest, ButtonEndsOnlyWhenReleasedInside)
{
    // The button covers 100 to 180 by 100 to 140: (120, 120), (130, 120) and (110, 110) are inside
    // it, (300, 300) is outside.
    struct Case {
        const char* pszName;
        Vec2 move, release;
        TouchType eLast;
        bool bClicked;
    } cases[] = {
        {"released inside", Vec2(120, 120), Vec2(130, 120), TouchType::ENDED, true},
        {"released outside", Vec2(300, 300), Vec2(300, 300), TouchType::CANCELED, false},
        {"dragged out and back in", Vec2(300, 300), Vec2(110, 110), TouchType::ENDED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto* button = place(ui::Button::create(), 100, 100, 80, 40);
        std::vector<TouchType> phases;
        bool bClicked = false;
        button->addTouchEventListener([&](Ref*, TouchType type) { phases.push_back(type); });
        button->addClickEventListener([&](Ref*) { bClicked = true; });
        touch(TouchPhase::Began, 110, 110);
        EXPECT_TRUE(button->isHighlighted());
        touch(TouchPhase::Moved, c.move.x, c.move.y);
        touch(TouchPhase::Ended, c.release.x, c.release.y);
        // The last phase depends on the place of release alone: the third case leaves the button
        // during the move and still ends as a click.
        EXPECT_EQ(phases, (std::vector<TouchType>{TouchType::BEGAN, TouchType::MOVED, c.eLast}));
        EXPECT_EQ(bClicked, c.bClicked);
        EXPECT_FALSE(button->isHighlighted());
        // Each case places its button on the same spot, so the old one has to go. Its listeners
        // also hold references to this iteration's locals.
        button->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, DisabledHiddenOrUntouchableButtonsIgnoreTouches)
{
    auto* disabled = place(ui::Button::create(), 0, 0, 50, 50);
    disabled->setEnabled(false);
    auto* hidden = place(ui::Button::create(), 60, 0, 50, 50);
    hidden->setVisible(false);
    auto* untouchable = place(ui::Button::create(), 120, 0, 50, 50);
    untouchable->setTouchEnabled(false);
    // One counter serves all three buttons, which cover x 0 to 50, 60 to 110 and 120 to 170. The
    // taps at x 25, 85 and 145 hit their centres.
    int nEvents = 0;
    for (ui::Button* b : {disabled, hidden, untouchable})
        b->addTouchEventListener([&](Ref*, TouchType) { ++nEvents; });
    tap(25, 25);
    tap(85, 25);
    tap(145, 25);
    EXPECT_EQ(nEvents, 0);
}

TEST_F(WidgetTouchTest, FrontWidgetSwallowsTheTouch)
{
    auto* back = place(ui::Button::create(), 0, 0, 100, 100);
    auto* front = place(ui::Button::create(), 50, 50, 100, 100);
    int nBack = 0, nFront = 0;
    back->addClickEventListener([&](Ref*) { ++nBack; });
    front->addClickEventListener([&](Ref*) { ++nFront; });
    // (75, 75) lies in the shared square from 50 to 100, so both buttons are candidates and only
    // the swallowing decides.
    tap(75, 75);
    EXPECT_EQ(nFront, 1);
    EXPECT_EQ(nBack, 0);
    front->setSwallowTouches(false);
    tap(75, 75);
    // The counts run on from the first tap: the front button gets its second click and the back
    // one its first.
    EXPECT_EQ(nFront, 2);
    EXPECT_EQ(nBack, 1);
}

TEST_F(WidgetTouchTest, HandlerMayRemoveItsOwnButton)
{
    auto* button = place(ui::Button::create(), 0, 0, 100, 100);
    // The button leaves the scene while its own ENDED event is still being delivered, so the
    // dispatch has to survive losing its target midway.
    button->addTouchEventListener([](Ref* sender, TouchType type) {
        if (type == TouchType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    tap(50, 50);
    EXPECT_EQ(m_pScene->getChildrenCount(), 0u);
}

TEST_F(WidgetTouchTest, CheckBoxTogglesAndReports)
{
    auto* box = place(ui::CheckBox::create(), 0, 0, 40, 40);
    std::vector<ui::CheckBox::EventType> events;
    box->addEventListener([&](Ref*, ui::CheckBox::EventType type) { events.push_back(type); });
    tap(20, 20);
    EXPECT_TRUE(box->isSelected());
    tap(20, 20);
    EXPECT_FALSE(box->isSelected());
    touch(TouchPhase::Began, 20, 20);
    touch(TouchPhase::Ended, 200, 200); // released outside: no change
    box->setSelected(true);             // no event either
    // The box is unselected before setSelected(true), so that call really changes the state. An
    // event from it, or from the release outside, would show up here as a third entry.
    EXPECT_EQ(events,
              (std::vector<ui::CheckBox::EventType>{ui::CheckBox::EventType::SELECTED,
                                                    ui::CheckBox::EventType::UNSELECTED}));
}

TEST_F(WidgetTouchTest, SliderFollowsTheDrag)
{
    auto* slider = place(ui::Slider::create(), 100, 100, 200, 20);
    std::vector<int> reported;
    slider->addEventListener([&](Ref* sender, ui::Slider::EventType type) {
        if (type == ui::Slider::EventType::ON_PERCENTAGE_CHANGED)
            reported.push_back(static_cast<ui::Slider*>(sender)->getPercent());
    });
    touch(TouchPhase::Began, 150, 110);
    touch(TouchPhase::Moved, 250, 110);
    touch(TouchPhase::Moved, 400, 110); // past the end: clamped
    touch(TouchPhase::Moved, 90, 110);  // before the start
    touch(TouchPhase::Ended, 90, 110);
    // The track runs from x 100 to 300, so the percentage is (x - 100) / 2: 150 gives 25, 250
    // gives 75, 400 would give 150 and stops at 100, 90 would give -5 and stops at 0. The press
    // itself reports, while the release at an unchanged place adds nothing.
    EXPECT_EQ(reported, (std::vector<int>{25, 75, 100, 0}));
    slider->setPercent(250);
    EXPECT_EQ(slider->getPercent(), 100);
}

TEST_F(WidgetTouchTest, TextFieldTakesTypedTextUpToItsLength)
{
    auto* field = place(ui::TextField::create("name", "Arial", 20), 0, 0, 200, 40);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTextInput("ignored"); // not attached yet
    tap(50, 20);
    EXPECT_TRUE(field->isAttached());
    // The caret blinks while the field takes text.
    for (bool bShown : {true, false, true}) {
        // The caret starts shown on attaching and flips after each blink period.
        EXPECT_EQ(field->isCaretShown(), bShown);
        EngineTestEnv::stepSeconds(ui::TextField::CARET_BLINK_SECONDS);
    }
    dispatcher->dispatchTextInput("中文");
    dispatcher->dispatchTextInput("abc");
    // The limit counts characters, not bytes: the two Chinese ones take six bytes in UTF-8 yet
    // leave room for two more, so the c is dropped.
    EXPECT_EQ(field->getString(), "中文ab");
    dispatcher->dispatchKey(KeyCode::KEY_BACKSPACE, true);
    EXPECT_EQ(field->getString(), "中文a");
    dispatcher->dispatchKey(KeyCode::KEY_ENTER, true);
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(field->isCaretShown());
    // A caret merely in its hidden half would return after one more period, so this step shows
    // that the blinking has ended.
    EngineTestEnv::stepSeconds(ui::TextField::CARET_BLINK_SECONDS);
    EXPECT_FALSE(field->isCaretShown());
    dispatcher->dispatchTextInput("z");
    EXPECT_EQ(field->getString(), "中文a");
    // A touch elsewhere ends editing too, and still reaches what it touched.
    auto* button = place(ui::Button::create(), 300, 0, 50, 50);
    int nClicks = 0;
    button->addClickEventListener([&](Ref*) { ++nClicks; });
    tap(50, 20);
    EXPECT_TRUE(field->isAttached());
    tap(320, 20);
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(nClicks, 1);
}

class ListViewTest : public WidgetTouchTest {
protected:
    // A 200x100 list at (100,100) holding five 200x40 items (touch-enabled panels).
    void SetUp() override
    {
        // The base SetUp must run first, because place() adds the list to the scene made there.
        WidgetTouchTest::SetUp();
        m_pList = place(ui::ListView::create(), 100, 100, 200, 100);
        for (int i = 0; i < 5; ++i) {
            auto* item = ui::Layout::create();
            item->setContentSize(Size(200, 40));
            item->setTouchEnabled(true);
            m_pList->pushBackCustomItem(item);
        }
        m_pList->addEventListener([this](Ref*, ui::ListView::EventType type) {
            // The index is read inside the callback, so each entry keeps the selection as it was
            // at that event.
            m_vecEvents.emplace_back(type, m_pList->getCurSelectedIndex());
        });
    }

    using Event = std::pair<ui::ListView::EventType, int>;
    ui::ListView* m_pList = nullptr;
    std::vector<Event> m_vecEvents;
};

TEST_F(ListViewTest, ItemsStackFromTheTop)
{
    // Five items of height 40 make 200, twice the height of the view.
    EXPECT_EQ(m_pList->getInnerContainerSize(), Size(200, 200));
    // The first item's top touches the view's top.
    Vec2 top = m_pList->getItem(0)->convertToWorldSpace(Vec2(0, 40));
    EXPECT_EQ(top, Vec2(100, 200));
}

TEST_F(ListViewTest, TapReportsTheItemIndex)
{
    tap(150, 150); // world y 150 is 50 below the top: the second item (index 1)
    using T = ui::ListView::EventType;
    EXPECT_EQ(m_vecEvents,
              (std::vector<Event>{{T::ON_SELECTED_ITEM_START, 1}, {T::ON_SELECTED_ITEM_END, 1}}));
}

TEST_F(ListViewTest, DragScrollsInsteadOfSelecting)
{
    int nItemEnded = 0;
    m_pList->getItem(1)->addTouchEventListener(
        [&](Ref*, TouchType type) { nItemEnded += type == TouchType::ENDED; });
    touch(TouchPhase::Began, 150, 150);
    touch(TouchPhase::Moved, 150, 180);
    touch(TouchPhase::Moved, 150, 210);
    touch(TouchPhase::Ended, 150, 210);
    EXPECT_EQ(nItemEnded, 0);
    // The start event goes out at the press, before a drag can be told from a tap. Scrolling then
    // withholds the end event.
    ASSERT_EQ(m_vecEvents.size(), 1u);
    EXPECT_EQ(m_vecEvents[0].first, ui::ListView::EventType::ON_SELECTED_ITEM_START);
    // Moved up by the drag past the threshold.
    EXPECT_GT(m_pList->getInnerContainerPosition().y, -100.0f);
    // Items scrolled out of the view cannot be touched through the clipping.
    m_vecEvents.clear();
    // This point is 5 below the view's lower edge at y 100. A full 60 of scrolling would put the
    // last item at y 60 to 100, so an item lies under it, but clipped.
    tap(150, 95);
    EXPECT_TRUE(m_vecEvents.empty());
}

TEST_F(ListViewTest, ScrollingStopsAtTheEndsWithoutBounce)
{
    touch(TouchPhase::Began, 150, 150);
    touch(TouchPhase::Moved, 150, 400);
    touch(TouchPhase::Ended, 150, 400);
    // The inner y runs from -100 (top) to 0 (bottom). A drag of 250 would carry it to 150, so it
    // stops at 0.
    EXPECT_EQ(m_pList->getInnerContainerPosition().y, 0.0f);
    m_pList->setBounceEnabled(true);
    // Back to -100, so that the next drag, 50 downwards, pulls against the top end.
    m_pList->jumpToTop();
    touch(TouchPhase::Began, 150, 150);
    touch(TouchPhase::Moved, 150, 140);
    touch(TouchPhase::Moved, 150, 100);
    touch(TouchPhase::Ended, 150, 100);
    EXPECT_LT(m_pList->getInnerContainerPosition().y, -100.0f); // pulled past the top
    EngineTestEnv::stepSeconds(0.5);
    EXPECT_EQ(m_pList->getInnerContainerPosition().y, -100.0f); // and sprung back
}

TEST_F(ListViewTest, WheelScrollsTheViewUnderThePointerUpToItsEnds)
{
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // The steps share one list and each starts where the last one stopped, so their order matters.
    // The first two expect one notch to stay within the 100 of travel and two notches to use it
    // up.
    struct Step {
        Vec2 at;
        float fTurn;
        float fInnerY; // -100 shows the top, 0 the bottom
    } steps[] = {
        {Vec2(150, 150), -1.0f, -100.0f + ui::ScrollView::WHEEL_STEP}, // down a notch
        {Vec2(150, 150), -1.0f, 0.0f},                                 // stops at the bottom
        {Vec2(150, 50), 3.0f, 0.0f},                                   // not over the list
        {Vec2(150, 150), 3.0f, -100.0f},                               // back up, to the top
    };
    for (const Step& step : steps) {
        dispatcher->dispatchMouseScroll(step.at, step.fTurn);
        EXPECT_EQ(m_pList->getInnerContainerPosition().y, step.fInnerY);
    }
}

TEST_F(ListViewTest, RemovingItemsKeepsIndexesTight)
{
    m_pList->removeItem(0);
    m_pList->getItem(0)->removeFromParent(); // behind the list's back: no dangling entry
    EXPECT_EQ(m_pList->getItems().size(), 4u);
    m_pList->removeAllItems();
    EXPECT_TRUE(m_pList->getItems().empty());
    // In an emptied list index 0 is already past the end, and asking for it gives null.
    EXPECT_EQ(m_pList->getItem(0), nullptr);
}

} // namespace
} // namespace engine::testing
