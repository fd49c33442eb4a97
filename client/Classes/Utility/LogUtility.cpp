#include "Utility/LogUtility.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace {

constexpr std::size_t kLineBufferSize = 8192;
// A format that keeps failing would otherwise double the buffer for ever.
constexpr int kMaxFormatAttempts = 4;

std::mutex s_sourceMutex;
LogUtility::SettingsSource s_settingsSource;
LogUtility::DirectorySource s_directorySource;
LogUtility::ConsoleSink s_consoleSink;

std::mutex s_createMutex;
std::atomic<LogUtility*> s_pInstance{nullptr};
// Set while this thread creates the logger, so that a line logged by the sources themselves
// (the platform adapter reports its own failures) does not re-enter the creation.
thread_local bool t_bCreating = false;

LogUtility* consoleOnlyLogger()
{
    static LogUtility s_console(LogUtility::FileSettings{}, LogUtility::DirectorySource{});
    return &s_console;
}

// Closes the files at exit. The logger itself stays: network threads that still log while the
// process ends must not touch a freed object.
struct LogUtilityHolder {
    ~LogUtilityHolder()
    {
        if (LogUtility* pLogger = s_pInstance.load()) {
            pLogger->closeFiles();
        }
    }
} s_holder;

// The sources are called outside the lock: they may log (reaching the console-only logger) or
// read a configuration that logs.
LogUtility* createInstance()
{
    LogUtility::SettingsSource settingsSource;
    LogUtility::DirectorySource directory;
    LogUtility::ConsoleSink console;
    {
        std::lock_guard<std::mutex> lock(s_sourceMutex);
        settingsSource = s_settingsSource;
        directory = s_directorySource;
        console = s_consoleSink;
    }
    const LogUtility::FileSettings settings =
        settingsSource ? settingsSource() : LogUtility::FileSettings();
    return new (std::nothrow) LogUtility(settings, directory, console);
}

std::size_t writeTimeStamp(char* pBuf, std::size_t nSize)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int n =
        std::snprintf(pBuf, nSize, "Time: %04d-%02d-%02d %02d:%02d:%02d \t", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

} // namespace

void LogUtility::setSettingsSource(SettingsSource source)
{
    std::lock_guard<std::mutex> lock(s_sourceMutex);
    s_settingsSource = std::move(source);
}

void LogUtility::setDirectorySource(DirectorySource source)
{
    std::lock_guard<std::mutex> lock(s_sourceMutex);
    s_directorySource = std::move(source);
}

void LogUtility::setConsoleSink(ConsoleSink sink)
{
    std::lock_guard<std::mutex> lock(s_sourceMutex);
    s_consoleSink = std::move(sink);
}

LogUtility* LogUtility::getInstance()
{
    if (t_bCreating) {
        return consoleOnlyLogger();
    }
    LogUtility* pLogger = s_pInstance.load(std::memory_order_acquire);
    if (pLogger) {
        return pLogger;
    }
    std::lock_guard<std::mutex> lock(s_createMutex);
    pLogger = s_pInstance.load(std::memory_order_relaxed);
    if (!pLogger) {
        t_bCreating = true;
        pLogger = createInstance();
        t_bCreating = false;
        s_pInstance.store(pLogger, std::memory_order_release);
    }
    return pLogger ? pLogger : consoleOnlyLogger();
}

LogUtility::LogUtility(const FileSettings& settings, const DirectorySource& directory,
                       ConsoleSink console)
    : m_bOpenLog(settings.m_bOpenLog), m_console(std::move(console))
{
    if (!m_bOpenLog) {
        return;
    }
    const std::string strDir = directory ? directory() : std::string();
    openFile(m_messageFile, strDir + settings.m_strMessageLogName);
    openFile(m_debugFile, strDir + settings.m_strDebugLogName);
    openFile(m_errorFile, strDir + settings.m_strErrorLogName);
}

LogUtility::~LogUtility() { closeFiles(); }

// Read and append: created when missing, never truncated, so the files grow across runs.
void LogUtility::openFile(std::fstream& file, const std::string& strPath)
{
    file.open(strPath, std::ios::in | std::ios::out | std::ios::app);
}

void LogUtility::closeFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::fstream* pFile : {&m_messageFile, &m_debugFile, &m_errorFile}) {
        if (pFile->is_open()) {
            pFile->close();
        }
    }
}

void LogUtility::log(LOG_LEVEL eLevel, const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    logv(eLevel, pFormat, args);
    va_end(args);
}

void LogUtility::logv(LOG_LEVEL eLevel, const char* pFormat, va_list args)
{
    const std::unique_ptr<char[]> pLine = formatLine(pFormat, args);
    if (!pLine) {
        return;
    }
    writeLine(eLevel, pLine.get());
}

// Returns the stamped line ending in "\n", or null when no buffer could be had or the format
// kept failing. Every attempt formats from a fresh copy of the arguments.
std::unique_ptr<char[]> LogUtility::formatLine(const char* pFormat, va_list args)
{
    std::size_t nSize = kLineBufferSize;
    for (int nAttempt = 0; nAttempt < kMaxFormatAttempts; ++nAttempt, nSize *= 2) {
        std::unique_ptr<char[]> pBuf(new (std::nothrow) char[nSize]);
        if (!pBuf) {
            return nullptr;
        }
        std::memset(pBuf.get(), 0, nSize);
        const std::size_t nStamp = writeTimeStamp(pBuf.get(), nSize);
        va_list argsCopy;
        va_copy(argsCopy, args);
        const int nWritten =
            std::vsnprintf(pBuf.get() + nStamp, nSize - nStamp - 1, pFormat, argsCopy);
        va_end(argsCopy);
        if (nWritten >= 0) {
            std::strcat(pBuf.get(), "\n");
            return pBuf;
        }
    }
    return nullptr;
}

void LogUtility::writeLine(LOG_LEVEL eLevel, const char* pLine)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_console) {
        m_console(pLine);
    } else {
        std::fputs(pLine, stderr);
    }
    if (!m_bOpenLog) {
        return;
    }
    m_messageFile << pLine << std::flush;
    if (eLevel == LOG_DEBUG) {
        m_debugFile << pLine << std::flush;
    } else if (eLevel == LOG_ERROR) {
        m_errorFile << pLine << std::flush;
    }
}
