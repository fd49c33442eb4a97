#pragma once
#include <cstdint>
#include <string>

namespace server {

// Everything the command line of tessaly-server sets, with its defaults.
struct ServerOptions {
    int nPort = 39000;      // game server (TCP)
    int nHttpPort = 39080;  // API server (HTTP)
    int nHttpsPort = 39443; // API server and WeChat stand-in (HTTPS)
    std::string strBind = "0.0.0.0";
    std::string strDataDir = "server-data";
    // "sqlite:PATH" or a PostgreSQL connection URI; empty: tessaly.db in the data directory.
    std::string strStore;
    uint64_t nSeed = 0;
    bool bSeedGiven = false;
    int nBotDelayMs = 800;
    std::string strBotLevel = "normal"; // easy, normal or hard
    int nFillBotsAfterS = 5;
    bool bBots = true;
    int nAutoPlayAfterS = 0; // 0: a silent human seat is never played for
    int nVoteTimeoutS = 120; // an unanswered dissolution vote counts as agreement then
    int nStartTickets = 20;
    std::string strLogLevel = "info";
    std::string strLogFile;    // empty: the log goes to stderr
    int nLogMaxKb = 10 * 1024; // the log file is rotated at this size
    // all: the whole back end in this process; gateway or worker: one role of a cluster that
    // meets over NATS and Redis.
    std::string strRole = "all";
    std::string strNats = "nats://127.0.0.1:4222";
    std::string strRedis = "127.0.0.1:6379";
    static constexpr int kMaxThreads = 64;
    // Room loops: rooms run on loop roomId % nThreads; 1 runs them all on the main loop.
    int nThreads = defaultThreads();

    // The number of cores, at most 8.
    static int defaultThreads();

    // Fills the options from argv. False with a message in error on a bad option; bHelp is set
    // (and true returned) for --help.
    bool parse(int argc, char** argv, std::string& error, bool& bHelp);
    static const char* usage();
    // The database the stores open (Database::open's location).
    std::string storeLocation() const;
};

} // namespace server
