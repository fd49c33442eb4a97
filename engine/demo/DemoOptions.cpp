/*
 * Walks the arguments once from left to right and stores each recognised option; the first bad one
 * prints a message and ends the parse, with earlier options already stored.
 */
#include "DemoOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool DemoOptions::parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* pszArg = argv[i];
        // An option that lacks its value as the last argument ends up in the unknown-option
        // branch.
        const bool bHasValue = i + 1 < argc;
        if (std::strcmp(pszArg, "--headless") == 0) {
            m_bHeadless = true;
        } else if (std::strcmp(pszArg, "--frames") == 0 && bHasValue) {
            char* pszEnd = nullptr;
            const long nFrames = std::strtol(argv[++i], &pszEnd, 10);
            // "12x" stops at the x and an empty value gives 0, so both are refused.
            if (*pszEnd != '\0' || nFrames <= 0 || nFrames > 1000000) {
                std::fprintf(stderr, "tessaly-demo: --frames wants a count from 1 to 1000000\n");
                return false;
            }
            m_nFrames = static_cast<int>(nFrames);
        } else if (std::strcmp(pszArg, "--screenshot") == 0 && bHasValue) {
            m_strScreenshot = argv[++i];
        } else {
            std::fprintf(stderr,
                         "tessaly-demo: unknown option %s\n"
                         "usage: tessaly-demo [--headless] [--frames N] [--screenshot FILE]\n",
                         pszArg);
            return false;
        }
    }
    return true;
}
