/*
 * Runs a speech program as a child process and accepts the result only if it exits with 0 in time
 * and leaves a valid WAV. speak() picks the voice and calls run(), which spawns the program, waits
 * in waitWithLimit() and then has fileIsWav() read the result back. The object remembers a failed
 * Mandarin attempt, so one instance should serve a whole batch of lines.
 */
#include "Espeak.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "Wav.h"

extern char** environ;

namespace contentgen {

namespace {

// waitpid() has no timeout, so the child is polled every 2 ms against a monotonic deadline. Death
// by a signal counts as failure, just like a non-zero exit code.
bool waitWithLimit(pid_t pid, int nLimitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nLimitMs);
    for (;;) {
        int nStatus = 0;
        const pid_t done = waitpid(pid, &nStatus, WNOHANG);
        if (done == pid) {
            return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
        }
        if (done < 0) {
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait ends soon; without it the dead
            // child would stay behind as a zombie.
            waitpid(pid, &nStatus, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool fileIsWav(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return isValidWav(bytes);
}

} // namespace

Espeak Espeak::fromPath()
{
    const char* szPath = std::getenv("PATH");
    std::istringstream dirs(szPath != nullptr ? szPath : "");
    for (std::string strDir; std::getline(dirs, strDir, ':');) {
        // An empty entry, as between the colons of "/bin::/usr/bin", means the current directory.
        const std::string strCandidate = (strDir.empty() ? "." : strDir) + "/espeak-ng";
        if (access(strCandidate.c_str(), X_OK) == 0) {
            return Espeak(strCandidate);
        }
    }
    return Espeak("");
}

bool Espeak::speak(const std::string& strUtf8, bool bFemale, const std::string& strWavPath)
{
    if (!available()) {
        return false;
    }
    // Once the Mandarin voice has failed, it is not tried again for every line.
    if (!m_bMandarinFailed) {
        if (run(bFemale ? "cmn+f3" : "cmn+m3", strUtf8, bFemale, strWavPath)) {
            return true;
        }
        m_bMandarinFailed = true;
    }
    return run(bFemale ? "en+f3" : "en+m3", strUtf8, bFemale, strWavPath);
}

bool Espeak::run(const std::string& strVoice, const std::string& strUtf8, bool bFemale,
                 const std::string& strWavPath)
{
    // "--" ends the options, so a text that starts with "-" is still spoken. The female voice gets
    // pitch 70, the male one 35.
    std::vector<std::string> args = {m_strProgram,          "-v", strVoice,   "-s", "150",  "-p",
                                     bFemale ? "70" : "35", "-w", strWavPath, "--", strUtf8};
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn;
    // the null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int nError =
        posix_spawn(&pid, m_strProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0) {
        return false;
    }
    return waitWithLimit(pid, m_nTimeLimitMs) && fileIsWav(strWavPath);
}

} // namespace contentgen
