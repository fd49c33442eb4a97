#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// File lookup over search paths, whole-file reads and the writable directory (main thread,
// or guarded by the caller).
//
// Default search paths: an installed program's <prefix>/share/tessaly, found from its own
// <prefix>/bin (so it runs from any folder); else, in a development build, the sources'
// content/ and the build's generated content (when those folders exist).
// Writable directory: env TESSALY_WRITABLE_DIR, else $XDG_DATA_HOME/tessaly, else
// ~/.local/share/tessaly; setWritablePath() overrides all of them (command line, tests).
class FileUtils {
public:
    static FileUtils* getInstance();

    void setSearchPaths(const std::vector<std::string>& vecPaths);
    void addSearchPath(const std::string& strPath, bool bFront = false);
    const std::vector<std::string>& getSearchPaths() const { return m_vecSearchPaths; }
    // Back to the default search paths.
    void resetSearchPaths();
    // <prefix>/share/tessaly/ for a program at <prefix>/bin/NAME, empty when it is missing.
    static std::string installedContentDir(const std::string& strExecutable);

    // An absolute path is returned as it is when the file exists; a relative one is looked
    // up in the search paths in order. Empty when not found.
    std::string fullPathForFilename(const std::string& strFilename) const;
    bool isFileExist(const std::string& strFilename) const;
    bool isDirectoryExist(const std::string& strPath) const;

    // Whole-file reads through fullPathForFilename; empty when missing or unreadable (logged).
    std::string getStringFromFile(const std::string& strFilename) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& strFilename) const;
    // The same, telling a missing file from an empty one.
    bool readFile(const std::string& strFilename, std::string& strOut) const;

    // Writes beside the target, then renames over it, so a crash never leaves a half-written
    // file. nMode applies to the new file (e.g. 0600 for secrets).
    bool writeStringToFile(const std::string& strData, const std::string& strFullPath,
                           unsigned int nMode = 0644) const;
    bool removeFile(const std::string& strFullPath) const;

    // Ends in '/'. Created (mode 0700) on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& strPath);
    // Back to the environment's choice.
    void resetWritablePath();

    // Creates the directory and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& strPath) const;

private:
    FileUtils();

    static std::vector<std::string> defaultSearchPaths();
    static std::string defaultWritablePath();

    std::vector<std::string> m_vecSearchPaths;
    std::string m_strWritablePath;
};

} // namespace engine
