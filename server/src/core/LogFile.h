#pragma once
#include <cstdint>
#include <string>

namespace server {

// The server's log file: owner-only (0600, in a folder only its owner may enter), appended
// to, and rotated by size (PATH.1 is the newest old file, PATH.3 the oldest kept). Not
// thread-safe: ServerLog serialises its calls.
class LogFile {
public:
    static constexpr int kKeptFiles = 3;

    LogFile(std::string path, int64_t maxBytes) : m_strPath(std::move(path)), m_nMaxBytes(maxBytes)
    {
    }
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates the folder (0700) when missing and opens the file; false (errno set) on failure.
    bool open();
    void write(const std::string& line);

private:
    void rotate();
    std::string m_strPath;
    int64_t m_nMaxBytes;
    int64_t m_nSize = 0;
    int m_nFd = -1;
};

} // namespace server
