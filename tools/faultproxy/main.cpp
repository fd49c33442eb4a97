// tessaly-faultproxy --target-port N [options]: a TCP proxy in front of the game server that
// cuts connections on purpose (see FaultProxy and the README). It prints "listening: port N"
// on stderr once it accepts clients and runs until SIGINT or SIGTERM.
#include "FaultProxy.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kUsage =
    "usage: tessaly-faultproxy --target-port N [--target-host 127.0.0.1] [--port 0]\n"
    "         [--seed 1] [--life-ms MIN-MAX (2000-8000; 0 never)] [--offer-cut P (0.1)]\n"
    "         [--life-frames MIN-MAX (0 never)] [--discard-cut P (0.05)] [--vote-cut P (1)]\n"
    "         [--log FILE]\n";

// "MIN-MAX" or "N" into nMin and nMax.
bool readRange(const char* pValue, int& nMin, int& nMax)
{
    // A single number serves as both ends: "500" gives 500-500, and "0" gives 0-0, which turns
    // that random cut off. "2000-8000" stops at the dash and reads on behind it, while "8000-2000"
    // fails the final order check, which the random draws rely on.
    char* pEnd = nullptr;
    nMin = static_cast<int>(std::strtol(pValue, &pEnd, 10));
    nMax = nMin;
    if (*pEnd == '-') nMax = static_cast<int>(std::strtol(pEnd + 1, &pEnd, 10));
    return *pEnd == '\0' && nMin <= nMax;
}

// Setting --life-frames leaves the --life-ms range in force, so whichever limit comes first cuts
// the link; --life-ms 0 leaves frames alone to decide.
bool readOption(const std::string& strName, const char* pValue, FaultProxySettings& settings)
{
    char* pEnd = nullptr;
    if (strName == "--target-port")
        settings.m_nTargetPort = static_cast<int>(std::strtol(pValue, &pEnd, 10));
    else if (strName == "--target-host")
        settings.m_strTargetHost = pValue;
    else if (strName == "--port")
        settings.m_nListenPort = static_cast<int>(std::strtol(pValue, &pEnd, 10));
    else if (strName == "--seed")
        settings.m_nSeed = static_cast<unsigned>(std::strtoul(pValue, &pEnd, 10));
    else if (strName == "--offer-cut")
        settings.m_fOfferChance = std::strtod(pValue, &pEnd);
    else if (strName == "--discard-cut")
        settings.m_fDiscardChance = std::strtod(pValue, &pEnd);
    else if (strName == "--vote-cut")
        settings.m_fVoteChance = std::strtod(pValue, &pEnd);
    else if (strName == "--log")
        settings.m_strLogFile = pValue;
    else if (strName == "--life-ms")
        return readRange(pValue, settings.m_nMinLifeMs, settings.m_nMaxLifeMs);
    else if (strName == "--life-frames")
        return readRange(pValue, settings.m_nMinLifeFrames, settings.m_nMaxLifeFrames);
    else
        return false;
    // pEnd stays null for the text options, which take any value. A number must be read to its
    // end, so "80x" is refused.
    return pEnd == nullptr || *pEnd == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    FaultProxySettings settings;
    // Options come as name and value pairs; a name without a value ends in the usage text.
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !readOption(argv[i], argv[i + 1], settings)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // The default is 0, which makes --target-port mandatory.
    if (settings.m_nTargetPort <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string strError;
    std::unique_ptr<FaultProxy> pProxy = FaultProxy::create(settings, strError);
    if (pProxy == nullptr) {
        std::fprintf(stderr, "tessaly-faultproxy: %s\n", strError.c_str());
        return 1;
    }
    // Writing to a socket the peer has closed would otherwise end the process; now it fails as a
    // write error, which reaches the link's onEvent().
    std::signal(SIGPIPE, SIG_IGN);
    // create() has already bound the port, so with --port 0 this line tells the caller which one
    // it got.
    std::fprintf(stderr, "listening: port %d\n", pProxy->port());
    pProxy->run();
    return 0;
}
