#pragma once
#include <cstdint>
#include <string>

namespace server {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

class LogThrottle;

// The server's log: one line per call on stderr or in a log file, below a settable level. Safe
// from any thread.
class ServerLog {
public:
    // While one lives on a thread, the warnings written there come from one peer and go
    // through its throttle: the first of an interval is written (with the count held back
    // before it), the others are counted.
    class Source {
    public:
        explicit Source(LogThrottle& throttle);
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

    private:
        LogThrottle* m_pPrevious;
    };

    // Lines go to path from now on (owner-only, rotated at maxBytes); false (errno set) when
    // it cannot be opened, and they stay where they went. An empty path: stderr again.
    static bool toFile(const std::string& path, int64_t maxBytes);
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
// Its arguments (a request's masked text) are made only when debug lines are written.
#define SLOG_DEBUG(...)                                                                            \
    do {                                                                                           \
        if (::server::ServerLog::level() >= ::server::LogLevel::Debug)                             \
            ::server::ServerLog::log(::server::LogLevel::Debug, __VA_ARGS__);                      \
    } while (0)
