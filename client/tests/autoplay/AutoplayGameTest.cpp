// A whole game played by the program itself: the real tessaly-server (its bots fill the room at
// once and act without delay) and one headless `tessaly --autoplay` on free ports. Its standard
// output must hold only milestone lines: the scenes in order, the room, eight rounds and final
// totals that sum to zero, and the program must end by itself with exit code 0.
#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the test's own
// environment to the children.
extern char** environ;

namespace {

// Limit for the child's whole output, not for each read: finish turns it into one fixed deadline.
constexpr int kWaitMs = 90000;

// A child process: the test reads its standard output; its standard error goes to a file.
class Child {
public:
    // Starts vecArgs[0] as a path, without a PATH search, with its output tied to a pipe. If the
    // pipe or the spawn fails, m_nPid stays or becomes -1, so callers check started() before
    // anything else.
    Child(std::vector<std::string> vecArgs, const std::string& strErrorFile)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErrorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child has no use for the reading end, which belongs to the test.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        // The pointers refer to the strings in vecArgs, which outlive the spawn call; the list
        // must end with a null pointer.
        for (std::string& strArg : vecArgs) argv.push_back(strArg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_nPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its writing end: while it stayed open, read would never report
        // the end of the child's output.
        close(fds[1]);
        m_nFd = fds[0];
    }
    ~Child()
    {
        // A child that was never waited for, such as the server, is killed and reaped here. After
        // finish the process id may belong to another process, so m_bExited prevents a signal to
        // it.
        if (m_nPid > 0 && !m_bExited) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        if (m_nFd >= 0) close(m_nFd);
    }
    bool started() const { return m_nPid > 0; }
    // Everything it writes until it closes its output, then its exit code (-1: killed).
    int finish()
    {
        // Computed once, so a child that keeps writing can't extend its time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (readMore(deadline)) {}
        int nStatus = 0;
        // Also reaps a child that readMore has just killed; its status is then not a normal exit,
        // which gives -1.
        waitpid(m_nPid, &nStatus, 0);
        m_bExited = true;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    const std::string& output() const { return m_strOutput; }

private:
    // False at the end of the output or after the deadline (the child is then killed).
    bool readMore(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd poller{m_nFd, POLLIN, 0};
        // Only the time left is waited for. A poll result of 0 means the deadline passed and a
        // negative one an error; both end the child.
        if (left.count() <= 0 || poll(&poller, 1, static_cast<int>(left.count())) <= 0) {
            kill(m_nPid, SIGKILL);
            return false;
        }
        char buffer[4096];
        const ssize_t nRead = read(m_nFd, buffer, sizeof buffer);
        // A closed pipe also wakes poll, and read then returns 0, the normal end of the output.
        if (nRead <= 0) return false;
        m_strOutput.append(buffer, static_cast<std::size_t>(nRead));
        return true;
    }

    pid_t m_nPid = -1;
    int m_nFd = -1;
    bool m_bExited = false;
    std::string m_strOutput;
};

// The log file once a line matches pattern (the server's start-up line), or what it holds after
// ten seconds.
std::string startLine(const std::string& strFile, const std::regex& pattern)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string strText;
    while (std::chrono::steady_clock::now() < deadline) {
        // The file is opened and read afresh on each pass, so lines added since the last look are
        // seen; a file that doesn't exist yet reads as empty.
        std::ifstream file(strFile);
        strText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (std::regex_search(strText, pattern)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return strText;
}

// Turns each output line into a JSON object. Any other line, even an empty one, fails the test but
// does not stop the loop, so all stray lines are reported in one run.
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
        EXPECT_TRUE(Json::parseFromStream(builder, text, &line, &strErrors) && line.isObject())
            << "not a JSON line: " << strLine;
        vecLines.push_back(line);
    }
    return vecLines;
}

int sumOf(const Json::Value& array)
{
    int nSum = 0;
    for (const Json::Value& value : array) nSum += value.asInt();
    return nSum;
}

TEST(AutoplayGame, EightRoundsAgainstTheBotsToTheFinalStandings)
{
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char szDir[] = "/tmp/tessaly-autoplay-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    const std::string strDir = szDir;
    // Port 0 lets the system pick free ports, so parallel runs don't collide; the real numbers are
    // read from the log. The server is declared before the client and therefore destroyed after
    // it.
    Child server({TESSALY_SERVER_BINARY, "--port", "0", "--http-port", "0", "--https-port", "0",
                  "--bind", "127.0.0.1", "--data", strDir + "/server", "--bot-delay-ms", "0",
                  "--fill-bots-after-s", "0"},
                 strDir + "/server.log");
    ASSERT_TRUE(server.started());
    const std::regex running("running: game port ([0-9]+), http port ([0-9]+)");
    std::smatch ports;
    // Kept in a named variable because the matches in ports point into this string and are still
    // used for the client's arguments.
    const std::string strServerLog = startLine(strDir + "/server.log", running);
    ASSERT_TRUE(std::regex_search(strServerLog, ports, running)) << strServerLog;

    Child client({TESSALY_CLIENT_BINARY, "--autoplay", "--headless", "--writable-dir",
                  strDir + "/client", "--host", "127.0.0.1", "--port", ports[1].str(), "--api-base",
                  "http://127.0.0.1:" + ports[2].str() + "/api"},
                 strDir + "/client.err");
    ASSERT_TRUE(client.started());
    // Returns only when the client has ended, so the checks below see the complete output.
    const int nExit = client.finish();
    EXPECT_EQ(nExit, 0) << client.output() << "(client log: " << strDir << "/client.err)";

    const std::vector<Json::Value> vecLines = parseLines(client.output());
    std::vector<std::string> vecScenes;
    std::vector<int> vecRounds;
    // Sums each seat's scores over the rounds: 6, -2, -4 followed by -3, 5, -2 gives 3, 3, -6,
    // which the final totals must equal.
    std::vector<int> vecRoundTotals(3, 0);
    Json::Value finalTotals;
    int nRoomId = 0;
    for (const Json::Value& line : vecLines) {
        const std::string strEvent = line["event"].asString();
        if (strEvent == "scene") vecScenes.push_back(line["name"].asString());
        if (strEvent == "room") nRoomId = line["roomid"].asInt();
        if (strEvent == "round") {
            vecRounds.push_back(line["round"].asInt());
            // Stops the test before the loop below indexes three scores that may not be there.
            ASSERT_EQ(line["scores"].size(), 3u);
            EXPECT_EQ(sumOf(line["scores"]), 0) << "round " << line["round"].asInt();
            for (Json::ArrayIndex i = 0; i < 3; ++i) vecRoundTotals[i] += line["scores"][i].asInt();
        }
        if (strEvent == "final") finalTotals = line["totals"];
        EXPECT_NE(strEvent, "error") << line["text"].asString();
    }
    // The hall comes twice because the client returns to it after the room; a repeated or skipped
    // scene breaks the equality.
    EXPECT_EQ(vecScenes, (std::vector<std::string>{"login", "hall", "room", "hall"}));
    EXPECT_GT(nRoomId, 0);
    EXPECT_EQ(vecRounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Without a final line finalTotals is still null and has size 0, so the test stops here before
    // indexing it.
    ASSERT_EQ(finalTotals.size(), 3u);
    EXPECT_EQ(sumOf(finalTotals), 0);
    for (Json::ArrayIndex i = 0; i < 3; ++i)
        EXPECT_EQ(finalTotals[i].asInt(), vecRoundTotals[i]) << "the rounds add up to seat " << i;
    // After a failure the directory stays, since the messages above point to the client log in it.
    if (!HasFailure()) std::filesystem::remove_all(strDir);
}

} // namespace
