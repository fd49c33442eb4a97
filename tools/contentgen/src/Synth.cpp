/*
 * Turns note descriptions into sample buffers and combines them. render makes one note from an
 * oscillator, a filter or harmonic, and an envelope; mix adds it to a longer buffer; normalise and
 * fadeEnds then shape the sum.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace contentgen {

namespace {

float oscillator(Wave eWave, float fPhase, uint32_t& nSeed)
{
    const float p = fPhase - std::floor(fPhase);
    switch (eWave) {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi_v<float> * p);
    case Wave::Triangle:
        return 4 * std::fabs(p - 0.5f) - 1;
    case Wave::Noise:
        // Unsigned wrap-around is intended here. The top 24 bits fit a float exactly and scale to
        // -1 up to just under 1. The seed is passed by reference so the sequence moves on.
        nSeed = nSeed * 1664525u + 1013904223u;
        return static_cast<float>(nSeed >> 8) / (1u << 23) - 1.0f;
    }
    return 0;
}

} // namespace

Samples Synth::render(const Note& note, int nRate)
{
    const size_t nCount = static_cast<size_t>(note.fSeconds * nRate);
    Samples out(nCount);
    const float fEnd = note.fHzEnd > 0 ? note.fHzEnd : note.fHz;
    float fPhase = 0, fLow = 0;
    // The fixed seed makes every rendering of a note identical.
    uint32_t nSeed = 12345;
    for (size_t i = 0; i < nCount; ++i) {
        const float t = static_cast<float>(i) / nRate;
        const float hz = note.fHz + (fEnd - note.fHz) * (t / note.fSeconds);
        // Adding up phase step by step keeps the wave continuous while the frequency glides.
        fPhase += hz / nRate;
        float v = oscillator(note.eWave, fPhase, nSeed);
        if (note.eWave == Wave::Noise) {
            // Noise is low-passed towards the note frequency, for knocks and clacks.
            const float a = std::min(1.0f, 2 * std::numbers::pi_v<float> * hz / nRate);
            fLow += a * (v - fLow);
            v = fLow * 2;
        } else if (note.fHarmonic > 0) {
            v += note.fHarmonic * oscillator(note.eWave, fPhase * 2, nSeed);
        }
        // Rises linearly, then decays exponentially: a decay of 55 leaves about 37% after 18 ms. A
        // zero attack skips the division.
        const float env = t < note.fAttack
            ? t / note.fAttack
            : (note.fDecay > 0 ? std::exp(-note.fDecay * (t - note.fAttack)) : 1.0f);
        out[i] = v * env * note.fGain;
    }
    fadeEnds(out, 0.004f, nRate);
    return out;
}

void Synth::mix(Samples& dst, const Samples& src, float fAt, float fGain, int nRate)
{
    // Negative offsets count as zero, and dst grows with silence when src runs past its end.
    const size_t nStart = static_cast<size_t>(std::max(0.0f, fAt) * nRate);
    if (dst.size() < nStart + src.size()) {
        dst.resize(nStart + src.size(), 0.0f);
    }
    for (size_t i = 0; i < src.size(); ++i) {
        dst[nStart + i] += src[i] * fGain;
    }
}

void Synth::normalise(Samples& samples, float fPeak)
{
    float fMax = 0;
    for (float s : samples) {
        fMax = std::max(fMax, std::fabs(s));
    }
    // Silence has no peak to scale by and stays as it is.
    if (fMax > 0) {
        for (float& s : samples) {
            s *= fPeak / fMax;
        }
    }
}

void Synth::fadeEnds(Samples& samples, float fSeconds, int nRate)
{
    // Capping at half the length keeps the two ramps from overlapping. With n = 0 the loop, and
    // its division, never runs.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(fSeconds * nRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / n;
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

} // namespace contentgen
