/*
 * Runs the programs of the end-to-end tests as child processes and turns what they print into
 * values a test can compare. Standard output reaches the test through a pipe and collects in the
 * child's buffer, while standard error goes to a file. The server and the proxy report their ports
 * in that file, so running() has to succeed before ports() or port() holds the reported numbers.
 * Autoplay clients print JSON lines instead, which are awaited while the client runs or sorted by
 * event after finish(). The peak memory and CPU figures are filled in by finish(), not by kill().
 */
#include "ProcessFixture.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. The child gets the test's own environment through
// it.
extern char** environ;

namespace e2e {

// Spawns vecArgs[0] with the rest as its arguments, so the vector must not be empty. posix_spawn
// does no PATH search, which makes the first entry a path. Failure is not thrown: the pid stays -1
// and started() tells the caller.
Child::Child(std::vector<std::string> vecArgs, const std::string& strErrorFile)
{
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions run in the child in the order they are added here, before the new program
    // starts.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErrorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    // argv points into the strings of vecArgs, the constructor's own copy, which lives until
    // posix_spawn has returned. The list must end with a null pointer.
    for (std::string& strArg : vecArgs) argv.push_back(strArg.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number rather than setting errno, so anything but 0 is a
    // failure.
    if (posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_nPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while it stayed open, read() would not report the end
    // of the output after the child exits. Closing it here also keeps children spawned later from
    // inheriting it.
    close(fds[1]);
    m_nFd = fds[0];
}

Child::~Child()
{
    // Ends and reaps a child that is still running, so a test that returns early leaves no process
    // behind. After finish() this does nothing.
    kill();
    if (m_nFd >= 0) close(m_nFd);
}

namespace {

// A wait of nWaitMs from now; what is left of it.
class Deadline {
public:
    explicit Deadline(int nWaitMs)
        : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs))
    {
    }
    // Zero or negative once the time is up. Fixing the end point once lets a loop of many short
    // reads share a single limit: after 400 ms of a 1000 ms wait, the next poll gets about 600.
    int leftMs() const
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    m_end - std::chrono::steady_clock::now())
                                    .count());
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

} // namespace

// Drains the pipe before waiting, because a child blocked on a full pipe could not exit.
// Afterwards the child is reaped and its pid must not be signalled again, which m_bExited records
// for kill().
int Child::finish(int nWaitMs)
{
    const Deadline deadline(nWaitMs);
    while (readMore(deadline.leftMs())) {}
    // readMore() also returns false at the end of the output, so the clock decides whether this
    // was a timeout.
    if (deadline.leftMs() <= 0) ::kill(m_nPid, SIGKILL);
    int nStatus = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also hands back the resource usage of this one child.
    wait4(m_nPid, &nStatus, 0, &usage);
    m_bExited = true;
    // Linux gives ru_maxrss in kilobytes.
    m_nPeakKb = usage.ru_maxrss;
    // A timeval of 2 s and 500000 µs becomes 2.5.
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    m_dCpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A child ended by a signal has no exit code, hence -1.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// Scans what is already buffered before reading more, so a line that arrived during an earlier
// call is found without waiting. strLine is overwritten by each line examined and holds the match
// only when the result is true.
bool Child::waitForOutputLine(const std::string& strPattern, std::string& strLine, int nWaitMs)
{
    const std::regex pattern(strPattern);
    const Deadline deadline(nWaitMs);
    do {
        std::size_t nEnd;
        // Stops at the last newline, so a half-received line stays for the next round. With
        // "ab\ncd" in the buffer and m_nLinesSeen 0, the line is "ab", m_nLinesSeen becomes 3, and
        // "cd" waits for its newline.
        while ((nEnd = m_strOutput.find('\n', m_nLinesSeen)) != std::string::npos) {
            strLine = m_strOutput.substr(m_nLinesSeen, nEnd - m_nLinesSeen);
            m_nLinesSeen = nEnd + 1;
            if (std::regex_search(strLine, pattern)) return true;
        }
    } while (readMore(deadline.leftMs()));
    return false;
}

void Child::kill()
{
    // A reaped pid may already belong to another process, so an exited child is not signalled.
    if (m_nPid <= 0 || m_bExited) return;
    ::kill(m_nPid, SIGKILL);
    // Reaps the child, which would otherwise remain as a zombie.
    waitpid(m_nPid, nullptr, 0);
    m_bExited = true;
}

// False at the end of the output or at the deadline.
bool Child::readMore(int nLeftMs)
{
    pollfd poller{m_nFd, POLLIN, 0};
    // A negative timeout would make poll() wait without limit, so a passed deadline has to be
    // caught first.
    if (nLeftMs <= 0 || poll(&poller, 1, nLeftMs) <= 0) return false;
    char buffer[4096];
    // After poll() this returns what is there, up to 4096 bytes, without waiting for a full
    // buffer. A result of 0 means that the write end is closed.
    const ssize_t nRead = read(m_nFd, buffer, sizeof buffer);
    if (nRead <= 0) return false;
    m_strOutput.append(buffer, static_cast<std::size_t>(nRead));
    return true;
}

std::string makeTempDir()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal. An empty result tells the caller that no folder was made.
    char szDir[] = "/tmp/tessaly-e2e-XXXXXX";
    return mkdtemp(szDir) ? std::string(szDir) : std::string();
}

