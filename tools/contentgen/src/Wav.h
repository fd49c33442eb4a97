#pragma once
// Sounds as float samples, written as 16-bit mono PCM WAV (RIFF), a format SDL2_mixer decodes
// by its content whatever the file is called.
#include <cstdint>
#include <vector>

namespace contentgen {

inline constexpr int kSampleRate = 22050;

using Samples = std::vector<float>;

// The WAV file bytes; samples are clipped to -1..1.
std::vector<uint8_t> encodeWav(const Samples& samples, int nRate = kSampleRate);

// True when the bytes start with a RIFF/WAVE header whose data chunk fits in the file.
bool isValidWav(const std::vector<uint8_t>& bytes);

} // namespace contentgen
