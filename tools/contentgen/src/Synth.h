#pragma once
// A tiny synthesiser for the effect sounds and the music loops.
#include "Wav.h"

namespace contentgen {

enum class Wave { Sine, Triangle, Noise };

struct Note {
    float fHz = 440;  // start frequency
    float fHzEnd = 0; // end frequency of a glide; 0 keeps fHz
    float fSeconds = 0.1f;
    Wave eWave = Wave::Sine;
    float fAttack = 0.005f;
    float fDecay = 8; // exponential decay rate per second after the attack; 0 = none
    float fGain = 0.5f;
    float fHarmonic = 0; // level of the added octave, for a rounder tone
};

class Synth {
public:
    // The note's samples.
    static Samples render(const Note& note, int nRate = kSampleRate);
    // Adds src into dst from the time fAt (dst grows as needed).
    static void mix(Samples& dst, const Samples& src, float fAt, float fGain = 1.0f,
                    int nRate = kSampleRate);
    // Scales so the loudest sample reaches fPeak.
    static void normalise(Samples& samples, float fPeak);
    // Short fades at both ends, so a loop or a cut never clicks.
    static void fadeEnds(Samples& samples, float fSeconds, int nRate = kSampleRate);
};

} // namespace contentgen
