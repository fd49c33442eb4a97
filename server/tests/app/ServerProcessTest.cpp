// The tessaly-server program itself: its command line, its start-up line, a clean stop on
// SIGINT and SIGTERM, owner-only data, and a log that hostile peers can neither flood nor forge.
#include "HttpFetch.h"
#include "RawTcp.h"
#include "WireClient.h"

#include "TestServer.h"
#include "core/JsonText.h"
#include "wire/TcpFrame.h"
#include "wire/TcpMessageCodes.h"

#include <tessaly/BuildSettings.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the real server program as a child process, talks to it over its game, HTTP and HTTPS
// ports, and judges it by its output, exit code, files, memory and CPU time. ServerProcess spawns
// the program and collects what it prints; tests let the system choose the ports and read them
// from the start-up line before they connect. TempDir holds each run's data and is declared before
// the process, so that the process is gone when the directory is removed. Later tests read the log
// file instead of the pipe and stop the server before they check it.
extern char** environ;

namespace {

// The program under test: this build's, or another one (an older build, for its figures).
std::string serverBinary()
{
    // An empty variable counts as unset, so the build's own binary is used.
    const char* other = getenv("TESSALY_SERVER_UNDER_TEST");
    return other && *other ? other : TESSALY_SERVER_BINARY;
}

class ServerProcess {
public:
    // A limit of 0 means that the program inherits this process's descriptor limit.
    explicit ServerProcess(std::vector<std::string> args) : ServerProcess(0, std::move(args)) {}
    // With fileLimit > 0 the program runs with that many descriptors at most (soft and hard).
    ServerProcess(int fileLimit, std::vector<std::string> args)
    {
        int out[2];
        pipe(out);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both output streams go into the one pipe, so waitFor sees them as a single text.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), serverBinary());
        // The shell gets the server's path as $0 and its options as $@. Its exec replaces the
        // shell under the same process id, so signals, waitpid and the /proc figures concern the
        // server and not a wrapper.
        if (fileLimit > 0)
            args.insert(args.begin(),
                        {"/bin/sh", "-c",
                         "ulimit -n " + std::to_string(fileLimit) + " && exec \"$0\" \"$@\""});
        // The pointers lead into the strings of args, so args must not change between here and the
        // spawn.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Without closing this copy of the write end, read would not report the end of the output
        // when the child exits, and waitFor would sit out its whole time-out.
        close(out[1]);
        m_nFd = out[0];
    }
    ~ServerProcess()
    {
        // A child already reaped by exitCode is left alone, since its process id may by now belong
        // to another process.
        if (m_nPid > 0 && !m_bExited) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        close(m_nFd);
    }
    // Output until pattern matches (the first group returned), or "" after the time-out.
    std::string waitFor(const std::regex& pattern, int timeoutMs = 10000)
    {
        // One deadline for the whole wait: output that keeps coming without a match doesn't extend
        // it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::smatch match;
        // The search covers everything read since the start, and a match consumes nothing. A
        // second call can therefore pick another value out of the same start-up line, or find a
        // line printed earlier.
        while (!std::regex_search(m_strOutput, match, pattern)) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{m_nFd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return "";
            char buf[4096];
            ssize_t n = read(m_nFd, buf, sizeof buf);
            // The end of the output also returns "", so a program that exits without printing the
            // pattern fails the wait at once.
            if (n <= 0) return "";
            m_strOutput.append(buf, static_cast<size_t>(n));
        }
        return match.size() > 1 ? match[1].str() : match[0].str();
    }
    int exitCode()
    {
        // Blocks without a time-out until the process ends. It gives -1 if a signal killed the
        // process, so a server that dies of SIGTERM is told apart from one that handles it and
        // exits with 0.
        int status = 0;
        waitpid(m_nPid, &status, 0);
        m_bExited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid() const { return m_nPid; }
    // Everything read so far, after reading what is there within timeoutMs.
    const std::string& output(int timeoutMs)
    {
        // A letter can't follow the end of a line, so this pattern can't match and waitFor keeps
        // reading until the time is up or the output ends. The result is a reference to the
        // growing text; callers who compare sizes take them as values first.
        waitFor(std::regex("$^never"), timeoutMs);
        return m_strOutput;
    }
    // Resident memory in MiB.
    long rssMb() const
    {
        std::ifstream status("/proc/" + std::to_string(m_nPid) + "/status");
        std::string line;
        // The kernel gives this figure in kB. Without such a line, as when the process is gone,
        // the result is -1.
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
        return -1;
    }
    // User and system CPU time the process has used, in clock ticks.
    long cpuTicks() const
    {
        std::ifstream stat("/proc/" + std::to_string(m_nPid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The program name stands in parentheses and may itself hold spaces or parentheses, so
        // counting starts behind the last one. The 11 fields from the state on are skipped; user
        // and system time follow as fields 14 and 15.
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
    // Set once waitpid has collected the process; the destructor then neither kills nor waits.
    bool m_bExited = false;
    std::string m_strOutput;
};

class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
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
    // Neither directory exists yet, so the server has to create the whole path.
    std::string data = dir.path() + "/nested/data";
    ServerProcess server({"--port", "0", "--http-port", "0", "--https-port", "0", "--bind",
                          "127.0.0.1", "--data", data, "--no-bots"});
    std::string port = server.waitFor(std::regex("running: game port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    EXPECT_TRUE(std::filesystem::exists(data + "/tls/server-cert.pem"));
    EXPECT_TRUE(std::filesystem::exists(data + "/tessaly.db"));
    using std::filesystem::perms;
    // Only the group and other bits are compared; what the owner may do is left open.
    const perms othersAndGroup = perms::group_all | perms::others_all;
    for (const std::string& path : {data, data + "/tessaly.db"})
        EXPECT_EQ(std::filesystem::status(path).permissions() & othersAndGroup, perms::none)
            << path << " is for its owner only";
    WireClient client;
    ASSERT_TRUE(client.connect(std::stoi(port)));
    // A heartbeat needs no login, hence user 0. Its answer shows that the server is serving when
    // the signal comes.
    client.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    ASSERT_TRUE(client.waitFor(TcpCmd::HEARTBEAT, beat));
    kill(server.pid(), GetParam());
    EXPECT_FALSE(server.waitFor(std::regex("tessaly-server stopped")).empty());
    EXPECT_EQ(server.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM));

// Rooms open on each of four room loops when SIGTERM comes: every loop stops, the process exits 0.
TEST(ServerProcess, SigtermWithRoomsOnEveryLoopStopsCleanly)
{
    // Must equal the number given to --threads below, as the loop is worked out from it.
    constexpr int kLoops = 4;
    TempDir dir;
    ServerProcess server({"--port", "0", "--http-port", "0", "--https-port", "0", "--bind",
                          "127.0.0.1", "--data", dir.path(), "--threads", "4", "--seed", "12345",
                          "--fill-bots-after-s", "0", "--bot-delay-ms", "0"});
    std::string line = server.waitFor(std::regex("running: (game port [0-9]+, http port [0-9]+)"));
    // The match keeps iterators into line, so line has to outlive it.
    std::smatch ports;
    ASSERT_TRUE(
        std::regex_search(line, ports, std::regex("game port ([0-9]+), http port ([0-9]+)")));
    const std::string httpBase = "http://127.0.0.1:" + ports[2].str();
    std::vector<std::unique_ptr<WireClient>> players;
    std::set<int> loops;
    // Each new player opens one room, until every loop has one; forty tries leave ample room for
    // several landing on the same loop.
    for (int i = 0; i < 40 && loops.size() < kLoops; ++i) {
        std::string key;
        const int uid = TestServer::guestLoginAt(httpBase, "sigterm-" + std::to_string(i), &key);
        ASSERT_NE(uid, 0);
        players.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(players.back()->connect(std::stoi(ports[1].str())));
        Json::Value create = request(TcpCmd::REQ_CREATE_ROOM, uid);
        create["skey"] = key;
        create["board_choose"] = 8;
        create["game_type"] = 1;
        players.back()->send(create);
        Json::Value entered;
        ASSERT_TRUE(players.back()->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
        // A room's loop is taken to be its id modulo the number of loops: room 100006 would count
        // for loop 2.
        loops.insert(entered["roomid"].asInt() % kLoops);
    }
    ASSERT_EQ(loops.size(), size_t(kLoops));
    kill(server.pid(), SIGTERM);
    EXPECT_FALSE(server.waitFor(std::regex("tessaly-server stopped")).empty());
    EXPECT_EQ(server.exitCode(), 0);
}

TEST(ServerProcess, APortInUseIsNamedAndOnlyTheHttpsPortLeavesTheServerRunning)
{
    TempDir dir;
    // This server holds its three ports for the whole test, so each later one runs into a port
    // that is really taken.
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
        // Every port starts as 0, and the value behind the option under test is then replaced by
        // the taken port, so only that one can clash. The counter gives each run a data directory
        // of its own.
        std::vector<std::string> args = {
            "--port", "0",      "--http-port", "0",      "--https-port",
            "0",      "--bind", "127.0.0.1",   "--data", dir.path() + "/" + std::to_string(++n)};
        *(std::find(args.begin(), args.end(), c.pszOption) + 1) = c.strTaken;
        ServerProcess second(args);
        EXPECT_FALSE(
            second.waitFor(std::regex("port " + c.strTaken + " is in use by another program"))
                .empty());
        // A taken HTTPS port costs only the WeChat simulation, and the start-up line still
        // appears. For the other two ports the program must exit with 1.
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

bool heartbeatAnswered(int port, const char* from = "127.0.0.1")
{
    // False if the connection fails as well as when no answer comes. The from address lets a
    // caller come from another loopback address than its earlier connections.
    WireClient client;
    if (!client.connect(port, from)) return false;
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
    // Has to be on disk before the server starts; the temporary stream is closed at the end of
    // this statement.
    std::ofstream(dir.path() + "/settings.json") << GetParam();
    ServerProcess server(64, serverArgs(dir.path()));
    std::string port = server.waitFor(std::regex("running: game port ([0-9]+)"));
    ASSERT_FALSE(port.empty());
    std::vector<std::unique_ptr<RawTcp>> flood;
    // A hundred connections against a limit of 64 descriptors. The result of connect is ignored,
    // because the later ones may well fail.
    for (int i = 0; i < 100; ++i) {
        flood.push_back(std::make_unique<RawTcp>());
        flood.back()->connect(std::stoi(port));
    }
    // The first 300 ms let the flood settle and its first messages arrive, so the second that
    // follows measures only the steady state.
    size_t logged = server.output(300).size();
    long ticks = server.cpuTicks();
    size_t loggedLater = server.output(1000).size();
    // At the usual 100 ticks a second, 30 ticks are 0.3 s of CPU time in about one second; a loop
    // spinning on accept() would use nearly all of it.
    EXPECT_LT(server.cpuTicks() - ticks, 30) << "no busy loop on a failing accept()";
    EXPECT_LT(loggedLater - logged, 2000u) << "one line per interval, not per attempt";
    flood.clear();
    // Another address: the flooder's own may still be at its cap until the server has seen its
    // connections end.
    EXPECT_TRUE(heartbeatAnswered(std::stoi(port), "127.0.0.2"));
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
    // Marks where the start-up output ends, so that only what the bad input causes is measured.
    size_t before = server.output(100).size();
    WireClient junk;
    ASSERT_TRUE(junk.connect(std::stoi(port)));
    std::string frames;
    for (int i = 0; i < 1000; ++i) frames += TcpFrame::encodeFrame("junk " + std::to_string(i));
    junk.sendRaw(frames);
    // Sent on the same connection behind the junk, so its answer means that the thousand frames
    // have been read, and that they didn't cost the peer its connection.
    junk.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    ASSERT_TRUE(junk.waitFor(TcpCmd::HEARTBEAT, beat));
    const std::string forged = "2026-01-01 00:00:00.000 [error] forged";
    // The %0A decodes to a line break within the action name. The log must show it as a backslash
    // and an n, which keeps the forged text inside the server's own line.
    HttpFetch::get("http://127.0.0.1:" + http +
                   "/api?action=x%0A2026-01-01%2000%3A00%3A00.000%20%5Berror%5D%20forged&param=");
    const std::string& log = server.output(300);
    std::string after = log.substr(before);
    // Less than one byte per junk frame, so a line for each of them would go far over.
    EXPECT_LT(after.size(), 1000u) << after.substr(0, 2000);
    EXPECT_NE(after.find("\\n" + forged), std::string::npos) << after;
    EXPECT_EQ(log.find("\n" + forged), std::string::npos) << "a line of its own";
}

struct UploadFlood {
    const char* name;
    int nConnections;
    bool bWithKey; // a valid session key: the heads pass, the budget of bodies holds
    long nLimitMb;
};

class UploadMemory : public ::testing::TestWithParam<UploadFlood> {};

// Raises this process's descriptor limit to fit n sockets; false when the hard limit is lower.
bool descriptorsFor(int n)
{
    // The soft limit goes up to the hard one and stays there for the rest of this process. The 64
    // on top of n leave room for the files and pipes already open.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > rlim_t(n) + 64;
}

// The server's own deadline for a request and its answer (30 s), with a margin.
constexpr int kServerClosesWithinMs = 35000;

// Every connection announces a body just under the upload limit and sends it as fast as the
// server takes it; the server's memory is read while they are all open, and again after they
// closed.
TEST_P(UploadMemory, BodiesInFlightStayWithinTheBudget)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory is no measure of the server's";
#endif
    const UploadFlood& f = GetParam();
    // This has to come before the server is spawned: the child inherits the raised limit and needs
    // a descriptor for each connection too.
    if (!descriptorsFor(f.nConnections)) GTEST_SKIP() << "descriptor limit too low";
    TempDir dir;
    // All connections come from one loopback address, so the cap per address must not be what
    // stops them.
    std::ofstream(dir.path() + "/settings.json") << "{\"max_connections_per_address\": 100000}";
    ServerProcess server(serverArgs(dir.path()));
    std::string http = server.waitFor(std::regex("http port ([0-9]+)"));
    ASSERT_FALSE(http.empty());
    std::string query = "action=ChatSendSound&param=%7B%7D&uid=100001&skey=0000";
    if (f.bWithKey) {
        // A real login gives a key that lets the heads through, so that the budget is what has to
        // hold the memory down.
        Json::Value login = HttpFetch::json(
            HttpFetch::get("http://127.0.0.1:" + http +
                           "/api?action=VisitLogin&param=%7B%22udid%22%3A%22m%22%7D"));
        query = "action=ChatSendSound&param=%7B%7D&uid=" + login["data"]["uid"].asString() +
            "&skey=" + login["data"]["skey"].asString();
    }
    // Just under 2 MiB each: 400 such bodies are about 800 MiB and 1500 about 3000, far above the
    // 300 MiB allowed, so keeping them all in memory would fail the test.
    const size_t body = 2 * 1024 * 1024 - 1;
    const std::string head = "POST /api?" + query +
        " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body) + "\r\n\r\n";
    const std::string chunk(256 * 1024, 'v');
    long idleMb = server.rssMb();
    std::vector<std::unique_ptr<RawTcp>> flood;
    std::vector<size_t> sent(f.nConnections, 0);
    for (int i = 0; i < f.nConnections; ++i) {
        flood.push_back(std::make_unique<RawTcp>());
        ASSERT_TRUE(flood.back()->connect(std::stoi(http)));
        ASSERT_TRUE(flood.back()->send(head));
    }
    // Until every body is sent or refused (its connection closed by the server).
    for (bool busy = true; busy;) {
        busy = false;
        // Takes the connections in turn with at most 256 KiB each, so that many bodies grow side
        // by side instead of one after the other.
        for (int i = 0; i < f.nConnections; ++i) {
            if (sent[i] >= body) continue;
            long n = flood[i]->sendSome(chunk.data(), std::min(chunk.size(), body - sent[i]));
            // A negative result means that the connection is gone, as after a refusal; the body
            // then counts as finished, or the loop would not end.
            sent[i] = n < 0 ? body : sent[i] + size_t(n);
            busy = true;
        }
        // A poll without descriptors is just a pause of 1 ms.
        if (busy) poll(nullptr, 0, 1);
    }
    long openMb = server.rssMb();
    // The server answers and closes every connection itself; only once it has closed them all
    // does it hold no body. Game requests go before HTTP work, so an answered heartbeat alone
    // says nothing of the bodies still being read; after the last close it shows that the turn
    // of the loop that closed it (and gave the heap back) is over.
    for (auto& conn : flood) {
        conn->readUntilClosed(kServerClosesWithinMs);
        ASSERT_TRUE(conn->closedByPeer());
    }
    flood.clear();
    // The game port was printed at the start, so waitFor finds it in the output it has kept.
    ASSERT_TRUE(heartbeatAnswered(std::stoi(server.waitFor(std::regex("game port ([0-9]+)")))));
    long afterMb = server.rssMb();
    printf("server memory: %ld MiB idle, %ld MiB with %d uploads open, %ld MiB after\n", idleMb,
           openMb, f.nConnections, afterMb);
    EXPECT_LT(openMb, f.nLimitMb);
    EXPECT_LT(afterMb, idleMb + 64) << "given back after the connections closed";
}

INSTANTIATE_TEST_SUITE_P(Uploads, UploadMemory,
                         ::testing::Values(UploadFlood{"without_key_1500", 1500, false, 300},
                                           UploadFlood{"without_key_400", 400, false, 300},
                                           UploadFlood{"with_key_400", 400, true, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string fileText(const std::string& path)
{
    // A file that can't be opened gives "", so callers may ask for logs that don't exist yet.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string allLogs(const std::string& path)
{
    std::string text;
    // The current file comes first, then up to three rotated ones. A missing file adds nothing.
    for (const char* suffix : {"", ".1", ".2", ".3"}) text += fileText(path + suffix);
    return text;
}

// Counts line ends, so a last line still without one is left out.
int lineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::string> loggedArgs(const std::string& data, const std::string& log,
                                    const std::string& maxKb)
{
    std::vector<std::string> args = serverArgs(data);
    // The level stays the last argument, since LogFloods replaces it through args.back().
    for (const std::string& a : {std::string("--log-file"), log, std::string("--log-max-kb"), maxKb,
                                 std::string("--log-level"), std::string("debug")})
        args.push_back(a);
    return args;
}

// Connects client and checks uid in with its session key.
bool checkedIn(WireClient& client, int port, int uid, const std::string& skey)
{
    Json::Value checkIn = request(TcpCmd::REQ_CHECK_IN, uid);
    checkIn["skey"] = skey;
    Json::Value answer;
    if (!client.connect(port)) return false;
    client.send(checkIn);
    return client.waitFor(TcpCmd::SRV_CHECK_IN, answer);
}

// The first group of pattern in the log file once it is there; "" after 10 s.
std::string waitInFile(const std::string& path, const std::regex& pattern)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::smatch match;
    std::string text = fileText(path);
    // With a log file the tests look for the start-up line there, not in the pipe. The whole file
    // is read again every 10 ms until the pattern, which needs a group, matches.
    while (!std::regex_search(text, match, pattern)) {
        if (std::chrono::steady_clock::now() > deadline) return "";
        poll(nullptr, 0, 10);
        text = fileText(path);
    }
    return match[1].str();
}

// Logins of both kinds, a check-in with the session key, at the debug level that shows every
// request: no secret reaches the log, which only its owner may read.
TEST(ServerLogFile, HoldsNoSecretAndOnlyItsOwnerMayReadIt)
{
    TempDir dir;
    std::string log = dir.path() + "/logs/server.log";
    ServerProcess server(loggedArgs(dir.path() + "/data", log, "10240"));
    std::string game = waitInFile(log, std::regex("running: game port ([0-9]+)"));
    std::string http = waitInFile(log, std::regex("http port ([0-9]+)"));
    std::string https = waitInFile(log, std::regex("https port ([0-9]+)"));
    ASSERT_FALSE(game.empty());
    // Distinctive enough that finding it in the log can't be chance.
    const std::string udid = "device-9f8e7d6c5b4a";
    std::string skey;
    int uid = TestServer::guestLoginAt("http://127.0.0.1:" + http, udid, &skey);
    ASSERT_NE(uid, 0);
    // This request goes over HTTPS, so the fetch is given the certificate that the server has put
    // in its data directory.
    Json::Value token = HttpFetch::json(HttpFetch::get(
        "https://127.0.0.1:" + https + "/sns/oauth2/access_token?appid=" + tessaly::kWeChatAppId +
            "&secret=" + tessaly::kWeChatAppSecret + "&code=c0de&grant_type=authorization_code",
        dir.path() + "/data/tls/server-cert.pem"));
    ASSERT_TRUE(token["access_token"].isString()) << token.toStyledString();
    Json::Value wx;
    // The WeChat login uses the id and the token from the answer above, so both pass through the
    // server and could end up in its log.
    wx["wx_id"] = token["unionid"];
    wx["access_token"] = token["access_token"];
    wx["nick_name"] = "n";
    EXPECT_EQ(HttpFetch::json(HttpFetch::get(
                  HttpFetch::apiUrl("http://127.0.0.1:" + http + "/api", "WxLogin", wx, 0)))["ret"],
              0);
    WireClient client;
    ASSERT_TRUE(checkedIn(client, std::stoi(game), uid, skey));
    // The server is stopped before the log is read, so what it writes while shutting down is
    // searched as well.
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.exitCode(), 0);
    std::string text = allLogs(log);
    // Without this check an empty log would pass: the field's name must be there while its value
    // must not.
    EXPECT_NE(text.find("skey"), std::string::npos) << "the check-in is in the log";
    for (const std::string& secret : {udid, skey, token["access_token"].asString(),
                                      token["unionid"].asString(), token["openid"].asString()})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
    using std::filesystem::perms;
    // The directory must have exactly mode 0700 and the file below 0600; a missing owner right
    // fails as well as an extra one for others.
    EXPECT_EQ(std::filesystem::status(dir.path() + "/logs").permissions() & perms::all,
              perms::owner_all);
    EXPECT_EQ(std::filesystem::status(log).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
}

struct LogFlood {
    const char* name;
    int nRequests;    // refused requests of a checked-in player
    int nConnections; // connections that come and go without logging in
    const char* pMaxKb;
};

class LogFloods : public ::testing::TestWithParam<LogFlood> {};

// What a peer's flood costs the log: a few lines, in files rotated by size.
TEST_P(LogFloods, CostAFewLinesInRotatedFiles)
{
    const LogFlood& f = GetParam();
    TempDir dir;
    std::string log = dir.path() + "/logs/server.log";
    std::vector<std::string> args = loggedArgs(dir.path() + "/data", log, f.pMaxKb);
    // Replaces the debug level, which shows every request, since the line count below is meant for
    // normal logging.
    args.back() = "info";
    ServerProcess server(args);
    std::string game = waitInFile(log, std::regex("running: game port ([0-9]+)"));
    std::string http = waitInFile(log, std::regex("http port ([0-9]+)"));
    ASSERT_FALSE(game.empty());
    std::string skey;
    int uid = TestServer::guestLoginAt("http://127.0.0.1:" + http, "flooder", &skey);
    ASSERT_NE(uid, 0);
    size_t before = allLogs(log).size();
    WireClient player;
    ASSERT_TRUE(checkedIn(player, std::stoi(game), uid, skey));
    std::string frames;
    // The frames are put together first and sent in one go, so the server gets them as fast as it
    // can read.
    for (int i = 0; i < f.nRequests; ++i)
        frames += TcpFrame::encodeFrame(
            server::JsonText::compact(request(TcpCmd::REQ_READY, uid, 123456)));
    player.sendRaw(frames);
    // Another client gets its answer although the flood has just been sent.
    ASSERT_TRUE(heartbeatAnswered(std::stoi(game)));
    for (int i = 0; i < f.nConnections; ++i) {
        // Goes out of scope at the end of each round, so the connections follow one another
        // instead of piling up.
        RawTcp passing;
        ASSERT_TRUE(passing.connect(std::stoi(game)));
    }
    // Sent behind the flood on the same connection, so the answer comes only when those frames
    // have been read; hence the longer wait of 30 s.
    player.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value answer;
    ASSERT_TRUE(player.waitFor(TcpCmd::HEARTBEAT, answer, 30000));
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.exitCode(), 0);
    std::string text = allLogs(log).substr(before);
    // Up to 22000 refused requests and passing connections have to fit into fewer than 40 lines,
    // start of session and shutdown included.
    EXPECT_LT(lineCount(text), 40) << text.substr(0, 4000);
    // The size limit is in KiB: with "1" the current file may hold at most 1024 bytes, which makes
    // the third case rotate early.
    EXPECT_LE(int64_t(std::filesystem::file_size(log)), std::stoll(f.pMaxKb) * 1024);
}

INSTANTIATE_TEST_SUITE_P(Floods, LogFloods,
                         ::testing::Values(LogFlood{"refused_requests", 20000, 0, "10240"},
                                           LogFlood{"connections", 0, 2000, "10240"},
                                           LogFlood{"both_in_small_files", 20000, 2000, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
