// The stand-in voice of a machine without a microphone: a short, softly fading two-tone
// chime, so voice messages can be sent and heard anywhere.
#pragma once

#include <cstdint>
#include <vector>

// Mono 16-bit samples at nSampleRate lasting fSeconds.
std::vector<int16_t> makeVoiceTone(float fSeconds, int nSampleRate);
