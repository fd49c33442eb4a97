// Files that may hold a player's secrets (logs, round records): readable by their owner only,
// in folders only the owner can enter.
#pragma once

#include <string>

class PrivateFile {
public:
    static constexpr unsigned FILE_MODE = 0600;
    static constexpr unsigned DIRECTORY_MODE = 0700;

    // Creates strPath (and its parents) when missing and gives it DIRECTORY_MODE; false when
    // the folder cannot be made or its mode cannot be set.
    static bool makeDirectory(const std::string& strPath);
    // Creates strPath empty when missing, and gives it FILE_MODE either way (a file an older
    // build left readable to all is closed too); its content is kept. False on failure.
    static bool prepare(const std::string& strPath);
};