// Returns the text whether or not the pattern matched, so callers search it again to tell the two
// apart. A file that does not exist yet reads as empty and is tried again.
std::string waitForLine(const std::string& strFile, const std::string& strPattern, int nPollMs)
{
    const std::regex pattern(strPattern);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string strText;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(strFile);
        strText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (std::regex_search(strText, pattern)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(nPollMs));
    }
    return strText;
}

namespace {

// The games run against four room loops unless TESSALY_E2E_SERVER_THREADS names another count
// (1: every room on the server's main loop).
std::string serverThreads()
{
    const char* threads = getenv("TESSALY_E2E_SERVER_THREADS");
    // A variable that is set but empty counts as unset.
    return threads && *threads ? threads : "4";
}

std::vector<std::string> serverCommand(const std::string& strDir,
                                       const std::vector<std::string>& vecOptions,
                                       const ServerPorts& ports)
{
    // A port of 0, the default in ServerPorts, asks for a free one; the number really used is
    // learned from the log in running().
    std::vector<std::string> vecArgs{TESSALY_SERVER_BINARY,
                                     "--port",
                                     std::to_string(ports.nGame),
                                     "--http-port",
                                     std::to_string(ports.nHttp),
                                     "--https-port",
                                     "0",
                                     "--bind",
                                     "127.0.0.1",
                                     "--data",
                                     strDir + "/server",
                                     "--threads",
                                     serverThreads()};
    vecArgs.insert(vecArgs.end(), vecOptions.begin(), vecOptions.end());
    return vecArgs;
}

} // namespace

LocalServer::LocalServer(const std::string& strDir, const std::vector<std::string>& vecOptions,
                         const ServerPorts& ports, const std::string& strLogName)
    : m_strLog(strDir + "/" + strLogName),
      m_child(serverCommand(strDir, vecOptions, ports), m_strLog)
{
}

bool LocalServer::running(std::string& strLog)
{
    const std::string strPattern = "running: game port ([0-9]+), http port ([0-9]+)";
    strLog = waitForLine(m_strLog, strPattern);
    std::smatch ports;
    if (!m_child.started() || !std::regex_search(strLog, ports, std::regex(strPattern)))
        return false;
    // Group 0 is the whole match, so the numbers start at 1: "running: game port 4001, http port
    // 4002" gives nGame 4001 and nHttp 4002.
    m_ports.nGame = std::stoi(ports[1].str());
    m_ports.nHttp = std::stoi(ports[2].str());
    return true;
}

FaultProxy::FaultProxy(const std::string& strDir, int nGamePort,
                       const std::vector<std::string>& vecOptions)
    : m_strLog(strDir + "/proxy.log"), m_strRecord(strDir + "/proxy.jsonl"),
      m_child(
          [&] {
              std::vector<std::string> vecArgs{TESSALY_FAULTPROXY_BINARY, "--target-port",
                                               std::to_string(nGamePort), "--log", m_strRecord};
              vecArgs.insert(vecArgs.end(), vecOptions.begin(), vecOptions.end());
              return vecArgs;
          }(),
          m_strLog)
{
}

