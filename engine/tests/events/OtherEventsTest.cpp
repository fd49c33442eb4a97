/*
 * Exercises the dispatcher with key, custom and text-input events. The fixture starts a scene
 * first, and the tests hang nodes under it, because listeners tied to a node depend on that node
 * being on screen. Handlers record what reaches them in a log or a local variable, and each test
 * compares that record with what should have got through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

class OtherEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pScene = Scene::create();
        Director::getInstance()->runWithScene(m_pScene);
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    EngineTestEnv m_env;
    Scene* m_pScene = nullptr;
    std::vector<std::string> m_vecLog;
};

TEST_F(OtherEventsTest, BackKeyStopsAtTheFirstListenerThatHandlesIt)
{
    auto addKeyListener = [this](const std::string& strName, bool bStop, Node* pNode) {
        EventListenerKeyboard* pListener = EventListenerKeyboard::create();
        // Only the release handler is set, so a key press leaves no trace in the log.
        pListener->onKeyReleased = [this, strName, bStop](KeyCode eKey, Event* pEvent) {
            if (eKey == KeyCode::KEY_BACK) {
                m_vecLog.push_back(strName);
                if (bStop) {
                    pEvent->stopPropagation();
                }
            }
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(pListener, pNode);
    };
    Node* pHall = Node::create();
    Node* pDialog = Node::create();
    m_pScene->addChild(pHall, 0);
    // The higher z order puts the dialog in front of the hall, so it is asked first although its
    // listener is added last.
    m_pScene->addChild(pDialog, 1);
    addKeyListener("hall", false, pHall);
    addKeyListener("dialog", true, pDialog);
    dispatcher()->dispatchKey(KeyCode::KEY_BACK, false);
    pDialog->removeFromParent();
    dispatcher()->dispatchKey(KeyCode::KEY_BACK, false);
    dispatcher()->dispatchKey(KeyCode::KEY_BACK, true); // pressed: no handler set
    // The first release stops at the dialog, the second reaches the hall because the dialog is
    // gone, and the press adds nothing.
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"dialog", "hall"}));
}

TEST_F(OtherEventsTest, CustomEventsReachListenersOfTheirNameWithTheData)
{
    int nData = 42;
    int nSeen = 0;
    // The data travels as an untyped pointer, so the sender and the listener must agree on the
    // type behind it.
    EventListenerCustom* pListener = dispatcher()->addCustomEventListener(
        "REFRESH_ROOM_TICKET_EVENT_ID",
        [&](EventCustom* pEvent) { nSeen = *static_cast<int*>(pEvent->getUserData()); });
    ASSERT_NE(pListener, nullptr);
    // If names were not matched, this listener could overwrite the 42 with -1.
    dispatcher()->addCustomEventListener("OTHER", [&](EventCustom*) { nSeen = -1; });
    dispatcher()->dispatchCustomEvent("REFRESH_ROOM_TICKET_EVENT_ID", &nData);
    EXPECT_EQ(nSeen, 42);
    dispatcher()->removeCustomEventListeners("REFRESH_ROOM_TICKET_EVENT_ID");
    // Cleared so that the 42 from the first dispatch cannot be taken for a second delivery.
    nSeen = 0;
    dispatcher()->dispatchCustomEvent("REFRESH_ROOM_TICKET_EVENT_ID", &nData);
    EXPECT_EQ(nSeen, 0);
}

TEST_F(OtherEventsTest, TextGoesOnlyToTheFocusedFieldWhileItIsOnScreen)
{
    Node* pField = Node::create();
    m_pScene->addChild(pField);
    std::string strTyped;
    EventListenerTextInput* pListener = EventListenerTextInput::create();
    pListener->onTextInput = [&](const std::string& strText, Event*) { strTyped += strText; };
    dispatcher()->addEventListenerWithSceneGraphPriority(pListener, pField);

    // The listener is registered but nothing has the focus yet, so this text is dropped.
    dispatcher()->dispatchTextInput("lost");
    dispatcher()->setTextInputFocus(pListener);
    dispatcher()->dispatchTextInput("12");
    // Bytes outside ASCII must arrive unchanged and in one piece.
    dispatcher()->dispatchTextInput("\xe4\xb8\xad");
    // Hiding the field is enough to stop the text; the focus is not touched.
    pField->setVisible(false);
    dispatcher()->dispatchTextInput("hidden");
    EXPECT_EQ(strTyped, "12\xe4\xb8\xad");

    // The scene's reference goes here and the pool's in the next frame, which is when the field is
    // destroyed.
    pField->removeFromParent();
    EngineTestEnv::step(); // destroyed now: the focus must not dangle
    EXPECT_EQ(dispatcher()->getTextInputFocus(), nullptr);
    dispatcher()->dispatchTextInput("gone");
}

} // namespace
