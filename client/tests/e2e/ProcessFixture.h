// Real processes for the end-to-end tests: a child whose standard output the test reads (its
// standard error goes to a file), the local server started on free ports, and the milestone lines
// of `tessaly --autoplay`.
#pragma once

#include <json/value.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

constexpr int kWaitMs = 90000;

class Child {
public:
    Child(std::vector<std::string> vecArgs, const std::string& strErrorFile);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_nPid > 0; }
    pid_t pid() const { return m_nPid; }
    // Everything it writes until it closes its output, then its exit code (-1: killed, also when
    // it is still running after nWaitMs).
    int finish(int nWaitMs = kWaitMs);
    // Reads its output until it holds a match of strPattern (true) or nWaitMs have passed or
    // the output ended (false); the match is in match.
    bool readUntil(const std::string& strPattern, std::string& strMatch, int nWaitMs = kWaitMs);
    const std::string& output() const { return m_strOutput; }

private:
    bool readMore(int nLeftMs);

    pid_t m_nPid = -1;
    int m_nFd = -1;
    bool m_bExited = false;
    std::string m_strOutput;
};

// A fresh temporary folder, removed by the test when it passed.
std::string makeTempDir();

// The log file once a line matches strPattern, or what it holds after ten seconds.
std::string waitForLine(const std::string& strFile, const std::string& strPattern);

// tessaly-server on free ports with its data in strDataDir; extra options after the port ones.
struct ServerPorts {
    int nGame = 0;
    int nHttp = 0;
};
class LocalServer {
public:
    LocalServer(const std::string& strDir, const std::vector<std::string>& vecOptions);
    // False (with the log in strLog) when it did not report its ports.
    bool running(std::string& strLog);
    const ServerPorts& ports() const { return m_ports; }
    Child& process() { return m_child; }

private:
    std::string m_strLog;
    Child m_child;
    ServerPorts m_ports;
};

// tessaly-faultproxy in front of a game port, its record in strDir + "/proxy.jsonl".
class FaultProxy {
public:
    FaultProxy(const std::string& strDir, int nGamePort,
               const std::vector<std::string>& vecOptions);
    // False (with the log in strLog) when it did not report its port.
    bool running(std::string& strLog);
    int port() const { return m_nPort; }
    // Stops it and returns its record, one object per line.
    std::vector<Json::Value> stopAndRead();

private:
    std::string m_strLog;
    std::string m_strRecord;
    Child m_child;
    int m_nPort = 0;
};

// The command line of a headless autoplay client against ports, its data in strWritableDir.
std::vector<std::string> autoplayCommand(const ServerPorts& ports,
                                         const std::string& strWritableDir,
                                         const std::vector<std::string>& vecOptions = {});

std::vector<Json::Value> parseLines(const std::string& strOutput);
int sumOf(const Json::Value& array);

} // namespace e2e
