// The tessaly-server program itself: its command line, its start-up line, a clean stop on
// SIGINT and SIGTERM, owner-only data, and a log that hostile peers can neither flood nor forge.
#include "HttpFetch.h"
#include "RawTcp.h"
#include "WireClient.h"

#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) : ServerProcess(0, std::move(args)) {}
    // With fileLimit > 0 the program runs with that many descriptors at most (soft and hard).
    ServerProcess(int fileLimit, std::vector<std::string> args)
    {
        int out[2];
        pipe(out);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), TESSALY_SERVER_BINARY);
        if (fileLimit > 0)
            args.insert(args.begin(),
                        {"/bin/sh", "-c",
                         "ulimit -n " + std::to_string(fileLimit) + " && exec \"$0\" \"$@\""});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_nFd = out[0];
    }
    ~ServerProcess()
    {
        if (m_nPid > 0 && !m_bExited) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        close(m_nFd);
    }
    // Output until pattern matches (the first group returned), or "" after the time-out.
    std::string waitFor(const std::regex& pattern, int timeoutMs = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::smatch match;
        while (!std::regex_search(m_strOutput, match, pattern)) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{m_nFd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return "";
            char buf[4096];
            ssize_t n = read(m_nFd, buf, sizeof buf);
            if (n <= 0) return "";
            m_strOutput.append(buf, static_cast<size_t>(n));
        }
        return match.size() > 1 ? match[1].str() : match[0].str();
    }
    int exitCode()
    {
        int status = 0;
        waitpid(m_nPid, &status, 0);
        m_bExited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid() const { return m_nPid; }
    // Everything read so far, after reading what is there within timeoutMs.
    const std::string& output(int timeoutMs)
    {
        waitFor(std::regex("$^never"), timeoutMs);
        return m_strOutput;
    }
    // User and system CPU time the process has used, in clock ticks.
    long cpuTicks() const
    {
        std::ifstream stat("/proc/" + std::to_string(m_nPid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string skip;
        long user = 0, system = 0;
        for (int i = 0; i < 11; ++i) fields >> skip;
        fields >> user >> system;
        return user + system;
    }

private:
    pid_t m_nPid = -1;
    int m_nFd = -1;
    bool m_bExited = false;
    std::string m_strOutput;
};

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/tessaly-process-XXXXXX";
        m_strPath = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(m_strPath); }
    const std::string& path() const { return m_strPath; }

private:
    std::string m_strPath;
};

