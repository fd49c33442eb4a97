#pragma once
#include <string>

namespace server {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// The server's log: one line per call on stderr, below a settable level. Safe from any thread.
class ServerLog {
public:
    static void setLevel(LogLevel level);
    static LogLevel level();
    // "error", "warn", "info" or "debug"; false (level unchanged) for anything else.
    static bool setLevelByName(const std::string& name);
    static void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace server

#define SLOG_ERROR(...) ::server::ServerLog::log(::server::LogLevel::Error, __VA_ARGS__)
#define SLOG_WARN(...) ::server::ServerLog::log(::server::LogLevel::Warn, __VA_ARGS__)
#define SLOG_INFO(...) ::server::ServerLog::log(::server::LogLevel::Info, __VA_ARGS__)
#define SLOG_DEBUG(...) ::server::ServerLog::log(::server::LogLevel::Debug, __VA_ARGS__)
