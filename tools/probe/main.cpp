// tessaly-probe HOST PORT UID: talks to a game server by hand. Messages and connection events
// go to stdout as JSON lines; stdin lines are requests (see ProbeSession).
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "ProbeSession.h"
#include "Tcp/TcpClient.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> s_bInterrupted{false};
constexpr auto kConnectTimeout = std::chrono::seconds(10);
// After the input ends and every answer settled: time for the last requests to be written and
// for what the server pushes right after them.
constexpr auto kLinger = std::chrono::milliseconds(500);

void onSigint(int) { s_bInterrupted = true; }

// Moves stdout aside for the JSON lines; everything else printed to fd 1 goes to stderr.
std::FILE* takeStdout()
{
    std::fflush(stdout);
    const int nFd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return nFd >= 0 ? ::fdopen(nFd, "w") : nullptr;
}

class InputReader {
public:
    // Reads what stdin has now; true while it is open.
    bool poll(ProbeSession& session)
    {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        while (m_bOpen && ::poll(&fd, 1, 0) > 0) {
            char buf[4096];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                m_bOpen = false;
                flushLine(session);
                break;
            }
            consume(session, std::string(buf, static_cast<std::size_t>(n)));
        }
        return m_bOpen;
    }

private:
    void consume(ProbeSession& session, const std::string& strChunk)
    {
        for (char c : strChunk) {
            if (c == '\n') {
                flushLine(session);
            } else {
                m_strLine += c;
            }
        }
    }
    void flushLine(ProbeSession& session)
    {
        session.handleLine(m_strLine);
        m_strLine.clear();
    }

    bool m_bOpen = true;
    std::string m_strLine;
};

int usage()
{
    std::fprintf(stderr, "usage: tessaly-probe HOST PORT UID\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        return usage();
    }
    const int nPort = std::atoi(argv[2]);
    if (nPort <= 0 || nPort > 65535) {
        return usage();
    }
    std::FILE* pOut = takeStdout();
    if (!pOut) {
        return 1;
    }
    std::signal(SIGINT, onSigint);

    engine::Director* pDirector = engine::Director::getInstance();
    engine::RefPtr<TcpClient> pClient = TcpClient::create();
    if (!pClient) {
        return 1;
    }
    ProbeSession session(pClient, pOut);
    pClient->setTcpEventCB(&session);
    pClient->setMsgListener(&session);
    pClient->init(argv[1], nPort, std::atoi(argv[3]));

    InputReader input;
    const Clock::time_point start = Clock::now();
    Clock::time_point settledAt{};
    int nExit = 0;
    while (!s_bInterrupted) {
        pDirector->mainLoop();
        const bool bInputOpen = input.poll(session);
        if (!session.hasConnected() && Clock::now() - start > kConnectTimeout) {
            std::fprintf(stderr, "tessaly-probe: no connection to %s:%d\n", argv[1], nPort);
            nExit = 1;
            break;
        }
        const bool bSettled =
            !bInputOpen && session.hasConnected() && session.getPendingCount() == 0;
        if (!bSettled) {
            settledAt = {};
        } else if (settledAt == Clock::time_point{}) {
            settledAt = Clock::now();
        } else if (Clock::now() - settledAt > kLinger) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pClient->removeMsgListener(&session);
    pClient->removeTcpEventCB(&session);
    pClient = nullptr; // stops the connection's threads
    std::fclose(pOut);
    return nExit;
}