bool FaultProxy::running(std::string& strLog)
{
    const std::string strPattern = "listening: port ([0-9]+)";
    strLog = waitForLine(m_strLog, strPattern);
    std::smatch port;
    if (!m_child.started() || !std::regex_search(strLog, port, std::regex(strPattern)))
        return false;
    m_nPort = std::stoi(port[1].str());
    return true;
}

std::vector<Json::Value> FaultProxy::stopAndRead()
{
    // SIGTERM lets the proxy end by itself, unlike Child::kill(). The record is read after
    // finish() has reaped the process, when nothing more is being written to it.
    if (m_child.started()) kill(m_child.pid(), SIGTERM);
    m_child.finish(10000);
    std::ifstream file(m_strRecord);
    return parseLines(std::string(std::istreambuf_iterator<char>(file), {}));
}

std::vector<std::string> autoplayCommand(const ServerPorts& ports,
                                         const std::string& strWritableDir,
                                         const std::vector<std::string>& vecOptions)
{
    std::vector<std::string> vecArgs{TESSALY_CLIENT_BINARY,
                                     "--autoplay",
                                     "--headless",
                                     "--writable-dir",
                                     strWritableDir,
                                     "--host",
                                     "127.0.0.1",
                                     "--port",
                                     std::to_string(ports.nGame),
                                     "--api-base",
                                     "http://127.0.0.1:" + std::to_string(ports.nHttp) + "/api"};
    vecArgs.insert(vecArgs.end(), vecOptions.begin(), vecOptions.end());
    return vecArgs;
}

std::unique_ptr<Child> startAutoplay(const ServerPorts& ports, const std::string& strDir,
                                     const std::string& strName,
                                     const std::vector<std::string>& vecOptions)
{
    // Held by pointer because Child has no copy or move. For the name "creator" the data goes to
    // strDir/creator and the errors to strDir/creator.err.
    return std::make_unique<Child>(autoplayCommand(ports, strDir + "/" + strName, vecOptions),
                                   strDir + "/" + strName + ".err");
}

// Uses up the output through the room line, so a second call waits for a later room. Lines passed
// over are gone for waitForOutputLine() but remain in output().
int nextRoomId(Child& client)
{
    std::string strLine;
    if (!client.waitForOutputLine(R"("event":"room")", strLine)) return 0;
    const std::vector<Json::Value> vecLines = parseLines(strLine);
    return vecLines.empty() ? 0 : vecLines[0]["roomid"].asInt();
}

std::vector<Json::Value> parseLines(const std::string& strOutput)
{
    std::vector<Json::Value> vecLines;
    std::istringstream lines(strOutput);
    std::string strLine;
    Json::CharReaderBuilder builder;
    while (std::getline(lines, strLine)) {
        Json::Value line;
        std::string strErrors;
        std::istringstream text(strLine);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A bad line
        // fails the test but still gets an entry, so indexes keep matching line numbers.
        EXPECT_TRUE(Json::parseFromStream(builder, text, &line, &strErrors) && line.isObject())
            << "not a JSON line: " << strLine;
        vecLines.push_back(line);
    }
    return vecLines;
}

// A null value has no elements and sums to 0, so check the size as well when a sum of 0 is
// expected.
int sumOf(const Json::Value& array)
{
    int nSum = 0;
    for (const Json::Value& value : array) nSum += value.asInt();
    return nSum;
}

// Events of other kinds are skipped. A missing member reads as null, which becomes 0 or an empty
// string.
AutoplayRun readRun(const std::string& strOutput)
{
    AutoplayRun run;
    for (const Json::Value& line : parseLines(strOutput)) {
        const std::string strEvent = line["event"].asString();
        if (strEvent == "scene") run.vecScenes.push_back(line["name"].asString());
        if (strEvent == "room") run.vecRoomIds.push_back(line["roomid"].asInt());
        if (strEvent == "round") {
            run.vecRounds.push_back(line["round"].asInt());
            // Pushed together with the round number, so the same index in both vectors means the
            // same line.
            run.vecRoundScores.push_back(line["scores"]);
        }
        // A later final line replaces an earlier one, so after two games these are the totals of
        // the second.
        if (strEvent == "final") run.finalTotals = line["totals"];
        if (strEvent == "notice") run.vecNotices.push_back(line["text"].asString());
        if (strEvent == "error") run.vecErrors.push_back(line["text"].asString());
    }
    return run;
}

} // namespace e2e
