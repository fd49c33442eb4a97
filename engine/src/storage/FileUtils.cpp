/*
 * Resolves relative names against an ordered list of folders and reads the first regular file
 * found whole into memory. Reading goes through fullPathForFilename(), while writing, removal and
 * directory creation use the path as given. A write fills a temporary file and renames it over the
 * target, so the target holds either the old or the new content. The writable folder is worked out
 * again on each request and created when absent. One shared instance holds both the search list
 * and the writable folder override.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string strPath)
{
    // An empty path stays empty, because a lone slash would turn it into the root directory.
    if (!strPath.empty() && strPath.back() != '/') {
        strPath += '/';
    }
    return strPath;
}

bool isRegularFile(const std::string& strPath)
{
    std::error_code error;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return fs::is_regular_file(strPath, error);
}

std::string envOrEmpty(const char* pszName)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr ? std::string(pszValue) : std::string();
}

bool writeAll(int nFd, const std::string& strData)
{
    std::size_t nDone = 0;
    while (nDone < strData.size()) {
        const ssize_t nWritten = ::write(nFd, strData.data() + nDone, strData.size() - nDone);
        // An interrupted call wrote nothing, so the same range is tried again.
        if (nWritten < 0 && errno == EINTR) {
            continue;
        }
        if (nWritten <= 0) {
            return false;
        }
        // write() may accept fewer bytes than asked, so the next round starts where this one
        // stopped.
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    static FileUtils s_instance;
    return &s_instance;
}

FileUtils::FileUtils() : m_vecSearchPaths(defaultSearchPaths()) {}

std::vector<std::string> FileUtils::defaultSearchPaths()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    const std::string strInstalled = error ? std::string() : installedContentDir(exe.string());
    if (!strInstalled.empty()) {
        // An installed content folder replaces the development folders rather than joining them.
        return {strInstalled};
    }
    // A development build run from build/ reads the sources' and the build's folders.
    std::vector<std::string> vecPaths;
    for (const char* pszDir : {TESSALY_CONTENT_DIR, TESSALY_GENERATED_CONTENT_DIR}) {
        if (fs::is_directory(pszDir, error)) {
            vecPaths.push_back(withSlash(pszDir));
        }
    }
    return vecPaths;
}

std::string FileUtils::installedContentDir(const std::string& strExecutable)
{
    // Goes up from the executable's folder to its prefix: /opt/app/bin/game gives
    // /opt/app/share/tessaly.
    const fs::path dir = fs::path(strExecutable).parent_path().parent_path() / "share" / "tessaly";
    std::error_code error;
    return fs::is_directory(dir, error) ? withSlash(dir.string()) : std::string();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& vecPaths)
{
    m_vecSearchPaths.clear();
    for (const std::string& strPath : vecPaths) {
        addSearchPath(strPath);
    }
}

void FileUtils::addSearchPath(const std::string& strPath, bool bFront)
{
    if (strPath.empty()) {
        return;
    }
    const std::string strDir = withSlash(strPath);
    if (bFront) {
        // Earlier folders win in lookups, so a folder put in front overrides same-named files in
        // the others. Of several added this way, the last one added is searched first.
        m_vecSearchPaths.insert(m_vecSearchPaths.begin(), strDir);
    } else {
        m_vecSearchPaths.push_back(strDir);
    }
}

void FileUtils::resetSearchPaths() { m_vecSearchPaths = defaultSearchPaths(); }

std::string FileUtils::fullPathForFilename(const std::string& strFilename) const
{
    if (strFilename.empty()) {
        return std::string();
    }
    if (strFilename.front() == '/') {
        // An absolute name bypasses the search folders and has to exist exactly as given.
        return isRegularFile(strFilename) ? strFilename : std::string();
    }
    for (const std::string& strDir : m_vecSearchPaths) {
        // Plain joining works because each stored folder already ends in a slash.
        const std::string strCandidate = strDir + strFilename;
        if (isRegularFile(strCandidate)) {
            return strCandidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& strFilename) const
{
    return !fullPathForFilename(strFilename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& strPath) const
{
    std::error_code error;
    return fs::is_directory(strPath, error);
}

bool FileUtils::readFile(const std::string& strFilename, std::string& strOut) const
{
    const std::string strPath = fullPathForFilename(strFilename);
    if (strPath.empty()) {
        // A name that cannot be resolved is not logged here; getStringFromFile() logs it, and
        // other callers may treat it as normal.
        return false;
    }
    std::ifstream stream(strPath, std::ios::binary);
    if (!stream) {
        log(LogLevel::Error, "FileUtils: cannot open %s: %s", strPath.c_str(),
            std::strerror(errno));
        return false;
    }
    std::ostringstream contents;
    // With an empty file this sets the fail bit on contents, not on stream, so the read still
    // succeeds and gives an empty string.
    contents << stream.rdbuf();
    if (stream.bad()) {
        log(LogLevel::Error, "FileUtils: cannot read %s", strPath.c_str());
        return false;
    }
    // strOut is assigned only on success; after a failure it keeps its former value.
    strOut = contents.str();
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& strFilename) const
{
    std::string strContents;
    if (!readFile(strFilename, strContents)) {
        log(LogLevel::Warning, "FileUtils: file not found: %s", strFilename.c_str());
    }
    // An empty result can mean an empty file or a failed read; readFile() tells the two apart.
    return strContents;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& strFilename) const
{
    const std::string strContents = getStringFromFile(strFilename);
    return std::vector<std::uint8_t>(strContents.begin(), strContents.end());
}

bool FileUtils::writeStringToFile(const std::string& strData, const std::string& strFullPath,
                                  unsigned int nMode) const
{
    // The temporary file sits beside the target, since rename() cannot cross file systems.
    const std::string strTemp = strFullPath + ".tmp";
    const int nFd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                           static_cast<mode_t>(nMode));
    if (nFd < 0) {
        log(LogLevel::Error, "FileUtils: cannot write %s: %s", strTemp.c_str(),
            std::strerror(errno));
        return false;
    }
    // fchmod: an older temporary file may have been left with other permissions.
    bool bOk = ::fchmod(nFd, static_cast<mode_t>(nMode)) == 0 && writeAll(nFd, strData) &&
        ::fsync(nFd) == 0;
    // close() comes first in the expression so that the descriptor is released even when an
    // earlier step failed. Its own failure also counts, as it can report a late write error.
    bOk = (::close(nFd) == 0) && bOk;
    // The data was synced before this point, so the final name never moves to a half-written file.
    if (bOk && ::rename(strTemp.c_str(), strFullPath.c_str()) == 0) {
        return true;
    }
    log(LogLevel::Error, "FileUtils: cannot write %s: %s", strFullPath.c_str(),
        std::strerror(errno));
    ::unlink(strTemp.c_str());
    return false;
}

bool FileUtils::removeFile(const std::string& strFullPath) const
{
    std::error_code error;
    // False covers both a file that was not there and one that could not be removed.
    return fs::remove(strFullPath, error);
}

std::string FileUtils::defaultWritablePath()
{
    // The first usable source wins: the override variable, then an absolute XDG_DATA_HOME, then
    // HOME, then the system's temporary directory.
    const std::string strOverride = envOrEmpty("TESSALY_WRITABLE_DIR");
    if (!strOverride.empty()) {
        return strOverride;
    }
    const std::string strXdg = envOrEmpty("XDG_DATA_HOME");
    if (!strXdg.empty() && strXdg.front() == '/') { // relative values are invalid there
        return strXdg + "/tessaly";
    }
    const std::string strHome = envOrEmpty("HOME");
    if (!strHome.empty()) {
        return strHome + "/.local/share/tessaly";
    }
    return (fs::temp_directory_path() / "tessaly").string();
}

std::string FileUtils::getWritablePath() const
{
    const std::string strPath =
        withSlash(m_strWritablePath.empty() ? defaultWritablePath() : m_strWritablePath);
    // Permissions are narrowed only when this call has just created the folder; an existing one
    // keeps its mode.
    if (!isDirectoryExist(strPath) && createDirectory(strPath)) {
        std::error_code error;
        fs::permissions(strPath, fs::perms::owner_all, error); // it holds login tokens
    }
    return strPath;
}

void FileUtils::setWritablePath(const std::string& strPath) { m_strWritablePath = strPath; }

void FileUtils::resetWritablePath() { m_strWritablePath.clear(); }

bool FileUtils::createDirectory(const std::string& strPath) const
{
    std::error_code error;
    if (fs::is_directory(strPath, error)) {
        return true;
    }
    fs::create_directories(strPath, error);
    // The error code decides, because create_directories() also returns false when there was
    // nothing left to create.
    if (error) {
        log(LogLevel::Error, "FileUtils: cannot create %s: %s", strPath.c_str(),
            error.message().c_str());
        return false;
    }
    return true;
}

} // namespace engine
