/*
 * Checks how a command line becomes server options: the values a fresh object starts with, the
 * reading of each option's value, the choice of the store, and the refusal of bad input. Apart
 * from the defaults, the tests go through one helper that builds an argv from strings and hands
 * back the result, an error text and a help flag. The refusal cases each get a new options object,
 * while the store test parses into the same one repeatedly, so there later arguments act on what
 * earlier ones left.
 */
#include "core/ServerOptions.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The argv pointers lead into `args`, the helper's own copy, and are gone once it returns. The
// tests read the options after that, so the options must hold copies of the text. No null pointer
// follows the last argument, so parsing has to stop at the count.
bool parse(std::vector<std::string> args, server::ServerOptions& o, std::string& error, bool& help)
{
    std::vector<char*> argv;
    // A writable array, because argv holds char* and a string literal does not convert to that. It
    // fills slot 0, the program name's place, so the real arguments start at index 1.
    static char name[] = "tessaly-server";
    argv.push_back(name);
    for (std::string& a : args) argv.push_back(a.data());
    return o.parse(static_cast<int>(argv.size()), argv.data(), error, help);
}

TEST(ServerOptions, DefaultsAreThePortsTheClientExpects)
{
    server::ServerOptions o;
    EXPECT_EQ(o.nPort, 39000);
    EXPECT_EQ(o.nHttpPort, 39080);
    EXPECT_EQ(o.nHttpsPort, 39443);
    EXPECT_TRUE(o.bBots);
    EXPECT_EQ(o.strBotLevel, "normal");
    EXPECT_EQ(o.strRole, "all");
}

TEST(ServerOptions, ReadsEveryOption)
{
    server::ServerOptions o;
    std::string error;
    bool help = false;
    // Both spellings are covered: a value as the next argument, and one joined with "=" as in
    // --http-port=2. The numbers all differ, so a value stored in the wrong field would show.
    // --no-bots takes no value; the --log-level after it must still be read as an option.
    ASSERT_TRUE(parse({"--port",
                       "1",
                       "--http-port=2",
                       "--https-port",
                       "3",
                       "--data",
                       "/tmp/x",
                       "--seed",
                       "77",
                       "--bot-delay-ms",
                       "0",
                       "--fill-bots-after-s",
                       "9",
                       "--no-bots",
                       "--log-level",
                       "debug",
                       "--vote-timeout-s",
                       "5",
                       "--auto-play-after-s",
                       "30",
                       "--start-tickets",
                       "4",
                       "--log-file",
                       "/tmp/x/logs/server.log",
                       "--log-max-kb",
                       "64",
                       "--bot-level",
                       "hard",
                       "--role",
                       "worker",
                       "--nats",
                       "nats://10.0.0.5:4222",
                       "--redis",
                       "10.0.0.6:6379"},
                      o, error, help))
        << error;
    EXPECT_EQ(o.nPort, 1);
    EXPECT_EQ(o.nHttpPort, 2);
    EXPECT_EQ(o.nHttpsPort, 3);
    EXPECT_EQ(o.strDataDir, "/tmp/x");
    // The flag tells a seed given on the command line from the field's starting value, which the
    // number alone could not do.
    EXPECT_TRUE(o.bSeedGiven);
    EXPECT_EQ(o.nSeed, 77u);
    // Zero is a valid delay and must not be taken for a missing value.
    EXPECT_EQ(o.nBotDelayMs, 0);
    EXPECT_EQ(o.nFillBotsAfterS, 9);
    EXPECT_FALSE(o.bBots);
    EXPECT_EQ(o.strLogLevel, "debug");
    EXPECT_EQ(o.nVoteTimeoutS, 5);
    EXPECT_EQ(o.nAutoPlayAfterS, 30);
    EXPECT_EQ(o.nStartTickets, 4);
    EXPECT_EQ(o.strLogFile, "/tmp/x/logs/server.log");
    EXPECT_EQ(o.nLogMaxKb, 64);
    EXPECT_EQ(o.strBotLevel, "hard");
    EXPECT_EQ(o.strRole, "worker");
    EXPECT_EQ(o.strNats, "nats://10.0.0.5:4222");
    EXPECT_EQ(o.strRedis, "10.0.0.6:6379");
}

TEST(ServerOptions, TheStoreIsTheDataDirectorysFileUnlessGiven)
{
    server::ServerOptions o;
    std::string error;
    bool help = false;
    ASSERT_TRUE(parse({"--data", "/tmp/d"}, o, error, help));
    EXPECT_EQ(o.storeLocation(), "sqlite:/tmp/d/tessaly.db");
    // A given store wins over the data directory and comes back unchanged, query part included.
    // Each pass parses into the same object, so it also replaces the store of the pass before.
    for (const char* store : {"sqlite:/var/lib/t.db", "postgresql://u@127.0.0.1:5432/tessaly",
                              "postgres:///tessaly?host=/run/pg"}) {
        ASSERT_TRUE(parse({"--store", store}, o, error, help)) << error;
        EXPECT_EQ(o.storeLocation(), store);
    }
}

TEST(ServerOptions, RefusesBadInputWithAMessage)
{
    // Each entry breaks one rule: a port above 65535, a missing value, digits followed by other
    // text, a negative seed, a word outside the allowed set, an empty value, an unknown option, or
    // a store that lacks its path, its scheme or a supported scheme.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--port", "70000"},
                                               {"--port"},
                                               {"--port", "12x"},
                                               {"--seed", "-1"},
                                               {"--log-level", "loud"},
                                               {"--bot-level", "expert"},
                                               {"--role", "router"},
                                               {"--nats", ""},
                                               {"--frobnicate"},
                                               {"--data", ""},
                                               {"--store", "sqlite:"},
                                               {"--store", "/tmp/x.db"},
                                               {"--store", "mysql://db"}}) {
        server::ServerOptions o;
        std::string error;
        bool help = false;
        EXPECT_FALSE(parse(bad, o, error, help)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
    server::ServerOptions o;
    std::string error;
    bool help = false;
    // Asking for help counts as a successful parse, so a caller has to look at the flag as well as
    // the result before it starts the server.
    EXPECT_TRUE(parse({"--help"}, o, error, help));
    EXPECT_TRUE(help);
}

} // namespace
