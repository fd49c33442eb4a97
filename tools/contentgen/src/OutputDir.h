#pragma once
// The generated content folder: every file is written through here, so parent folders exist
// and every failure is counted and reported once. Safe to use from several threads.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Canvas.h"

namespace contentgen {

class OutputDir {
public:
    explicit OutputDir(std::string strRoot);

    bool savePng(const std::string& strRelative, const Canvas& image);
    bool saveText(const std::string& strRelative, const std::string& strText);
    bool saveBytes(const std::string& strRelative, const std::vector<uint8_t>& vecBytes);
    // Full path of a file below the root, its parent folders created.
    std::string prepare(const std::string& strRelative);
    // Records a file written by someone else (a helper program) or its failure.
    bool record(const std::string& strRelative, bool bOk);

    int failures() const;
    int written() const;

private:
    std::string m_strRoot;
    mutable std::mutex m_oMutex;
    int m_nFailures = 0;
    int m_nWritten = 0;
};

} // namespace contentgen
