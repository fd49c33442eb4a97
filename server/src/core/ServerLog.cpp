/*
 * Formats each call into one line and writes it under a mutex to the log file, or to stderr while
 * none is set. The level is tested first, then the thread's throttle for warnings, and only then
 * is text formatted.
 */
#include "core/ServerLog.h"

#include "core/LogFile.h"
#include "core/LogThrottle.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/time.h>

namespace server {
namespace {
std::atomic<int> g_nLevel{static_cast<int>(LogLevel::Info)};
std::mutex g_mutex;
std::unique_ptr<LogFile> g_pFile;
// Not owned: the throttle must outlive the Source that set it.
thread_local LogThrottle* t_pSource = nullptr;
// Indexed by the LogLevel values, so the order must match the enum; setLevelByName() also stores
// the index as the level.
const char* const kNames[] = {"error", "warn", "info", "debug"};

// Values in a line come from peers: a line break or control character in one must never start
// a line of its own or move the terminal, so they (and the backslash) are written escaped.
std::string escaped(const char* text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\') {
            // Doubled, so that a backslash and n sent by a peer differ from an escaped line break.
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
} // namespace

// Sources may nest: each remembers the one before it, and its destructor puts that one back.
ServerLog::Source::Source(LogThrottle& throttle) : m_pPrevious(t_pSource) { t_pSource = &throttle; }

ServerLog::Source::~Source() { t_pSource = m_pPrevious; }

bool ServerLog::toFile(const std::string& path, int64_t maxBytes)
{
    std::unique_ptr<LogFile> file;
    if (!path.empty()) {
        file = std::make_unique<LogFile>(path, maxBytes);
        // The new file is opened before the old one is replaced, so a failure leaves the log where
        // it was.
        if (!file->open()) return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pFile = std::move(file);
    return true;
}

void ServerLog::setLevel(LogLevel level) { g_nLevel = static_cast<int>(level); }

LogLevel ServerLog::level() { return static_cast<LogLevel>(g_nLevel.load()); }

bool ServerLog::setLevelByName(const std::string& name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == kNames[i]) {
            g_nLevel = i;
            return true;
        }
    }
    return false;
}

void ServerLog::log(LogLevel level, const char* fmt, ...)
{
    // Error is 0 and Debug 3: at level Info (2) a Warn (1) passes and a Debug returns here.
    if (static_cast<int>(level) > g_nLevel.load()) return;
    int held = 0;
    if (t_pSource && level == LogLevel::Warn) {
        if (!t_pSource->allow()) return;
        // Must follow allow(), which sets this count.
        held = t_pSource->suppressed();
    }
    char text[2048];
    va_list args;
    va_start(args, fmt);
    // Longer text is cut to 2047 characters.
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char head[64];
    snprintf(head, sizeof head, "%s.%03ld [%s] ", stamp, static_cast<long>(now.tv_usec / 1000),
             kNames[static_cast<int>(level)]);
    // Escaping comes before the final line break is added, so that one stays real.
    std::string line = head + escaped(text);
    if (held > 0) line += " (and " + std::to_string(held) + " more lines of this peer held back)";
    line += '\n';
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_pFile)
        g_pFile->write(line);
    else
        fputs(line.c_str(), stderr);
}

} // namespace server
