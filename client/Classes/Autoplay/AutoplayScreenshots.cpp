/*
 * Takes one numbered picture per view name and holds the caller back meanwhile. The first request
 * for a name starts a capture and returns false; later calls return true once the answer has
 * lowered the shared flag. With no usable folder nothing is captured and views pass at once.
 */
#include "Autoplay/AutoplayScreenshots.h"

#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"

#include <cstdio>
#include <filesystem>

AutoplayScreenshots::AutoplayScreenshots(const std::string& strDir)
{
    if (strDir.empty()) return;
    // A relative folder is the caller's, not the writable directory the capture would take.
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::absolute(strDir, error);
    std::filesystem::create_directories(dir, error);
    if (error) {
        engine::log(engine::LogLevel::Error, "autoplay: cannot create %s (%s); no screenshots",
                    strDir.c_str(), error.message().c_str());
        return;
    }
    m_strDir = (dir / "").string();
}

bool AutoplayScreenshots::shows(const std::string& strName)
{
    if (m_strDir.empty()) return true;
    if (busy()) return false;
    // The name counts as taken when the capture is asked for, so a failed one is not repeated.
    if (!m_setTaken.insert(strName).second) return true;
    char szNumber[16];
    std::snprintf(szNumber, sizeof szNumber, "%02d-", ++m_nCount);
    *m_pPending = true;
    std::shared_ptr<bool> pPending = m_pPending;
    engine::utils::captureScreen([pPending](bool, const std::string&) { *pPending = false; },
                                 m_strDir + szNumber + strName + ".png");
    return false;
}
