#pragma once
// The full-screen backgrounds at the 1280 x 720 design size: login, hall and the table.
#include "OutputDir.h"
#include "UiPainter.h"

namespace contentgen {

inline constexpr int kDesignWidth = 1280;
inline constexpr int kDesignHeight = 720;

class Backgrounds {
public:
    explicit Backgrounds(UiPainter& painter) : m_rPainter(painter) {}

    void write(OutputDir& out);

    Canvas table();
    Canvas hall();
    Canvas login();

private:
    UiPainter& m_rPainter;
};

} // namespace contentgen
