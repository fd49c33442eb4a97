#pragma once
// The spoken lines of the table (tile names, claims, wins) and the six chat phrases, in a male
// and a female voice: spoken by espeak-ng when it works, otherwise a short distinct tone pattern.
#include <string>
#include <vector>

#include "Espeak.h"
#include "OutputDir.h"
#include "Wav.h"

namespace contentgen {

struct VoiceLine {
    std::string strFile; // below the output root, e.g. "sound/common/man_peng0.m4a"
    std::string strText; // what is said (UTF-8)
    bool bFemale;
};

class VoiceLines {
public:
    explicit VoiceLines(Espeak espeak) : m_oEspeak(std::move(espeak)) {}

    static std::vector<VoiceLine> all();
    // The stand-in when no speech can be made: a few tones, higher for the female voice, their
    // count and contour set by the line's text so different lines sound different.
    static Samples tone(const VoiceLine& line);

    // Writes every line, speaking on several workers at once; returns how many were spoken
    // (the rest are tones).
    int write(OutputDir& out, int nWorkers = 4);

private:
    Espeak m_oEspeak;
};

} // namespace contentgen
