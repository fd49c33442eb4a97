/*
 * Formats printf-style messages and passes each to the installed sink, or to stderr if there is
 * none. The mutex and sink are function-local statics, built on first use, so logging also works
 * while other statics are being initialised.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

LogSink& currentSink()
{
    static LogSink s_sink;
    return s_sink;
}

std::string formatLine(const char* pszFormat, va_list args)
{
    // A va_list can be walked just once: the copy serves to measure the text, the original to
    // write it.
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, argsCopy);
    va_end(argsCopy);
    if (nLength <= 0) {
        return std::string();
    }
    // vsnprintf() also writes a terminating zero, hence the extra byte.
    std::vector<char> vecBuffer(static_cast<std::size_t>(nLength) + 1);
    std::vsnprintf(vecBuffer.data(), vecBuffer.size(), pszFormat, args);
    return std::string(vecBuffer.data(), static_cast<std::size_t>(nLength));
}

} // namespace

const char* logLevelName(LogLevel eLevel)
{
    switch (eLevel) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void log(LogLevel eLevel, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string strLine = formatLine(pszFormat, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(sinkMutex());
    // The sink runs with the mutex held, so it must not call log() or setLogSink() itself: the
    // mutex is not recursive.
    if (currentSink()) {
        currentSink()(eLevel, strLine);
    } else {
        std::fprintf(stderr, "tessaly-engine %s: %s\n", logLevelName(eLevel), strLine.c_str());
    }
}

void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

} // namespace engine
