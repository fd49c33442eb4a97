// Real processes for the end-to-end tests: a child whose standard output the test reads (its
// standard error goes to a file), the local server started on free ports, and the milestone lines
// of `tessaly --autoplay`.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// Generous: a three-client game takes about a minute under AddressSanitizer on a busy machine,
// and an autoplay client that stops moving ends itself after 60 s anyway.
constexpr int kWaitMs = 150000;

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
    // Reads what it writes while it runs until a whole line matches strPattern (the line in
    // strLine) or its output ends or nWaitMs pass (false; it keeps running). Each line is looked
    // at once: the next call goes on after the line found.
    bool waitForOutputLine(const std::string& strPattern, std::string& strLine,
                           int nWaitMs = kWaitMs);
    // SIGKILL, and waits for it to end.
    void kill();
    const std::string& output() const { return m_strOutput; }
    // Its peak resident memory in kB, known once finish() has returned.
    long peakResidentKb() const { return m_nPeakKb; }
    // The CPU time all its threads used, known once finish() has returned.
    double cpuSeconds() const { return m_dCpuSeconds; }

private:
    bool readMore(int nLeftMs);

    pid_t m_nPid = -1;
    int m_nFd = -1;
    bool m_bExited = false;
    std::string m_strOutput;
    std::size_t m_nLinesSeen = 0; // bytes of m_strOutput that waitForOutputLine has looked at
    long m_nPeakKb = 0;
    double m_dCpuSeconds = 0.0;
};

// A fresh temporary folder, removed by the test when it passed.
std::string makeTempDir();

// The log file once a line matches strPattern, or what it holds after ten seconds; the file is
// read again every nPollMs.
std::string waitForLine(const std::string& strFile, const std::string& strPattern,
                        int nPollMs = 20);

// tessaly-server with its data in strDir/server and its log in strDir/strLogName; extra options
// after the port ones. Free ports unless given (a restart takes the ports of the first run).
// Four room loops (--threads 4) unless TESSALY_E2E_SERVER_THREADS says otherwise.
struct ServerPorts {
    int nGame = 0;
    int nHttp = 0;
};
class LocalServer {
public:
    LocalServer(const std::string& strDir, const std::vector<std::string>& vecOptions,
                const ServerPorts& ports = {}, const std::string& strLogName = "server.log");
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

// An autoplay client with its data in strDir/strName and its standard error in
// strDir/strName.err.
std::unique_ptr<Child> startAutoplay(const ServerPorts& ports, const std::string& strDir,
                                     const std::string& strName,
                                     const std::vector<std::string>& vecOptions = {});
// The room number of the client's next room line, or 0 when none comes in time.
int nextRoomId(Child& client);

std::vector<Json::Value> parseLines(const std::string& strOutput);
int sumOf(const Json::Value& array);

// One autoplay run's milestone lines by kind, in the order they came.
struct AutoplayRun {
    std::vector<std::string> vecScenes;
    std::vector<int> vecRoomIds;
    std::vector<int> vecRounds;
    std::vector<Json::Value> vecRoundScores; // by seat, one per round line
    Json::Value finalTotals;                 // by seat; null without a final line
    std::vector<std::string> vecNotices;
    std::vector<std::string> vecErrors;
};
AutoplayRun readRun(const std::string& strOutput);

} // namespace e2e
