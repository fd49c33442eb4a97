// Whether the writable directory takes files, asked once at start, so the start-up messages say
// what really happens to settings, logs and replays instead of claiming they were kept.
#pragma once

#include <string>

class DataDirectoryCheck {
public:
    // Empty when a file can be created in strDir; otherwise the system's reason.
    static std::string writeProblem(const std::string& strDir);
    // True when the program may go on. A directory the player named (bNamed) that takes no
    // files ends the start with a message saying so; the default one lets the game go on, with
    // a message that nothing will be kept.
    static bool checkAtStart(const std::string& strDir, bool bNamed);
};
