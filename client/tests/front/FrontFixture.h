// The game program in stepped time, headless, with a silent recording audio backend, launched
// against a game server and an API server of the test's choosing (by default the local server,
// in-process on free ports). Helpers to find the current screen, tap widgets, read toasts and
// leave pictures.
#pragma once

#include "TestServer.h"

#include "GameApp.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Platform/DesktopAdapter_Impl.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/value.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameHallLayer;
class GameBaseDialogLayer;
class ScriptedGameServer;

// A frame's JSON text as a value (null when it is not JSON).
Json::Value parseFrame(const std::string& text);
// The frames the client sent to server with one cmd, in order.
std::vector<Json::Value> sent(const ScriptedGameServer& server, int nCmd);

class FrontFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the local server (once) and launches the game against it; 0 / "" keep its game
    // port / API base, so a test can swap in a scripted one for either.
    void launch(int nGamePort = 0, const std::string& strApiBase = "", bool bWeChatSim = false);
    TestServer& localServer();

    // The screen layer of type T the running scene holds, or null.
    template <typename T>
    T* screen() const
    {
        engine::Scene* pScene = engine::Director::getInstance()->getRunningScene();
        if (pScene == nullptr) return nullptr;
        for (engine::Node* pChild : pScene->getChildren())
            if (T* pLayer = dynamic_cast<T*>(pChild)) return pLayer;
        return nullptr;
    }
    // The visible widget of kind T named name under pRoot, or null.
    template <typename T>
    static T* widget(engine::Node* pRoot, const std::string& name)
    {
        return pRoot != nullptr ? dynamic_cast<T*>(pRoot->findChild(name)) : nullptr;
    }

    // Frames until done() holds, for at most dSeconds of real time (network answers come
    // from real threads).
    static bool stepUntil(const std::function<bool()>& done, double dSeconds = 10.0);
    static void tap(engine::Node* pWidget);
    static void pressKey(engine::KeyCode eKey);
    // The text of the toast pScreen shows now, or "".
    static std::string toastText(GameBaseLayer* pScreen);
    // The colour of that toast's text (what tells news from a warning or an error).
    static engine::Color4B toastColour(GameBaseLayer* pScreen);
    // Steps until pScreen shows a toast; its text ("" when none came).
    static std::string waitForToast(GameBaseLayer* pScreen);
    // The dialogs on pScreen, open or queued behind the open one.
    static std::vector<GameBaseDialogLayer*> dialogsOn(GameBaseLayer* pScreen);
    static bool hasLoadingOverlay(GameBaseLayer* pScreen);

    // Runs the loading bar out and taps the guest button; the hall, or null.
    GameHallLayer* loginAsGuest();
    // The stand-in room the hall steps into records the answer it was handed here.
    void useStandInRoom();
    const std::vector<Json::Value>& roomAnswers() const { return m_vecRoomAnswers; }

    // Draws the running scene and saves it as name next to the test binary's build folder.
    void savePicture(const std::string& name);

    engine::EngineTestEnv m_env;
    engine::RecordingAudioBackend* m_pAudio = nullptr;
    std::unique_ptr<TestServer> m_pServer;
    // Each test's own adapter: its back-key listener belongs to this test's Director.
    std::unique_ptr<DesktopAdapter_Impl> m_pAdapter;
    std::unique_ptr<GameApp> m_pApp;
    std::vector<Json::Value> m_vecRoomAnswers;
};
