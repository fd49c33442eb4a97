// The tessaly-server program itself: its command line, its start-up line, and a clean stop on
// SIGINT and SIGTERM.
#include "WireClient.h"

#include "wire/TcpMessageCodes.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace {

// Runs the server binary as a child process and collects its output through a pipe. waitFor()
// reads until a pattern shows up, exitCode() reaps the child, and the destructor kills a child
// that was not reaped, so a failed assertion leaves no server behind. Call waitFor() for the
// expected last words before exitCode(), which blocks without a time limit.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args)
    {
        int out[2];
        pipe(out);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both output streams share one pipe, so a test need not know which of them a message is
        // written to.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), TESSALY_SERVER_BINARY);
        std::vector<char*> argv;
        // The pointers refer into the strings of args, so args must not change from here until the
        // spawn; the program name was inserted before for that reason.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&m_nPid, TESSALY_SERVER_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its copy of the write end. While it is open, read() would not
        // report end of file after the child exits, and waitFor() would sit out its whole time
        // limit.
        close(out[1]);
        m_nFd = out[0];
    }
    ~ServerProcess()
    {
        // A reaped pid may already belong to another process, so it must not be signalled again.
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
        // The search covers everything read so far, so it finds text that was split over two reads
        // or arrived together with an earlier match.
        while (!std::regex_search(m_strOutput, match, pattern)) {
            // Recomputed against a fixed deadline, so a child that keeps printing cannot stretch
            // the wait.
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
        // Death by a signal gives -1, so it cannot pass for a clean exit with 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid() const { return m_nPid; }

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
        // mkdtemp() writes the final name into its argument, which is why the pattern is a local
        // array and not a literal.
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
    // Neither directory exists yet, so the server has to create the parent as well.
    std::string data = dir.path() + "/nested/data";
    // Port 0 lets the system pick a free port; the game port in use is then read from the start-up
    // line.
    ServerProcess server({"--port", "0", "--http-port", "0", "--https-port", "0", "--bind",
                          "127.0.0.1", "--data", data, "--no-bots"});
    std::string port = server.waitFor(std::regex("running: game port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    EXPECT_TRUE(std::filesystem::exists(data + "/tls/server-cert.pem"));
    EXPECT_TRUE(std::filesystem::exists(data + "/tessaly.db"));
    WireClient client;
    ASSERT_TRUE(client.connect(std::stoi(port)));
    // A heartbeat answered over TCP shows that the server is really serving before the signal
    // arrives.
    client.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    ASSERT_TRUE(client.waitFor(TcpCmd::HEARTBEAT, beat));
    kill(server.pid(), GetParam());
    EXPECT_FALSE(server.waitFor(std::regex("tessaly-server stopped")).empty());
    EXPECT_EQ(server.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM));

TEST(ServerProcess, APortInUseIsReportedAndTheProgramFails)
{
    TempDir dir;
    ServerProcess first({"--port", "0", "--http-port", "0", "--https-port", "0", "--bind",
                         "127.0.0.1", "--data", dir.path()});
    std::string port = first.waitFor(std::regex("running: game port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    // A data directory of its own leaves the game port as the one thing the two servers share. The
    // first still runs and holds it until the test ends.
    ServerProcess second({"--port", port, "--http-port", "0", "--https-port", "0", "--bind",
                          "127.0.0.1", "--data", dir.path() + "/second"});
    EXPECT_FALSE(second.waitFor(std::regex("cannot listen")).empty());
    EXPECT_EQ(second.exitCode(), 1);
}

} // namespace
