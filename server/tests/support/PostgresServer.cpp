/*
 * Runs a private PostgreSQL server for the tests in a temporary directory, reached through a Unix
 * socket. The first call of shared() starts it: initdb makes the data directory, postgres is
 * launched, and waitUntilReady polls it, creates the database and keeps an admin connection.
 * freshUri() uses that connection to give each caller a new, empty schema, so it needs a server
 * that started. Destroying the object stops the server and deletes its directory.
 */
#include "PostgresServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The newest installed server, as Debian lays it out (one directory per major version).
std::string findBinaries()
{
    std::string best;
    int bestVersion = 0;
    std::error_code error;
    // With the error argument a missing directory gives an empty loop instead of an exception, and
    // so an empty result.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        // Compared as numbers, so 10 beats 9. A name that is no number gives 0 and is never
        // chosen.
        int version = atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb") &&
            fs::exists(entry.path() / "bin" / "postgres")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. Returns
// 0 if any step fails.
int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// The user initdb and postgres run as: ourselves, or "postgres" when we are root.
struct RunAs {
    // When false, the process keeps its user and the two ids are unused.
    bool bSwitch = false;
    uid_t nUid = 0;
    gid_t nGid = 0;
};

bool runAs(RunAs& out, std::string& reason)
{
    // PostgreSQL refuses to run as root, so only root has to look for another user.
    if (geteuid() != 0) return true;
    passwd* pw = getpwnam("postgres");
    if (!pw) {
        reason = "running as root and there is no postgres user to run PostgreSQL as";
        return false;
    }
    out = {true, pw->pw_uid, pw->pw_gid};
    return true;
}

// Starts argv as who, its output into log; the child dies with us (a crashed test leaves no
// server behind).
pid_t spawn(const std::vector<std::string>& argv, const RunAs& who, const std::string& log)
{
    // execv wants a null-terminated array of mutable pointers. They point into argv's strings, and
    // the array is built before the fork so that the child need not allocate.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
    }
    closefrom(STDERR_FILENO + 1); // the server keeps none of the test's descriptors
    // The order matters: groups and gid go first, because after setuid the process no longer has
    // the right to change them.
    if (who.bSwitch &&
        (setgroups(0, nullptr) != 0 || setgid(who.nGid) != 0 || setuid(who.nUid) != 0))
        _exit(126);
    // Set after the change of user, which clears it.
    prctl(PR_SET_PDEATHSIG, SIGINT);
    // If the parent died before prctl took effect, no signal will come; the changed parent pid
    // reveals that.
    if (getppid() != parent) _exit(1);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
}

// At most the last 800 bytes of a log, for the failure reasons; a file that cannot be read gives
// an empty string.
std::string tail(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 800 ? all.substr(all.size() - 800) : all;
}

// Changes the owner of this one directory, not of what is in it, so start() calls it for each
// directory it makes.
bool ownTree(const std::string& dir, const RunAs& who)
{
    return !who.bSwitch || chown(dir.c_str(), who.nUid, who.nGid) == 0;
}

} // namespace

bool PostgresServer::installed() { return !findBinaries().empty(); }

// Returns null with the reason when there is no server. The outcome of the first try is kept, so a
// failed start is not repeated for every test; the lock lets threads call this at once.
PostgresServer* PostgresServer::shared(std::string& reason)
{
    static std::mutex startMutex;
    static std::unique_ptr<PostgresServer> server;
    static std::string whyNot;
    static bool tried = false;
    std::lock_guard<std::mutex> lock(startMutex);
    if (!tried) {
        tried = true;
        server.reset(new PostgresServer());
        // Dropping the object also removes whatever the failed start left behind.
        if (!server->start(whyNot)) server.reset();
    }
    reason = whyNot;
    return server.get();
}

