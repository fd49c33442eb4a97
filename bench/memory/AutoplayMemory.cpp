// A whole game of `tessaly --autoplay` (headless) against the local server's bots, watching the
// client's resident memory: VmRSS at each round's milestone line, VmHWM at the final standings
// and the peak the kernel reports once it has exited. Prints one line per round, the peak and
// the growth from round 2 to the last round (goal <= 5 %). Exit code 1 when the game fails.
//   bench_autoplay_memory [--rounds 8|16] [--bot-delay-ms N]
#include "e2e/ProcessFixture.h"

#include <json/reader.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A "VmRSS:"-like field of /proc/PID/status in kB; 0 when the process is gone.
long statusKb(pid_t nPid, const char* pField)
{
    std::ifstream status("/proc/" + std::to_string(nPid) + "/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.rfind(pField, 0) == 0) return std::atol(strLine.c_str() + std::strlen(pField));
    return 0;
}

struct Options {
    std::string strRounds = "8";
    std::string strBotDelayMs = "0";
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string strName = argv[i];
        if (strName == "--rounds")
            options.strRounds = argv[i + 1];
        else if (strName == "--bot-delay-ms")
            options.strBotDelayMs = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--rounds 8|16] [--bot-delay-ms N]\n", argv[0]);
        return 2;
    }
    const std::string strDir = e2e::makeTempDir();
    e2e::LocalServer server(strDir,
                            {"--bot-delay-ms", options.strBotDelayMs, "--fill-bots-after-s", "0"});
    std::string strLog;
    if (!server.running(strLog)) {
        std::fprintf(stderr, "the local server did not start:\n%s\n", strLog.c_str());
        return 1;
    }
    e2e::Child client(
        e2e::autoplayCommand(server.ports(), strDir + "/client", {"--rounds", options.strRounds}),
        strDir + "/client.err");
    std::map<int, long> mapRoundKb;
    long nHwmKb = 0;
    std::string strLine;
    while (client.waitForOutputLine("", strLine)) {
        Json::Value line;
        if (!Json::Reader().parse(strLine, line) || !line.isObject()) continue;
        const std::string strEvent = line["event"].asString();
        if (strEvent == "round") {
            const long nKb = statusKb(client.pid(), "VmRSS:");
            mapRoundKb[line["round"].asInt()] = nKb;
            std::printf("round %2d  VmRSS %7ld kB\n", line["round"].asInt(), nKb);
        } else if (strEvent == "final") {
            nHwmKb = statusKb(client.pid(), "VmHWM:");
        } else if (strEvent == "error") {
            std::fprintf(stderr, "autoplay error: %s\n", line["text"].asString().c_str());
        }
    }
    const int nExit = client.finish();
    std::printf("peak: VmHWM at the final standings %ld kB, at exit %ld kB\n", nHwmKb,
                client.peakResidentKb());
    const int nLast = mapRoundKb.empty() ? 0 : mapRoundKb.rbegin()->first;
    if (mapRoundKb.count(2) && nLast > 2 && mapRoundKb[2] > 0) {
        const double dGrowth = 100.0 * double(mapRoundKb[nLast] - mapRoundKb[2]) / mapRoundKb[2];
        std::printf("growth from round 2 to round %d: %+.1f %% (goal <= 5 %%)\n", nLast, dGrowth);
    }
    if (nExit != 0 || nLast == 0) {
        std::fprintf(stderr, "the game did not complete (exit %d); logs in %s\n", nExit,
                     strDir.c_str());
        return 1;
    }
    std::filesystem::remove_all(strDir);
    return 0;
}
