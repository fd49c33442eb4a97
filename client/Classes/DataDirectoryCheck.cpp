/*
 * Tests the directory by creating a probe file in it and removing it again, then turns a failure
 * into one of two outcomes: a refusal to start, or a warning after which the game goes on. An
 * empty problem text means success throughout.
 */
#include "DataDirectoryCheck.h"

#include "Utility/LogUtility.h"
#include "Utility/PrivateFile.h"
#include "Utility/StringUtility.h"

#include "engine/app/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* kProbeName = ".tessaly-write-check";
// The client's own texts, stored GBK-encoded: "无法保存数据：设置、登录和回放记录在本次运行后都不会
// 保留。" and "提示".
constexpr const char* kNothingKeptText =
    "\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xCA\xFD\xBE\xDD\xA3\xBA\xC9\xE8\xD6\xC3\xA1\xA2\xB5\xC7"
    "\xC2\xBC\xBA\xCD\xBB\xD8\xB7\xC5\xBC\xC7\xC2\xBC\xD4\xDA\xB1\xBE\xB4\xCE\xD4\xCB\xD0\xD0"
    "\xBA\xF3\xB6\xBC\xB2\xBB\xBB\xE1\xB1\xA3\xC1\xF4\xA1\xA3";
constexpr const char* kNoticeTitle = "\xCC\xE1\xCA\xBE";

} // namespace

std::string DataDirectoryCheck::writeProblem(const std::string& strDir)
{
    // Joined without a separator, so strDir must end in one: "/data" would probe
    // "/data.tessaly-write-check", beside the directory.
    const std::string strProbe = strDir + kProbeName;
    // Cleared so that an older error is not reported as the reason; if prepare fails without
    // setting errno, EIO stands in and the result is still not empty.
    errno = 0;
    if (!PrivateFile::prepare(strProbe)) return std::strerror(errno != 0 ? errno : EIO);
    ::unlink(strProbe.c_str());
    return std::string();
}

bool DataDirectoryCheck::checkAtStart(const std::string& strDir, bool bNamed)
{
    const std::string strProblem = writeProblem(strDir);
    if (strProblem.empty()) return true;
    if (bNamed) {
        std::fprintf(stderr, "cannot write to \"%s\" (%s): choose a writable directory\n",
                     strDir.c_str(), strProblem.c_str());
        TLOG_ERROR("### cannot write to the writable directory %s (%s); not starting",
                   strDir.c_str(), strProblem.c_str());
        return false;
    }
    TLOG_ERROR("### cannot write to the writable directory %s (%s); settings, logs and replays "
               "will not be kept",
               strDir.c_str(), strProblem.c_str());
    // The box gets UTF-8, so the GBK bytes are converted first.
    engine::showMessageBox(StringUtility::GB2312ToUtf8(kNothingKeptText).c_str(),
                           StringUtility::GB2312ToUtf8(kNoticeTitle).c_str());
    return true;
}