bool PostgresServer::start(std::string& reason)
{
    std::string bin = findBinaries();
    if (bin.empty()) {
        reason = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
        return false;
    }
    RunAs who;
    if (!runAs(who, reason)) return false;
    char pattern[] = "/tmp/tessaly-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        reason = "cannot make a temporary directory";
        return false;
    }
    m_strDir = pattern;
    std::string run = m_strDir + "/run";
    mkdir(run.c_str(), 0700);
    if (!ownTree(m_strDir, who) || !ownTree(run, who)) {
        reason = "cannot hand " + m_strDir + " to the postgres user";
        return false;
    }
    std::string initLog = m_strDir + "/initdb.log";
    // initdb has to finish before postgres can use the data directory, so it is waited for and its
    // log quoted on failure.
    pid_t init = spawn({bin + "/initdb", "-D", m_strDir + "/data", "-U", "postgres", "-A", "trust",
                        "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                       who, initLog);
    int status = 0;
    if (init < 0 || waitpid(init, &status, 0) != init || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        reason = "initdb failed: " + tail(initLog);
        return false;
    }
    m_nPort = freePort();
    // The empty listen_addresses turns TCP off; the port only names the socket file in run. The
    // three settings turned off give up crash safety for speed, which costs nothing for data that
    // is thrown away.
    m_nPid = spawn({bin + "/postgres", "-D", m_strDir + "/data", "-k", run, "-p",
                    std::to_string(m_nPort), "-c", "listen_addresses=", "-c", "fsync=off", "-c",
                    "synchronous_commit=off", "-c", "full_page_writes=off"},
                   who, m_strDir + "/postgres.log");
    return m_nPid > 0 && waitUntilReady(reason);
}

bool PostgresServer::waitUntilReady(std::string& reason)
{
    // A host that starts with a slash is a socket directory. The "postgres" database is used
    // because initdb creates it, while tessaly does not exist yet.
    std::string admin = "postgresql:///postgres?host=" + m_strDir +
        "/run&port=" + std::to_string(m_nPort) + "&user=postgres";
    // Starting takes a fraction of a second; the bound is for a server that never comes up.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQping(admin.c_str()) != PQPING_OK) {
        int status = 0;
        bool exited = waitpid(m_nPid, &status, WNOHANG) == m_nPid;
        // waitpid has already reaped the process, so the pid is forgotten; otherwise stop() could
        // signal an unrelated process that was given the same number.
        if (exited) m_nPid = -1;
        if (exited || std::chrono::steady_clock::now() > deadline) {
            reason = "postgres did not start: " + tail(m_strDir + "/postgres.log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pAdmin = PQconnectdb(admin.c_str());
    PGresult* made = PQexec(m_pAdmin, "CREATE DATABASE tessaly");
    bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    PQfinish(m_pAdmin);
    // Connects again, now to tessaly, because a schema belongs to the database in which it is
    // created.
    m_pAdmin = ok ? PQconnectdb(uri().c_str()) : nullptr;
    if (!m_pAdmin || PQstatus(m_pAdmin) != CONNECTION_OK) {
        reason = "cannot create the test database";
        return false;
    }
    return true;
}

std::string PostgresServer::uri() const
{
    return "postgresql:///tessaly?host=" + m_strDir + "/run&port=" + std::to_string(m_nPort) +
        "&user=postgres";
}

std::string PostgresServer::freshUri()
{
    // Guards the counter and the admin connection, since libpq does not allow two threads to use
    // one connection at once.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string schema = "test" + std::to_string(++m_nSchemas);
    PGresult* made = PQexec(m_pAdmin, ("CREATE SCHEMA " + schema).c_str());
    bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    // The first call gives a URI ending in search_path%3Dtest1, so unqualified table names resolve
    // in that schema. An empty string means that the schema could not be made.
    PQclear(made);
    // -c search_path=SCHEMA, URI-encoded.
    return ok ? uri() + "&options=-csearch_path%3D" + schema : std::string();
}

// The order matters: the server is ended and waited for before its directory is removed, so it no
// longer writes there. After a partial start the steps with nothing to undo are skipped.
void PostgresServer::stop()
{
    PQfinish(m_pAdmin);
    m_pAdmin = nullptr;
    if (m_nPid > 0) {
        kill(m_nPid, SIGINT); // fast shutdown: ends the sessions, no checkpoint wait for them
        waitpid(m_nPid, nullptr, 0);
        m_nPid = -1;
    }
    std::error_code error;
    if (!m_strDir.empty()) fs::remove_all(m_strDir, error);
}

PostgresServer::~PostgresServer() { stop(); }
