// A temporary directory for the whole test process (log files written by the process-wide
// logger), removed when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ProcessTempDir {
public:
    // The directory, ending in '/'; prefix names it under the system's temporary directory.
    static const std::string& path(const char* prefix)
    {
        static const ProcessTempDir s_dir(prefix);
        return s_dir.m_strPath;
    }

private:
    explicit ProcessTempDir(const char* prefix)
    {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        m_strPath = ::mkdtemp(tmpl.data()) != nullptr ? tmpl + "/" : std::string("./");
    }
    ~ProcessTempDir()
    {
        if (m_strPath != "./") {
            std::error_code error;
            std::filesystem::remove_all(m_strPath, error);
        }
    }

    std::string m_strPath;
};
