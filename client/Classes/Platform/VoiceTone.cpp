/*
 * Synthesises the samples directly from a sine; a length of zero or less gives an empty vector.
 */
#include "Platform/VoiceTone.h"

#include <cmath>

std::vector<int16_t> makeVoiceTone(float fSeconds, int nSampleRate)
{
    const size_t nCount =
        fSeconds > 0.0f ? static_cast<size_t>(fSeconds * static_cast<float>(nSampleRate)) : 0;
    std::vector<int16_t> samples(nCount);
    const double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < nCount; ++i) {
        const double t = static_cast<double>(i) / nSampleRate;
        const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(nCount);
        // 440 Hz for the first half, 660 Hz for the second.
        const double freq = i < nCount / 2 ? 440.0 : 660.0;
        // The fade falls from 1 towards 0, so the peak of 8000 stays well within 16 bits. At 8000
        // Hz, 0.5 s gives 4000 samples and the pitch changes at 2000.
        samples[i] = static_cast<int16_t>(std::sin(kTwoPi * freq * t) * fade * 8000.0);
    }
    return samples;
}
