#pragma once
// Images of the login screen and the hall: avatars, the join keypad's digits, the big room
// buttons, the top bar, the room-ticket icon and list backgrounds.
#include "OutputDir.h"
#include "UiPainter.h"

namespace contentgen {

class HallArt {
public:
    explicit HallArt(UiPainter& painter) : m_rPainter(painter) {}

    void write(OutputDir& out);

    Canvas head(bool bFemale);
    Canvas digit(int nDigit);
    Canvas ticket(int d);

private:
    void writeLogin(OutputDir& out);
    void writeHall(OutputDir& out);

    UiPainter& m_rPainter;
};

} // namespace contentgen
