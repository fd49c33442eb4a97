/*
 * Turns the command line into the fields of ServerOptions, and supplies the help text and a
 * default store location. parse() looks each option up in a table of functions; each stores the
 * value in its field and tells whether it is acceptable. The walk stops at the first error, so
 * after a false result the fields may hold a mix of old and new values.
 */
#include "core/ServerOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace server {
namespace {

// The whole text must be one number within min and max: "12x" fails because end stops at the x.
// out is written only on success.
bool toInt(const std::string& text, long min, long max, long& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so a value left by an earlier
    // call would look like a failure.
    errno = 0;
    long value = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < min || value > max) return false;
    out = value;
    return true;
}

bool toSeed(const std::string& text, uint64_t& out)
{
    // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest 64-bit
    // seed.
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

} // namespace

int ServerOptions::defaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // The library returns 0 when it cannot tell the number of cores, which gives one thread; 4
    // cores give 4 and 16 give 8.
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 8u));
}

const char* ServerOptions::usage()
{
    // The defaults in brackets are plain text, not read from the fields, so a changed default must
    // be changed here too.
    return "usage: tessaly-server [options]\n"
           "  --port N               game server TCP port (39000)\n"
           "  --http-port N          API server HTTP port (39080)\n"
           "  --https-port N         API server and WeChat stand-in HTTPS port (39443)\n"
           "  --bind ADDR            address to listen on (0.0.0.0)\n"
           "  --data DIR             data directory: database, certificate, settings "
           "(server-data)\n"
           "  --store S              the database: sqlite:PATH or a PostgreSQL connection URI\n"
           "                         postgresql://... (sqlite:DIR/tessaly.db of --data)\n"
           "  --seed N               seed of the tile shuffles (default: from the clock)\n"
           "  --bot-delay-ms N       bots act after N ms (800)\n"
           "  --bot-level L          easy, normal or hard bots (normal)\n"
           "  --fill-bots-after-s N  empty seats get bots N s after a room is created (5)\n"
           "  --no-bots              never seat bots\n"
           "  --auto-play-after-s N  play for a human seat silent for N s (0 = never)\n"
           "  --vote-timeout-s N     an unanswered dissolution vote passes after N s (120)\n"
           "  --start-tickets N      room tickets of a new user (20)\n"
           "  --threads N            room loops (threads) the rooms are spread over (the number\n"
           "                         of cores, at most 8; 1: every room on the main loop)\n"
           "  --role R               all (the whole back end), or gateway or worker of a\n"
           "                         cluster (all)\n"
           "  --nats URL             the cluster's NATS server (nats://127.0.0.1:4222)\n"
           "  --redis HOST:PORT      the cluster's Redis server (127.0.0.1:6379)\n"
           "  --log-level L          error, warn, info or debug (info)\n"
           "  --log-file PATH        log to PATH (owner-only, rotated by size) instead of "
           "stderr\n"
           "  --log-max-kb N         rotate the log file at N KiB (10240)\n"
           "  --help                 this text\n";
}

std::string ServerOptions::storeLocation() const
{
    // Worked out on each call and not during parsing, so --data counts wherever it stands on the
    // command line. A data directory of server-data gives sqlite:server-data/tessaly.db.
    return strStore.empty() ? "sqlite:" + strDataDir + "/tessaly.db" : strStore;
}

bool ServerOptions::parse(int argc, char** argv, std::string& error, bool& bHelp)
{
    bHelp = false;
    auto intOption = [](int& field, long min, long max) {
        // The field is captured by reference, which holds because the table lives no longer than
        // parse(). The bounds are copied, since they are gone once intOption returns. They must
        // fit an int, or the cast below would change the value.
        return [&field, min, max](const std::string& v) {
            long n = 0;
            if (!toInt(v, min, max, n)) return false;
            field = static_cast<int>(n);
            return true;
        };
    };
    // Each option listed here needs a value. The ones without, --help and --no-bots, are handled
    // in the loop before the look-up.
    const std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"--port", intOption(nPort, 0, 65535)},
        {"--http-port", intOption(nHttpPort, 0, 65535)},
        {"--https-port", intOption(nHttpsPort, 0, 65535)},
        {"--bot-delay-ms", intOption(nBotDelayMs, 0, 600000)},
        {"--fill-bots-after-s", intOption(nFillBotsAfterS, 0, 86400)},
        {"--auto-play-after-s", intOption(nAutoPlayAfterS, 0, 86400)},
        {"--vote-timeout-s", intOption(nVoteTimeoutS, 1, 86400)},
        {"--start-tickets", intOption(nStartTickets, 0, 1000000)},
        {"--threads", intOption(nThreads, 1, kMaxThreads)},
        {"--log-max-kb", intOption(nLogMaxKb, 1, 1 << 30)},
        {"--log-file",
         [this](const std::string& v) {
             strLogFile = v;
             return !v.empty();
         }},
        {"--bind",
         [this](const std::string& v) {
             strBind = v;
             return !v.empty();
         }},
        {"--data",
         [this](const std::string& v) {
             strDataDir = v;
             return !v.empty();
         }},
        {"--store",
         [this](const std::string& v) {
             strStore = v;
             // rfind with position 0 tests only the start of the text. "sqlite:" is 7 characters,
             // so a longer text is needed to name a path; of a PostgreSQL URI only the scheme is
             // checked.
             return v.rfind("sqlite:", 0) == 0
                 ? v.size() > 7
                 : v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0;
         }},
        {"--seed", [this](const std::string& v) { return bSeedGiven = toSeed(v, nSeed); }},
        {"--bot-level",
         [this](const std::string& v) {
             strBotLevel = v;
             return v == "easy" || v == "normal" || v == "hard";
         }},
        {"--role",
         [this](const std::string& v) {
             strRole = v;
             return v == "all" || v == "gateway" || v == "worker";
         }},
        {"--nats",
         [this](const std::string& v) {
             strNats = v;
             return !v.empty();
         }},
        {"--redis",
         [this](const std::string& v) {
             strRedis = v;
             return !v.empty();
         }},
        {"--log-level",
         [this](const std::string& v) {
             strLogLevel = v;
             return v == "error" || v == "warn" || v == "info" || v == "debug";
         }},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends the walk with success, so arguments after it are not looked at, while an error
        // before it is still reported.
        if (arg == "--help" || arg == "-h") {
            bHelp = true;
            return true;
        }
        // Compared before the text is split at '=', so "--no-bots=1" does not match and ends as an
        // unknown option.
        if (arg == "--no-bots") {
            bBots = false;
            continue;
        }
        std::string value;
        // The first '=' splits the text: "--port=39000" gives --port and 39000, and a store URI
        // keeps any later '=' in its value.
        size_t eq = arg.find('=');
        bool bInline = arg.rfind("--", 0) == 0 && eq != std::string::npos;
        if (bInline) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto it = valued.find(arg);
        // Looked up before a value is fetched, so an unknown last argument is reported as unknown
        // and not as missing its value.
        if (it == valued.end()) {
            error = "unknown option " + arg;
            return false;
        }
        if (!bInline) {
            if (i + 1 >= argc) {
                error = "missing value for " + arg;
                return false;
            }
            // The next argument is taken whatever it looks like, so "--port -5" reaches the range
            // check and fails there as a bad value. Moving i keeps the loop from reading it again
            // as an option.
            value = argv[++i];
        }
        if (!it->second(value)) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
    }
    return true;
}

} // namespace server
