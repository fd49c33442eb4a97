/*
 * Keeps an Xvfb server running as a child process for as long as the object lives. The constructor
 * sets the display name only once the server's socket exists, so each early return leaves the name
 * empty, which started() reads as failure, and a problem text instead.
 */
#include "VirtualDisplay.h"

#include "ProcessFixture.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

std::string socketOf(int nDisplay) { return "/tmp/.X11-unix/X" + std::to_string(nDisplay); }

bool waitForSocket(const std::string& strSocket)
{
    // 500 tries 10 ms apart, so it gives up after about 5 s.
    for (int nTry = 0; nTry < 500; ++nTry) {
        if (std::filesystem::exists(strSocket)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

VirtualDisplay::VirtualDisplay(const std::string& strLogDir)
{
    if (!std::filesystem::exists(kXvfb)) {
        m_strProblem = "Xvfb is not installed (apt-get install xvfb)";
        return;
    }
    int nDisplay = 57;
    // Either file marks a number as taken: with a socket for 57 and a lock for 58, display 59 is
    // used.
    while (std::filesystem::exists(socketOf(nDisplay)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(nDisplay) + "-lock"))
        ++nDisplay;
    const std::string strName = ":" + std::to_string(nDisplay);
    m_pServer = std::make_unique<e2e::Child>(
        std::vector<std::string>{kXvfb, strName, "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        strLogDir + "/xvfb.log");
    if (!m_pServer->started() || !waitForSocket(socketOf(nDisplay))) {
        m_strProblem = "Xvfb did not start (see " + strLogDir + "/xvfb.log)";
        return;
    }
    m_strName = strName;
}

VirtualDisplay::~VirtualDisplay()
{
    // Ended politely, Xvfb removes its socket and lock, so the display number is free again.
    if (m_pServer && m_pServer->started()) {
        kill(m_pServer->pid(), SIGTERM);
        m_pServer->finish(5000);
    }
}
