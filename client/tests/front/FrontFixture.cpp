/*
 * Drives the whole client without a window, from the login screen on, against a local test server.
 * SetUp puts in a recording audio backend, launch() starts the app with real command-line options,
 * and the test then moves time forward itself by stepping the director. Taps and key presses go in
 * through the engine, and results are read back from the node tree of the current screen or from
 * the frames a scripted server received. Much of the state sits in process-wide singletons, so
 * TearDown has to undo it before the next test.
 */
#include "FrontFixture.h"

#include <json/reader.h>

#include "ScriptedGameServer.h"
#include "TestServer.h"

#include "GameAudioEngine.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Front/GameLoginLayer.h"
#include "Layer/Front/GameRoomEntry.h"
#include "LoginInitializer.h"

#include "engine/app/AppOptions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"

#include <chrono>
#include <climits>
#include <thread>

namespace {

// The base layer keeps its toast strip and loading overlay at these z-orders.
constexpr int kToastZ = INT_MAX;
// Both values must equal those of the base layer, or the searches below find nothing.
constexpr int kLoadingZ = INT_MAX - 1;
// One update per frame fills the bar at this frame.
constexpr int kLoadingFrames = 142;

} // namespace

void FrontFixture::SetUp()
{
    auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
    // Taken before the move: the engine owns the backend, and m_pAudio merely looks at it. It is
    // valid as long as the engine keeps this backend.
    m_pAudio = pBackend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
}

void FrontFixture::TearDown()
{
    // The order matters. The app goes first, while the adapter and the server it was started with
    // still exist, and the adapter is unregistered before it is destroyed so that no global
    // pointer to it is left.
    m_pApp.reset();
    SetPlatformAdapter(nullptr);
    m_pAdapter.reset();
    m_pServer.reset();
    // Drops the creator from useStandInRoom(), which captures this fixture and would outlive it.
    GameRoomEntry::setCreator({});
    Initializer.RegisterLoginListener(nullptr);
    GameAudioEngine::destroyInstance();
    engine::AudioEngine::destroyInstance();
}

// Made on first use, so a test can reach the server before launch() and still have the client
// connect to the same one.
TestServer& FrontFixture::localServer()
{
    if (!m_pServer) m_pServer = std::make_unique<TestServer>();
    return *m_pServer;
}

// A port of 0 or an empty API base selects the local server's own, so a test can replace either
// one separately. The ASSERTs leave this function but not the calling test, which goes on unless
// it checks for a fatal failure.
void FrontFixture::launch(int nGamePort, const std::string& strApiBase, bool bWeChatSim)
{
    TestServer& server = localServer();
    ASSERT_TRUE(server.ok());
    const std::string strPort = std::to_string(nGamePort != 0 ? nGamePort : server.gamePort());
    const std::string strApi = !strApiBase.empty() ? strApiBase : server.httpBase() + "/api";
    // The array holds bare pointers into strPort and strApi, which stay alive until launch()
    // returns.
    std::vector<const char*> argv = {"tessaly", "--headless",    "--host",     "127.0.0.1",
                                     "--port",  strPort.c_str(), "--api-base", strApi.c_str()};
    if (bWeChatSim) argv.push_back("--wechat-sim");
    engine::AppOptions options;
    ASSERT_EQ(options.parse(static_cast<int>(argv.size()), argv.data()),
              engine::AppOptions::Outcome::Run);
    m_pAdapter = std::make_unique<DesktopAdapter_Impl>();
    // Registered before the app is created, so the adapter is in place when the app starts.
    SetPlatformAdapter(m_pAdapter.get());
    m_pApp = std::make_unique<GameApp>();
    m_pApp->setFirstSceneCreator(&GameLoginLayer::createScene);
    ASSERT_TRUE(m_pApp->launch(options));
    ASSERT_NE(screen<GameLoginLayer>(), nullptr);
}

