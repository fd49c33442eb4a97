#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// The desktop command line:
//   --writable-dir DIR   where settings, logs, records and caches go
//   --headless           no window: frames are drawn offscreen
//   --frames N           run N frames, then quit
//   --screenshot FILE    after the last frame, save the screen to FILE (needs --frames)
//   --host H             game-server host
//   --port N             game-server port
//   --api-base URL       base URL of the API server
//   --wechat-sim         answer WeChat calls with the desktop simulation
//   --help               print this list and quit
// Values may also be joined with '=', as in --port=39000. A program adds options of its own with
// declareExtra before run(); --help lists them after the engine's.
class AppOptions {
public:
    enum class Outcome { Run, Help, Error };

    // One more option, with a value or as a flag; strHelp is its line in the help text.
    static void declareExtra(const std::string& strName, bool bTakesValue,
                             const std::string& strHelp);
    // Forgets the declared options (tests).
    static void clearExtras();

    Outcome parse(int argc, const char* const* argv);
    static std::string getHelpText(const std::string& strProgram);

    const std::string& getError() const { return m_strError; }
    const std::string& getWritableDir() const { return m_strWritableDir; }
    bool isHeadless() const { return m_bHeadless; }
    // 0: run until the window is closed.
    int getFrames() const { return m_nFrames; }
    const std::string& getScreenshotFile() const { return m_strScreenshotFile; }
    // Empty or 0: keep the built-in value.
    const std::string& getHost() const { return m_strHost; }
    int getPort() const { return m_nPort; }
    const std::string& getApiBase() const { return m_strApiBase; }
    bool isWechatSimulated() const { return m_bWechatSim; }

    // A declared option given on the command line; its value ("" for a flag or when absent).
    bool hasExtra(const std::string& strName) const { return m_extras.count(strName) > 0; }
    std::string getExtra(const std::string& strName) const;

    void setHeadless(bool bHeadless) { m_bHeadless = bHeadless; }

private:
    bool takeArgument(const std::string& strArg, int argc, const char* const* argv, int& i);
    bool takeValue(const std::string& strName, const std::string& strValue);
    bool fail(const std::string& strError);

    std::string m_strError;
    std::string m_strWritableDir;
    bool m_bHeadless = false;
    int m_nFrames = 0;
    std::string m_strScreenshotFile;
    std::string m_strHost;
    int m_nPort = 0;
    std::string m_strApiBase;
    bool m_bWechatSim = false;
    std::map<std::string, std::string> m_extras;
};

} // namespace engine
