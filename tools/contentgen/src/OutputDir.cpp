/*
 * Writes files below one root folder and counts the results. Each save method gets its path from
 * prepare(), writes the file and hands the outcome to record(), the one place that changes the
 * counters. Only the counting and the error message happen under the mutex, so threads can write
 * different files at the same time.
 */
#include "OutputDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace contentgen {

OutputDir::OutputDir(std::string strRoot) : m_strRoot(std::move(strRoot)) {}

int OutputDir::failures() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_nFailures;
}

int OutputDir::written() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_nWritten;
}

std::string OutputDir::prepare(const std::string& strRelative)
{
    const std::filesystem::path path = std::filesystem::path(m_strRoot) / strRelative;
    std::error_code error;
    // With the error_code overload a failure does not throw; a folder that could not be made shows
    // up when the file itself cannot be written.
    std::filesystem::create_directories(path.parent_path(), error);
    return path.string();
}

bool OutputDir::record(const std::string& strRelative, bool bOk)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    if (bOk) {
        ++m_nWritten;
    } else {
        ++m_nFailures;
        std::fprintf(stderr, "tessaly-contentgen: could not write %s/%s\n", m_strRoot.c_str(),
                     strRelative.c_str());
    }
    return bOk;
}

bool OutputDir::savePng(const std::string& strRelative, const Canvas& image)
{
    // An empty image counts as a failure, and the && keeps prepare() from creating folders for it.
    return record(strRelative, !image.empty() && image.savePng(prepare(strRelative)));
}

bool OutputDir::saveText(const std::string& strRelative, const std::string& strText)
{
    std::ofstream out(prepare(strRelative), std::ios::binary | std::ios::trunc);
    out << strText;
    // Flushing before the test matters, as buffered data may fail only now. A failed open also
    // ends up here as false.
    return record(strRelative, static_cast<bool>(out.flush()));
}

bool OutputDir::saveBytes(const std::string& strRelative, const std::vector<uint8_t>& vecBytes)
{
    std::ofstream out(prepare(strRelative), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(vecBytes.data()),
              static_cast<std::streamsize>(vecBytes.size()));
    return record(strRelative, static_cast<bool>(out.flush()));
}

} // namespace contentgen