// Tests the condition before the first step, so one that already holds costs no frame. The limit
// is wall-clock time, not a number of frames.
bool FrontFixture::stepUntil(const std::function<bool()>& done, double dSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Director::getInstance()->step();
        // A short pause gives sockets and other threads time to make progress between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void FrontFixture::tap(engine::Node* pWidget)
{
    // Catches a widget lookup that found nothing, as a test failure instead of a crash.
    ASSERT_NE(pWidget, nullptr);
    engine::EngineTestEnv::tap(pWidget);
}

void FrontFixture::pressKey(engine::KeyCode eKey)
{
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Press and release come in the same frame, with no step between them.
    pDispatcher->dispatchKey(eKey, true);
    pDispatcher->dispatchKey(eKey, false);
}

namespace {

// Finds the toast by its z-order and takes its first child as the text. Children at that z-order
// without a label in front are passed over.
engine::Label* toastLabel(GameBaseLayer* pScreen)
{
    if (pScreen == nullptr) return nullptr;
    for (engine::Node* pChild : pScreen->getChildren()) {
        if (pChild->getLocalZOrder() != kToastZ || pChild->getChildren().empty()) continue;
        if (auto* pLabel = dynamic_cast<engine::Label*>(pChild->getChildren().front()))
            return pLabel;
    }
    return nullptr;
}

} // namespace

// Empty both when there is no toast and when its text is empty.
std::string FrontFixture::toastText(GameBaseLayer* pScreen)
{
    engine::Label* pLabel = toastLabel(pScreen);
    return pLabel != nullptr ? pLabel->getString() : "";
}

engine::Color4B FrontFixture::toastColour(GameBaseLayer* pScreen)
{
    engine::Label* pLabel = toastLabel(pScreen);
    return pLabel != nullptr ? pLabel->getTextColor() : engine::Color4B();
}

// A toast already showing is returned at once. The result of the wait is not needed, since a
// timeout shows as an empty string.
std::string FrontFixture::waitForToast(GameBaseLayer* pScreen)
{
    stepUntil([pScreen] { return !toastText(pScreen).empty(); });
    return toastText(pScreen);
}

// Looks at direct children, in the order the screen holds them. Unlike toastText(), this needs a
// screen that is not null.
std::vector<GameBaseDialogLayer*> FrontFixture::dialogsOn(GameBaseLayer* pScreen)
{
    std::vector<GameBaseDialogLayer*> vecDialogs;
    for (engine::Node* pChild : pScreen->getChildren())
        if (auto* pDialog = dynamic_cast<GameBaseDialogLayer*>(pChild))
            vecDialogs.push_back(pDialog);
    return vecDialogs;
}

bool FrontFixture::hasLoadingOverlay(GameBaseLayer* pScreen)
{
    for (engine::Node* pChild : pScreen->getChildren())
        if (pChild->getLocalZOrder() == kLoadingZ) return true;
    return false;
}

// Needs the login screen to be current and returns null otherwise, or when the hall does not
// appear in time.
GameHallLayer* FrontFixture::loginAsGuest()
{
    GameLoginLayer* pLogin = screen<GameLoginLayer>();
    if (pLogin == nullptr) return nullptr;
    // Lets the loading bar fill before the button is tapped. These steps run without the pauses of
    // stepUntil().
    engine::EngineTestEnv::step(kLoadingFrames);
    tap(widget<engine::ui::Button>(pLogin, "tourist_login_btn"));
    stepUntil([this] { return screen<GameHallLayer>() != nullptr; });
    return screen<GameHallLayer>();
}

// Entering a room then shows a bare base layer in place of the real table, and the answer that led
// there is kept in m_vecRoomAnswers for the test to examine. Call it before the step that enters
// the room.
void FrontFixture::useStandInRoom()
{
    GameRoomEntry::setCreator([this](Json::Value& answer) -> engine::Layer* {
        m_vecRoomAnswers.push_back(answer);
        return GameLayerCreator<GameBaseLayer>::createLayer();
    });
}

void FrontFixture::savePicture(const std::string& name)
{
    // The app itself runs headless, so the picture needs a renderer of its own, which is released
    // at the end of this function.
    std::unique_ptr<engine::Renderer> pRenderer = engine::Renderer::createOffscreen(1280, 720);
    ASSERT_TRUE(pRenderer);
    pRenderer->drawScene(engine::Director::getInstance()->getRunningScene());
    engine::Image* pImage = pRenderer->readPixels();
    ASSERT_NE(pImage, nullptr);
    EXPECT_TRUE(pImage->saveToFile(std::string(FRONT_TEST_ARTEFACT_DIR) + "/" + name));
}

Json::Value parseFrame(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Keeps the order in which the server received the frames. A message without a cmd member counts
// as command 0.
std::vector<Json::Value> sent(const ScriptedGameServer& server, int nCmd)
{
    std::vector<Json::Value> vecSent;
    for (const std::string& strPayload : server.getReceived()) {
        Json::Value message = parseFrame(strPayload);
        if (message["cmd"].asInt() == nCmd) vecSent.push_back(message);
    }
    return vecSent;
}
