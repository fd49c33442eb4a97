#include "Utility/LogUtility.h"

#include "Utility/PrivateFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kLineBufferSize = 8192;
// A batch that holds this much is written before it closes.
constexpr std::size_t kBatchWriteSize = 256 * 1024;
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

// The stamp changes once a second; each thread keeps the text of its last one, so most lines
// cost one clock read instead of a time-zone conversion.
std::size_t writeTimeStamp(char* pBuf, std::size_t nSize)
{
    thread_local std::time_t t_lastSecond = -1;
    thread_local char t_stamp[64];
    thread_local std::size_t t_nStampLength = 0;
    const std::time_t now = std::time(nullptr);
    if (now != t_lastSecond) {
        std::tm local{};
        localtime_r(&now, &local);
        const int n = std::snprintf(
            t_stamp, sizeof t_stamp, "Time: %04d-%02d-%02d %02d:%02d:%02d \t", local.tm_year + 1900,
            local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        t_nStampLength = n > 0 ? std::min(static_cast<std::size_t>(n), sizeof t_stamp - 1) : 0;
        t_lastSecond = now;
    }
    const std::size_t nLength = std::min(t_nStampLength, nSize - 1);
    std::memcpy(pBuf, t_stamp, nLength);
    return nLength;
}

// Stamp, text cut to fit and "\n" into pBuf; the line's length, or -1 when formatting failed.
long formatInto(char* pBuf, std::size_t nSize, const char* pFormat, va_list args)
{
    const std::size_t nStamp = writeTimeStamp(pBuf, nSize);
    const std::size_t nRoom = nSize - nStamp - 1; // a newline must still fit
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int nWritten = std::vsnprintf(pBuf + nStamp, nRoom, pFormat, argsCopy);
    va_end(argsCopy);
    if (nWritten < 0) {
        return -1;
    }
    std::size_t nLength = nStamp + std::min(static_cast<std::size_t>(nWritten), nRoom - 1);
    pBuf[nLength++] = '\n';
    pBuf[nLength] = '\0';
    return static_cast<long>(nLength);
}

} // namespace

std::atomic<unsigned> LogUtility::s_nLevelsOn{(1u << LOG_MESSAGE) | (1u << LOG_DEBUG) |
                                              (1u << LOG_ERROR)};

std::atomic<int> LogUtility::s_nConsoleLevel{LOG_MESSAGE};

std::atomic<bool> LogUtility::s_bFileLines{true};

thread_local LogUtility::PendingLines LogUtility::t_pending;

void LogUtility::setConsoleLevel(LOG_LEVEL eLowest)
{
    s_nConsoleLevel.store(eLowest, std::memory_order_relaxed);
}

void LogUtility::setLevelOn(LOG_LEVEL eLevel, bool bOn)
{
    if (bOn) {
        s_nLevelsOn.fetch_or(1u << eLevel, std::memory_order_relaxed);
    } else {
        s_nLevelsOn.fetch_and(~(1u << eLevel), std::memory_order_relaxed);
    }
}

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
        s_bFileLines.store(pLogger && pLogger->m_bOpenLog, std::memory_order_relaxed);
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
    // The lines may hold what a player would not show: the folder is the owner's only.
    if (!strDir.empty()) PrivateFile::makeDirectory(strDir);
    openFile(m_messageFile, strDir + settings.m_strMessageLogName);
    openFile(m_debugFile, strDir + settings.m_strDebugLogName);
    openFile(m_errorFile, strDir + settings.m_strErrorLogName);
}

LogUtility::~LogUtility() { closeFiles(); }

// Read and append: created when missing (readable by the owner only), never truncated, so the
// files grow across runs.
void LogUtility::openFile(std::fstream& file, const std::string& strPath)
{
    PrivateFile::prepare(strPath);
    file.open(strPath, std::ios::in | std::ios::out | std::ios::app);
}

