#include "GameApp.h"

#include "Config/GameConfig.h"
#include "GameAudioEngine.h"
#include "LoginInitializer.h"
#include "Platform/DesktopAdapter_Impl.h"
#include "Tcp/TcpClient.h"
#include "Utility/LogUtility.h"
#include "WxSocial.h"

#include "engine/base/Log.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include "tessaly/BuildSettings.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;

// The logger's files follow the configuration and live where the platform keeps logs.
void connectLoggerToConfiguration()
{
    LogUtility::setSettingsSource([] {
        const GameConfig* pConfig = GameConfig::getInstance();
        LogUtility::FileSettings settings;
        settings.m_bOpenLog = pConfig->isOpenLog();
        settings.m_strMessageLogName = pConfig->getMessageLogName();
        settings.m_strDebugLogName = pConfig->getDebugLogName();
        settings.m_strErrorLogName = pConfig->getErrorLogName();
        return settings;
    });
    LogUtility::setDirectorySource([] { return GetPlatformAdapter()->GetLogFilePath(); });
}

LogUtility::LOG_LEVEL clientLevelOf(engine::LogLevel eLevel)
{
    switch (eLevel) {
    case engine::LogLevel::Debug:
        return LogUtility::LOG_DEBUG;
    case engine::LogLevel::Info:
        return LogUtility::LOG_MESSAGE;
    case engine::LogLevel::Warning:
    case engine::LogLevel::Error:
        break;
    }
    return LogUtility::LOG_ERROR;
}

// One log holds everything: the engine's lines go to the client's files too. The logger is made
// first, because making it reads the configuration, which may log through the engine.
void routeEngineLogToLogUtility()
{
    LogUtility* pLogger = LogUtility::getInstance();
    engine::setLogSink([pLogger](engine::LogLevel eLevel, const std::string& strLine) {
        pLogger->log(clientLevelOf(eLevel), "\tENGINE %s: \t%s", engine::logLevelName(eLevel),
                     strLine.c_str());
    });
}

// Members of the login answer copied only when present with the stated type.
void copyInt(const Json::Value& data, const char* key, int& field)
{
    if (data[key].isInt()) field = data[key].asInt();
}

void copyString(const Json::Value& data, const char* key, std::string& field)
{
    if (data[key].isString()) field = data[key].asString();
}

// Settled once: files found by name (the records list) and files opened by path (the
// recorder) then meet in one folder, whatever the current directory is or becomes.
void makeWritablePathAbsolute()
{
    engine::FileUtils* pFiles = engine::FileUtils::getInstance();
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(pFiles->getWritablePath(), error);
    if (!error) pFiles->setWritablePath(absolute.lexically_normal().string());
}

} // namespace

GameApp::GameApp()
    : m_pTcpClient(TcpClient::create()), m_strGameServerHost(tessaly::kGameServerHost),
      m_nGameServerPort(tessaly::kGameServerPort)
{
    connectLoggerToConfiguration();
}

GameApp::~GameApp()
{
    // Only at process end: stops the connection's threads before the rest of the app goes.
    m_pTcpClient = nullptr;
}

GameApp* GameApp::getInstance()
{
    return static_cast<GameApp*>(engine::Application::getInstance());
}

bool GameApp::applicationDidFinishLaunching()
{
    makeWritablePathAbsolute();
    // Made here on the main thread, after the writable directory is settled: the logger may
    // first ask the adapter from a network thread.
    GetPlatformAdapter();
    routeEngineLogToLogUtility();
    applyCommandLine();
    const GameConfig* pConfig = GameConfig::getInstance();
    openWindow();
    engine::Director* pDirector = engine::Director::getInstance();
    pDirector->setAnimationInterval(kFrameInterval);
    pDirector->setDesignResolution(static_cast<float>(pConfig->getWidth()),
                                   static_cast<float>(pConfig->getHeight()));
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    engine::Scene* pScene = m_firstSceneCreator ? m_firstSceneCreator() : engine::Scene::create();
    if (pScene == nullptr) return false;
    pDirector->runWithScene(pScene);
    Initializer.RegisterLoginListener(this);
    return true;
}

// --host, --port and --api-base reach a server on the local network without rebuilding;
// --wechat-sim turns the desktop WeChat simulation on.
void GameApp::applyCommandLine()
{
    const engine::AppOptions& options = getOptions();
    if (!options.getHost().empty()) m_strGameServerHost = options.getHost();
    if (options.getPort() != 0) m_nGameServerPort = options.getPort();
    if (!options.getApiBase().empty())
        GameConfig::getInstance()->overrideHttpHost(options.getApiBase());
    auto* pDesktop = dynamic_cast<DesktopAdapter_Impl*>(GetPlatformAdapter());
    if (pDesktop == nullptr) return;
    if (options.isWechatSimulated()) pDesktop->setWeChatSimulation(true);
    // The simulation's authorisation codes mean something only to the local server's stand-in.
    if (pDesktop->isWeChatSimulation()) {
        WxSocial::getInstance()->setApiHost(tessaly::kWeChatSimApiHost);
        WxSocial::getInstance()->setCaFile(tessaly::kWeChatSimCaFile);
    }
}

void GameApp::openWindow()
{
    if (engine::Window::getCurrent() != nullptr) return;
    const GameConfig* pConfig = GameConfig::getInstance();
    m_pWindow = engine::Window::create("Tessaly", pConfig->getWidth(), pConfig->getHeight(),
                                       isHeadlessRun());
    if (m_pWindow) m_pWindow->attachToDirector();
}

void GameApp::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    GameAudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    GameAudioEngine::getInstance()->resumeBackgroundMusic();
}

void GameApp::OnPlayerLogin(Json::Value& answer)
{
    // Another shape reads as an empty record (jsoncpp would throw on the member access).
    static const Json::Value s_noData(Json::objectValue);
    const Json::Value& data =
        answer.isObject() && answer["data"].isObject() ? answer["data"] : s_noData;
    if (data["uid"].isInt()) {
        m_loginPlayer.uid = data["uid"].asInt();
        engine::UserDefault::getInstance()->setStringForKey("uid",
                                                            std::to_string(m_loginPlayer.uid));
    }
    // The session key of this login replaces the last one; every later request carries it. A
    // login without one drops the old key, so a key of an older login is never sent.
    const Json::Value& key = data["skey"];
    if (key.isString() && !key.asString().empty())
        engine::UserDefault::getInstance()->setStringForKey(KEY_SESSION, key.asString());
    else
        engine::UserDefault::getInstance()->deleteValueForKey(KEY_SESSION);
    copyInt(data, "sex", m_loginPlayer.sex);
    copyInt(data, "room_ticket", m_loginPlayer.roomTicket);
    copyInt(data, "integral", m_loginPlayer.integral);
    copyInt(data, "creadit", m_loginPlayer.credit);
    copyString(data, "avater_url", m_loginPlayer.avatarUrl);
    copyString(data, "login_ip", m_loginPlayer.loginIp);
    copyString(data, "nike_name", m_loginPlayer.nickName);
    if (m_pTcpClient == nullptr) {
        TLOG_ERROR("### no game-server client: out of memory at start");
        return;
    }
    m_pTcpClient->setTcpEventCB(this);
    // The connection starts once per process; a later login only refreshes the record.
    if (m_pTcpClient->getStatus() == TcpClient::STATUS_IDLE)
        m_pTcpClient->init(m_strGameServerHost, m_nGameServerPort, m_loginPlayer.uid);
}

void GameApp::onTcpConnected() {}

void GameApp::onTcpClosed() {}
