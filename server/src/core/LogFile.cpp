/*
 * Appends lines to a log file through a raw descriptor. write() does nothing until open() has
 * succeeded, and calls rotate() when the next line would pass the size limit.
 */
#include "core/LogFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

LogFile::~LogFile()
{
    if (m_nFd >= 0) ::close(m_nFd);
}

bool LogFile::open()
{
    size_t slash = m_strPath.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string folder = m_strPath.substr(0, slash);
        // Makes one level only: a missing parent folder is a failure.
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    m_nFd = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_nFd < 0) return false;
    // A file left by an older run may be readable by others: it holds peers' addresses.
    fchmod(m_nFd, 0600);
    struct stat info {};
    m_nSize = fstat(m_nFd, &info) == 0 ? info.st_size : 0;
    return true;
}

void LogFile::rotate()
{
    ::close(m_nFd);
    // Shifts from the oldest down, .2 to .3 and then .1 to .2, so no file is overwritten before it
    // has moved.
    for (int i = kKeptFiles - 1; i >= 1; --i)
        ::rename((m_strPath + "." + std::to_string(i)).c_str(),
                 (m_strPath + "." + std::to_string(i + 1)).c_str());
    ::rename(m_strPath.c_str(), (m_strPath + ".1").c_str());
    m_nFd = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_TRUNC, 0600);
    m_nSize = 0;
}

void LogFile::write(const std::string& line)
{
    if (m_nFd < 0) return;
    // An empty file is not rotated, so an overlong line is still written.
    if (m_nSize > 0 && m_nSize + int64_t(line.size()) > m_nMaxBytes) rotate();
    if (m_nFd < 0) return;
    ssize_t n = ::write(m_nFd, line.data(), line.size());
    if (n > 0) m_nSize += n;
}

} // namespace server
