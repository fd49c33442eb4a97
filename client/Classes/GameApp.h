// The application object: created once at process start, it owns the game-server client and
// the login player, launches the first scene and hands a successful login to the connection.
#pragma once

#include "LoginListener.h"
#include "PlayerInfo.h"
#include "Tcp/TcpEventCB.h"

#include "engine/app/Application.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <memory>
#include <string>

class TcpClient;

namespace engine {
class Scene;
class Window;
} // namespace engine

class GameApp : public engine::Application, public LoginListener, public TcpEventCB {
public:
    using SceneCreator = std::function<engine::Scene*()>;

    GameApp();
    ~GameApp() override;

    // The one application object, or null before it exists.
    static GameApp* getInstance();
    // The game's own command-line options (--verbose); before run().
    static void declareOptions();

    // The first scene (the login scene); an empty scene until one is set.
    void setFirstSceneCreator(SceneCreator creator) { m_firstSceneCreator = std::move(creator); }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    PlayerInfo* getLoginPlayer() { return &m_loginPlayer; }
    TcpClient* getTcpClient() const { return m_pTcpClient; }
    const std::string& getGameServerHost() const { return m_strGameServerHost; }
    int getGameServerPort() const { return m_nGameServerPort; }

    void OnPlayerLogin(Json::Value& answer) override;
    // The stored setting holding the session key of the last login.
    static constexpr const char* KEY_SESSION = "skey";
    // Log-out: the stored login (session key, uid, WeChat tokens) and the player's record go;
    // the next start or login begins afresh.
    void forgetLogin();
    void onTcpConnected() override;
    void onTcpClosed() override;

private:
    void applyCommandLine();
    void openWindow();

    engine::RefPtr<TcpClient> m_pTcpClient;
    PlayerInfo m_loginPlayer;
    std::string m_strGameServerHost;
    int m_nGameServerPort;
    SceneCreator m_firstSceneCreator;
    std::unique_ptr<engine::Window> m_pWindow;
};
