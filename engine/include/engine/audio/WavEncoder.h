#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A RIFF/WAVE file of 16-bit PCM samples, as bytes: what the microphone hands out and what
// the audio player's playClip() reads back.
std::string encodeWav(const std::vector<int16_t>& vecSamples, int nSampleRate, int nChannels);

} // namespace engine