void LogUtility::closeFiles()
{
    if (this == s_pInstance.load(std::memory_order_acquire)) {
        s_bFileLines.store(false, std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (t_pending.m_pOwner == this) {
        writeBatchLocked(); // this thread's open batch keeps no pointer to a closed logger
        t_pending.m_pOwner = nullptr;
    }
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

// Lines are formatted into a buffer of the calling thread, kept across calls; only a format that
// fails there is retried, each time in a fresh buffer of twice the size.
void LogUtility::logv(LOG_LEVEL eLevel, const char* pFormat, va_list args)
{
    const bool bShown = eLevel >= s_nConsoleLevel.load(std::memory_order_relaxed);
    if (!isSwitchedOn(eLevel) || (!bShown && !m_bOpenLog)) {
        return;
    }
    thread_local char t_line[kLineBufferSize];
    long nLength = formatInto(t_line, sizeof t_line, pFormat, args);
    if (nLength >= 0) {
        writeLine(eLevel, t_line, static_cast<std::size_t>(nLength));
        return;
    }
    std::size_t nSize = kLineBufferSize;
    for (int nAttempt = 1; nAttempt < kMaxFormatAttempts; ++nAttempt) {
        nSize *= 2;
        std::vector<char> vecLine(nSize);
        nLength = formatInto(vecLine.data(), nSize, pFormat, args);
        if (nLength >= 0) {
            writeLine(eLevel, vecLine.data(), static_cast<std::size_t>(nLength));
            return;
        }
    }
}

void LogUtility::writeLine(LOG_LEVEL eLevel, const char* pLine, std::size_t nLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (eLevel < s_nConsoleLevel.load(std::memory_order_relaxed)) {
        // Kept for the files alone.
    } else if (m_console) {
        m_console(pLine);
    } else {
        std::fputs(pLine, stderr);
    }
    if (!m_bOpenLog || keepForBatch(eLevel, pLine, nLength)) {
        return;
    }
    const auto nCount = static_cast<std::streamsize>(nLength);
    m_messageFile.write(pLine, nCount).flush();
    if (eLevel == LOG_DEBUG) {
        m_debugFile.write(pLine, nCount).flush();
    } else if (eLevel == LOG_ERROR) {
        m_errorFile.write(pLine, nCount).flush();
    }
}

// Under m_mutex: true when the line joined this thread's open batch.
bool LogUtility::keepForBatch(LOG_LEVEL eLevel, const char* pLine, std::size_t nLength)
{
    PendingLines& pending = t_pending;
    if (pending.m_nDepth == 0 || (pending.m_pOwner && pending.m_pOwner != this)) {
        return false;
    }
    pending.m_pOwner = this;
    pending.m_strMessage.append(pLine, nLength);
    if (eLevel == LOG_DEBUG) {
        pending.m_strDebug.append(pLine, nLength);
    } else if (eLevel == LOG_ERROR) {
        pending.m_strError.append(pLine, nLength);
    }
    if (pending.m_strMessage.size() >= kBatchWriteSize) {
        writeBatchLocked();
    }
    return true;
}

// Under m_mutex: writes this thread's batch to the files; its buffers keep their memory.
void LogUtility::writeBatchLocked()
{
    PendingLines& pending = t_pending;
    const std::pair<std::fstream*, std::string*> files[] = {{&m_messageFile, &pending.m_strMessage},
                                                            {&m_debugFile, &pending.m_strDebug},
                                                            {&m_errorFile, &pending.m_strError}};
    for (const auto& [pFile, pLines] : files) {
        if (!pLines->empty()) {
            pFile->write(pLines->data(), static_cast<std::streamsize>(pLines->size())).flush();
            pLines->clear();
        }
    }
}

LogUtility::FileBatch::FileBatch() { ++t_pending.m_nDepth; }

LogUtility::FileBatch::~FileBatch()
{
    PendingLines& pending = t_pending;
    if (--pending.m_nDepth > 0 || !pending.m_pOwner) {
        return;
    }
    LogUtility* pOwner = pending.m_pOwner;
    pending.m_pOwner = nullptr;
    std::lock_guard<std::mutex> lock(pOwner->m_mutex);
    pOwner->writeBatchLocked();
}
