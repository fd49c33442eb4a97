// The process-wide logger: every diagnostic line goes to the console and, when file logging is
// on, to the message file plus the debug or error file of its level. Any thread may log.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <fstream>
#include <functional>

#include <mutex>
#include <string>

class LogUtility {
public:
    enum LOG_LEVEL { LOG_MESSAGE = 0, LOG_DEBUG = 1, LOG_ERROR = 2 };

    // The configuration's logging values ("OpenLog" and the three file names).
    struct FileSettings {
        bool m_bOpenLog = false;
        std::string m_strMessageLogName = "Message.log";
        std::string m_strDebugLogName = "Debug.log";
        std::string m_strErrorLogName = "Error.log";
    };
    using SettingsSource = std::function<FileSettings()>;
    // Names the log directory, ending with its separator (the platform adapter's GetLogFilePath).
    using DirectorySource = std::function<std::string()>;

    // Where console lines go (the platform's console); stderr when empty.
    using ConsoleSink = std::function<void(const char* pLine)>;

    // Sources the first getInstance() reads; set them before the first line is logged. Without a
    // settings source, lines go to the console only.
    static void setSettingsSource(SettingsSource source);
    static void setDirectorySource(DirectorySource source);
    static void setConsoleSink(ConsoleSink sink);

    static LogUtility* getInstance();

    // Every level is on unless switched off, or unless its lines would reach nothing: below the
    // console's level while the process's logger writes no files. The call-site forms format
    // nothing (and evaluate no argument) for a level that is off.
    static bool isLevelOn(LOG_LEVEL eLevel)
    {
        return isSwitchedOn(eLevel) &&
            (eLevel >= s_nConsoleLevel.load(std::memory_order_relaxed) ||
             s_bFileLines.load(std::memory_order_relaxed));
    }
    static void setLevelOn(LOG_LEVEL eLevel, bool bOn);
    // The lowest level the console shows; lines below it still reach the files. LOG_MESSAGE
    // (every line) unless set: the desktop game keeps its terminal to errors.
    static void setConsoleLevel(LOG_LEVEL eLowest);

    // Asks for the directory only when file logging is on.
    LogUtility(const FileSettings& settings, const DirectorySource& directory,
               ConsoleSink console = ConsoleSink());
    ~LogUtility();
    LogUtility(const LogUtility&) = delete;
    LogUtility& operator=(const LogUtility&) = delete;

    void log(LOG_LEVEL eLevel, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));
    void logv(LOG_LEVEL eLevel, const char* pFormat, va_list args);

    // Closes the files; later lines reach the console only.
    void closeFiles();

    // Lines this thread writes while a batch is open reach the files together, one write per
    // file, when the outermost batch closes (or it has grown large); the console shows them at
    // once. For a thread that logs many lines in one go, as the network thread's read pass.
    // Lines of one logger: another logger's lines meanwhile are written as usual.
    class FileBatch {
    public:
        FileBatch();
        ~FileBatch();
        FileBatch(const FileBatch&) = delete;
        FileBatch& operator=(const FileBatch&) = delete;
    };

private:
    void writeLine(LOG_LEVEL eLevel, const char* pLine, std::size_t nLength);
    bool keepForBatch(LOG_LEVEL eLevel, const char* pLine, std::size_t nLength);
    void writeBatchLocked();
    static void openFile(std::fstream& file, const std::string& strPath);

    static bool isSwitchedOn(LOG_LEVEL eLevel)
    {
        return (s_nLevelsOn.load(std::memory_order_relaxed) & (1u << eLevel)) != 0;
    }

    static std::atomic<unsigned> s_nLevelsOn;
    static std::atomic<int> s_nConsoleLevel;
    // The process's logger may write files: true until it is created without them (its
    // settings are unknown before) or its files are closed.
    static std::atomic<bool> s_bFileLines;

    // This thread's open batch: the logger its lines are for and what they hold per file.
    struct PendingLines {
        int m_nDepth = 0;
        LogUtility* m_pOwner = nullptr;
        std::string m_strMessage;
        std::string m_strDebug;
        std::string m_strError;
    };
    static thread_local PendingLines t_pending;

    const bool m_bOpenLog;
    const ConsoleSink m_console;
    std::fstream m_messageFile;
    std::fstream m_debugFile;
    std::fstream m_errorFile;
    std::mutex m_mutex; // one line at a time into the console and the files
};

// Call-site forms: the fixed prefix with the caller's file, line and function.
#define TESSALY_LOG_AT(level, fmt, ...)                                                            \
    (LogUtility::isLevelOn(level)                                                                  \
         ? LogUtility::getInstance()->log(level, "\tFILE: %s \tLINE: %d \tFUNCTION: %s \t" fmt,    \
                                          __FILE__, __LINE__, __func__ __VA_OPT__(, ) __VA_ARGS__) \
         : void())
#define TLOG_MESSAGE(fmt, ...)                                                                     \
    TESSALY_LOG_AT(LogUtility::LOG_MESSAGE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TLOG_DEBUG(fmt, ...) TESSALY_LOG_AT(LogUtility::LOG_DEBUG, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TLOG_ERROR(fmt, ...) TESSALY_LOG_AT(LogUtility::LOG_ERROR, fmt __VA_OPT__(, ) __VA_ARGS__)