TEST(ServerProcess, HelpAndBadOptions)
{
    ServerProcess help({"--help"});
    EXPECT_FALSE(help.waitFor(std::regex("--bot-delay-ms")).empty());
    EXPECT_EQ(help.exitCode(), 0);
    ServerProcess bad({"--port", "banana"});
    EXPECT_FALSE(bad.waitFor(std::regex("bad value for --port")).empty());
    EXPECT_EQ(bad.exitCode(), 2);
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, CreatesItsDataAndStopsCleanly)
{
    TempDir dir;
    std::string data = dir.path() + "/nested/data";
    ServerProcess server({"--port", "0", "--http-port", "0", "--https-port", "0", "--bind",
                          "127.0.0.1", "--data", data, "--no-bots"});
    std::string port = server.waitFor(std::regex("running: game port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    EXPECT_TRUE(std::filesystem::exists(data + "/tls/server-cert.pem"));
    EXPECT_TRUE(std::filesystem::exists(data + "/tessaly.db"));
    using std::filesystem::perms;
    const perms othersAndGroup = perms::group_all | perms::others_all;
    for (const std::string& path : {data, data + "/tessaly.db"})
        EXPECT_EQ(std::filesystem::status(path).permissions() & othersAndGroup, perms::none)
            << path << " is for its owner only";
    WireClient client;
    ASSERT_TRUE(client.connect(std::stoi(port)));
    client.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    ASSERT_TRUE(client.waitFor(TcpCmd::HEARTBEAT, beat));
    kill(server.pid(), GetParam());
    EXPECT_FALSE(server.waitFor(std::regex("tessaly-server stopped")).empty());
    EXPECT_EQ(server.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM));

TEST(ServerProcess, APortInUseIsNamedAndOnlyTheHttpsPortLeavesTheServerRunning)
{
    TempDir dir;
    ServerProcess first({"--port", "0", "--http-port", "0", "--https-port", "0", "--bind",
                         "127.0.0.1", "--data", dir.path()});
    std::string line = first.waitFor(
        std::regex("running: (game port [0-9]+, http port [0-9]+, https port [0-9]+)"));
    std::smatch ports;
    ASSERT_TRUE(std::regex_search(
        line, ports, std::regex("game port ([0-9]+), http port ([0-9]+), https port ([0-9]+)")));
    struct Case {
        const char* pszOption;
        std::string strTaken;
        bool bRuns; // the server goes on without the WeChat stand-in
    } cases[] = {
        {"--port", ports[1].str(), false},
        {"--http-port", ports[2].str(), false},
        {"--https-port", ports[3].str(), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszOption);
        std::vector<std::string> args = {
            "--port", "0",      "--http-port", "0",      "--https-port",
            "0",      "--bind", "127.0.0.1",   "--data", dir.path() + "/" + std::to_string(++n)};
        *(std::find(args.begin(), args.end(), c.pszOption) + 1) = c.strTaken;
        ServerProcess second(args);
        EXPECT_FALSE(
            second.waitFor(std::regex("port " + c.strTaken + " is in use by another program"))
                .empty());
        if (c.bRuns) {
            EXPECT_FALSE(second.waitFor(std::regex("WeChat simulation is off")).empty());
            EXPECT_FALSE(second.waitFor(std::regex("running: game port")).empty());
        } else {
            EXPECT_EQ(second.exitCode(), 1);
        }
    }
}

std::vector<std::string> serverArgs(const std::string& data)
{
    return {"--port", "0",         "--http-port", "0",  "--https-port", "0",
            "--bind", "127.0.0.1", "--data",      data, "--no-bots"};
}

bool heartbeatAnswered(int port)
{
    WireClient client;
    if (!client.connect(port)) return false;
    client.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    return client.waitFor(TcpCmd::HEARTBEAT, beat);
}

// Flooded with connections beyond its descriptors, with the default cap (which fits the
// descriptor limit) and with a cap above it (accept() itself runs out).
class DescriptorFlood : public ::testing::TestWithParam<const char*> {};

TEST_P(DescriptorFlood, ItPausesAcceptingQuietlyAndServesAgainAfterwards)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' own checks open descriptors; with none left they report false errors.
    if (std::string(GetParam()) != "{}") GTEST_SKIP() << "runs out of descriptors on purpose";
#endif
    TempDir dir;
    std::ofstream(dir.path() + "/settings.json") << GetParam();
    ServerProcess server(64, serverArgs(dir.path()));
    std::string port = server.waitFor(std::regex("running: game port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    std::vector<std::unique_ptr<RawTcp>> flood;
    for (int i = 0; i < 100; ++i) {
        flood.push_back(std::make_unique<RawTcp>());
        flood.back()->connect(std::stoi(port));
    }
    size_t logged = server.output(300).size();
    long ticks = server.cpuTicks();
    size_t loggedLater = server.output(1000).size();
    EXPECT_LT(server.cpuTicks() - ticks, 30) << "no busy loop on a failing accept()";
    EXPECT_LT(loggedLater - logged, 2000u) << "one line per interval, not per attempt";
    flood.clear();
    EXPECT_TRUE(heartbeatAnswered(std::stoi(port)));
}

INSTANTIATE_TEST_SUITE_P(Caps, DescriptorFlood,
                         ::testing::Values("{}", "{\"max_connections\": 1000}"));

TEST(ServerProcess, RepeatedBadInputIsLoggedOncePerIntervalAndNoValueStartsALine)
{
    TempDir dir;
    ServerProcess server(serverArgs(dir.path()));
    std::string port = server.waitFor(std::regex("running: game port ([0-9]+)"));
    std::string http = server.waitFor(std::regex("http port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    size_t before = server.output(100).size();
    WireClient junk;
    ASSERT_TRUE(junk.connect(std::stoi(port)));
    std::string frames;
    for (int i = 0; i < 1000; ++i) frames += TcpFrame::encodeFrame("junk " + std::to_string(i));
    junk.sendRaw(frames);
    junk.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    ASSERT_TRUE(junk.waitFor(TcpCmd::HEARTBEAT, beat));
    const std::string forged = "2026-01-01 00:00:00.000 [error] forged";
    HttpFetch::get("http://127.0.0.1:" + http +
                   "/api?action=x%0A2026-01-01%2000%3A00%3A00.000%20%5Berror%5D%20forged&param=");
    const std::string& log = server.output(300);
    std::string after = log.substr(before);
    EXPECT_LT(after.size(), 1000u) << after.substr(0, 2000);
    EXPECT_NE(after.find("\\n" + forged), std::string::npos) << after;
    EXPECT_EQ(log.find("\n" + forged), std::string::npos) << "a line of its own";
}

} // namespace
