#pragma once
// The table's small images: the signal sheet "room/singal.plist", the last-discard marker, the
// operation board and its buttons, the claim-effect labels, the clock, seat flags and prompts.
#include "OutputDir.h"
#include "UiPainter.h"

namespace contentgen {

class RoomArt {
public:
    explicit RoomArt(UiPainter& painter) : m_rPainter(painter) {}

    void write(OutputDir& out);

    // Signal strength 0 (no signal) to 5 (best).
    Canvas signal(int nLevel);
    Canvas marker();
    Canvas claimLabel(const std::string& strText);
    Canvas claimGlow();

private:
    void writeOperationBoard(OutputDir& out);
    void writeClaimEffects(OutputDir& out);
    void writeClock(OutputDir& out);
    void writeSeatPieces(OutputDir& out);

    UiPainter& m_rPainter;
};

} // namespace contentgen
