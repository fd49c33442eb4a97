#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel eLevel, const std::string& strLine)>;

// The engine's own log lines (printf-style). Safe from any thread: lines go to the sink one
// at a time. The default sink writes "tessaly-engine <level>: <line>" to standard error.
void log(LogLevel eLevel, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

// Replaces the sink; an empty function restores the default one.
void setLogSink(LogSink sink);

const char* logLevelName(LogLevel eLevel);

} // namespace engine
