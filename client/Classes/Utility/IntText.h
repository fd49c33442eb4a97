// Numbers from a server as text, for any int a peer may send (INT_MIN included).
#pragma once

#include <string>

class IntText {
public:
    // "+  5" for a gain, "-  5" for a loss (and for 0), the magnitude in full.
    static std::string scoreChange(int nChange);
};
