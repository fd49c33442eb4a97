// The client's read-only configuration, read once from "config.json" through the engine's
// file lookup; built-in defaults when the file is absent.
#pragma once

#include <string>

class GameConfig {
public:
    static GameConfig* getInstance();

    // Defaults of a build without the file.
    GameConfig();
    // Reads fileName through the engine's file lookup. A file that is present replaces every
    // field (missing members become empty, 0 or false); an absent or unreadable one keeps the
    // defaults.
    void loadConfig(const std::string& strFileName = "config.json");
    // The same from the file's text; false (and defaults kept) when it is not a JSON object.
    bool loadFromText(const std::string& strText);

    // The desktop command line's --api-base, applied once at start before any request.
    void overrideHttpHost(const std::string& strHttpHost) { m_strHttpHost = strHttpHost; }

    const std::string& getHttpHost() const { return m_strHttpHost; }
    const std::string& getHttpDownload() const { return m_strHttpDownload; }
    const std::string& getHttpVer() const { return m_strHttpVer; }
    // "AvatarHost": the one host besides the API server's that avatars may come from ("host"
    // or "host:port"); empty = none.
    const std::string& getAvatarHost() const { return m_strAvatarHost; }
    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    bool isOpenLog() const { return m_bOpenLog; }
    const std::string& getMessageLogName() const { return m_strMessageLogName; }
    const std::string& getDebugLogName() const { return m_strDebugLogName; }
    const std::string& getErrorLogName() const { return m_strErrorLogName; }

private:
    std::string m_strHttpHost;
    std::string m_strHttpDownload;
    std::string m_strHttpVer;
    std::string m_strAvatarHost;
    int m_nWidth = 1280;
    int m_nHeight = 720;
    bool m_bOpenLog = true;
    std::string m_strMessageLogName = "Message.log";
    std::string m_strDebugLogName = "Debug.log";
    std::string m_strErrorLogName = "Error.log";
};
