#pragma once
// The shared interface images under common/ and loading/: buttons, panels, dialogs, form
// controls, icon buttons and the digit atlases (README lists names and sizes).
#include "OutputDir.h"
#include "UiPainter.h"

namespace contentgen {

// A digit atlas: the characters side by side, each in a cell of the same size.
struct DigitAtlas {
    const char* szFile;
    const char* szChars;
    int nCharW, nCharH;
    Rgba colour, outline;
};

class UiArt {
public:
    explicit UiArt(UiPainter& painter) : m_rPainter(painter) {}

    void write(OutputDir& out);

    static const std::vector<DigitAtlas>& digitAtlases();
    Canvas digitAtlas(const DigitAtlas& atlas);
    Canvas spinner(int d);

private:
    void writeButtons(OutputDir& out);
    void writePanels(OutputDir& out);
    void writeControls(OutputDir& out);
    void writeIcons(OutputDir& out);

    UiPainter& m_rPainter;
};

} // namespace contentgen
