#pragma once

#include <string>

// Command line of the engine demo: --headless, --frames N, --screenshot FILE.
struct DemoOptions {
    bool m_bHeadless = false;
    int m_nFrames = 180;
    std::string m_strScreenshot;

    // False (with a message on standard error) for an unknown option or a bad value.
    bool parse(int argc, char** argv);
};
