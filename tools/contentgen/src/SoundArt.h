#pragma once
// The game's effect sounds and its two music loops, synthesised. Files keep the ".m4a" names the
// game asks for; their content is WAV.
#include "OutputDir.h"
#include "Wav.h"

namespace contentgen {

struct NamedSound {
    const char* szFile;
    Samples (*make)();
};

class SoundArt {
public:
    void write(OutputDir& out);

    static const std::vector<NamedSound>& effects();
    static const std::vector<NamedSound>& music();
};

} // namespace contentgen
