/*
 * Runs the cluster script and the service command-line tools through the shell and turns what they
 * print into the fixture's state. The constructor starts the cluster and reads ports and pids from
 * the script's JSON lines; the later queries depend on those ports, so a test checks running()
 * first. Commands go through capture(), which blocks until the command closes its output and
 * exits.
 */
#include "ClusterFixture.h"

#include <json/value.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <unistd.h>

namespace e2e {
namespace {

// Everything a command prints on its standard output; its exit status in nStatus.
std::string capture(const std::string& strCommand, int& nStatus)
{
    std::string strOut;
    FILE* pipe = popen(strCommand.c_str(), "r");
    if (!pipe) {
        nStatus = -1;
        return strOut;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) strOut.append(buffer, n);
    // This is a wait status, not a bare exit code: callers only compare it with 0, and a failed
    // popen gives -1, so both count as failure.
    nStatus = pclose(pipe);
    return strOut;
}

std::string capture(const std::string& strCommand)
{
    int nStatus = 0;
    return capture(strCommand, nStatus);
}

// Single-quoted for the shell.
std::string shellQuoted(const std::string& strArg)
{
    std::string strOut = "'";
    // A quote inside the argument closes the string, adds an escaped quote and reopens it: it's
    // becomes 'it'\''s'.
    for (char c : strArg) strOut += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return strOut + "'";
}

// A cluster outlives no test, even one stopped by its time-out.
std::string script(const std::string& strArgs)
{
    return std::string("TESSALY_BIN=") + shellQuoted(TESSALY_SERVER_DIR) +
        " TESSALY_CLUSTER_OWNER=" + std::to_string(getpid()) + " " +
        shellQuoted(TESSALY_CLUSTER_SCRIPT) + " " + strArgs;
}

std::string newestPostgresBin()
{
    glob_t found{};
    std::string strBin;
    // glob sorts its matches, so the last one wins: of 15 and 16, 16. The folder is kept rather
    // than the binary because query() takes psql from it.
    if (glob("/usr/lib/postgresql/*/bin/postgres", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        strBin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path();
    globfree(&found);
    return strBin;
}

} // namespace

std::string LocalCluster::missingServices()
{
    std::string strMissing;
    for (const char* tool : {"nats-server", "redis-server", "redis-cli"})
        if (capture(std::string("command -v ") + tool).empty())
            strMissing += std::string(tool) + " ";
    if (newestPostgresBin().empty()) strMissing += "postgresql ";
    return strMissing;
}

LocalCluster::LocalCluster(const std::string& strDir, const std::vector<std::string>& vecOptions)
    : m_strDir(strDir + "/cluster")
{
    std::string strArgs = "start " + shellQuoted(m_strDir);
    for (const std::string& strOption : vecOptions) strArgs += " " + shellQuoted(strOption);
    int nStatus = 0;
    // Standard error is merged in so that running() can report why a start failed.
    m_strOutput = capture(script(strArgs) + " 2>&1", nStatus);
    m_bStarted = nStatus == 0;
    for (const Json::Value& line : parseLines(m_bStarted ? m_strOutput : "")) {
        const std::string strRole = line["role"].asString();
        if (strRole == "gateway") {
            m_vecGateways.push_back({line["game_port"].asInt(), line["http_port"].asInt()});
            m_vecGatewayPids.push_back(line["pid"].asInt());
        }
        if (strRole == "redis") m_nRedisPort = line["port"].asInt();
        if (strRole == "postgresql") m_nPostgresPort = line["port"].asInt();
    }
}

// Runs after a failed start too, so whatever did come up is told to stop.
LocalCluster::~LocalCluster() { capture(script("stop " + shellQuoted(m_strDir)) + " 2>&1"); }

bool LocalCluster::running(std::string& strLog) const
{
    strLog = m_strOutput;
    return m_bStarted && m_vecGateways.size() == 2 && m_nRedisPort > 0 && m_nPostgresPort > 0;
}

std::string LocalCluster::redis(const std::string& strCommand) const
{
    // strCommand is left unquoted so the shell splits it into redis-cli's arguments.
    return capture("redis-cli -p " + std::to_string(m_nRedisPort) + " " + strCommand);
}

pid_t LocalCluster::ownerOf(int nRoomId) const
{
    // A worker's id, the lease's value, starts with "w" and its pid.
    const std::string strOwner = redis("GET tessaly:lease:" + std::to_string(nRoomId));
    // atoi stops at the first non-digit, so "w4711-x" gives 4711; a missing key prints only a
    // newline and gives 0.
    return strOwner.size() > 1 && strOwner[0] == 'w' ? atoi(strOwner.c_str() + 1) : 0;
}

bool LocalCluster::startGateway(const ServerPorts& ports)
{
    int nStatus = 0;
    const std::string strOut =
        capture(script("gateway " + shellQuoted(m_strDir) + " " + std::to_string(ports.nGame) +
                       " " + std::to_string(ports.nHttp)) +
                    " 2>&1",
                nStatus);
    // The new gateway is not added to m_vecGateways or m_vecGatewayPids, which keep describing the
    // initial start.
    return nStatus == 0 && strOut.find("\"role\":\"gateway\"") != std::string::npos;
}

std::string LocalCluster::query(const std::string& strSql) const
{
    // The result keeps psql's final newline, which comparisons must include.
    return capture(shellQuoted(newestPostgresBin() + "/psql") + " -h 127.0.0.1 -p " +
                   std::to_string(m_nPostgresPort) + " -U tessaly -d tessaly -tAc " +
                   shellQuoted(strSql));
}

} // namespace e2e
