/*
 * Each function creates its path when missing, then sets the mode in a separate call, and reports
 * a failure of either step as false.
 */
#include "Utility/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

bool PrivateFile::makeDirectory(const std::string& strPath)
{
    std::error_code error;
    std::filesystem::create_directories(strPath, error);
    return !error && ::chmod(strPath.c_str(), DIRECTORY_MODE) == 0;
}

bool PrivateFile::prepare(const std::string& strPath)
{
    const int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, FILE_MODE);
    if (nFd < 0) return false;
    // The mode given to open is narrowed by the umask and ignored for an existing file.
    const bool bOk = ::fchmod(nFd, FILE_MODE) == 0;
    ::close(nFd);
    return bOk;
}
