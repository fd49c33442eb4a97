// The command line of the autoplayer: --autoplay [--join ROOM] [--rounds 8|16] [--rule N]
// [--autoplay-replay] [--autoplay-again] [--autoplay-screenshots DIR]
// [--autoplay-stop-at login|hall|room] [--autoplay-dissolve-from K]. Declared to the engine's
// option parser, read back after parsing.
#pragma once

#include <string>

namespace engine {
class AppOptions;
} // namespace engine

struct AutoplaySettings {
    bool m_bOn = false;
    int m_nJoinRoom = 0; // 0: create a room
    int m_nRounds = 8;
    int m_nRule = 1; // the create dialog's rules, counted from 1
    bool m_bReplay = false;
    // A table that closes before the final standings: create a new room and play that instead.
    bool m_bAgain = false;
    std::string m_strScreenshotDir; // empty: no pictures
    // "login", "hall" or "room": stay on that screen, idle, in real time (benchmarks).
    std::string m_strStopAt;
    int m_nDissolveFrom = 0; // ask for a dissolution once a round from this one; 0: never

    static constexpr int RULE_COUNT = 3;

    // Makes the options known to the parser; call before the application runs.
    static void declareOptions();
    // The settings the parsed options give; false with strError when a value is wrong.
    static bool read(const engine::AppOptions& options, AutoplaySettings& settings,
                     std::string& strError);
};
