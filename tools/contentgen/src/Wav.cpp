/*
 * Turns float samples into the bytes of a WAV file and tests whether bytes form one. The encoder
 * writes a fixed 44-byte header and then the samples, low byte first whatever the host's byte
 * order. The check reads the chunk sizes back with get32 and looks for the data chunk.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace contentgen {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putTag(std::vector<uint8_t>& out, const char* szTag)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(szTag[i]));
    }
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at)
{
    // The top byte is widened before its shift, because as a promoted int it could run into the
    // sign bit.
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

} // namespace

std::vector<uint8_t> encodeWav(const Samples& samples, int nRate)
{
    const uint32_t nDataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + nDataBytes);
    putTag(out, "RIFF");
    // This size leaves out the first eight bytes, hence 36 and not 44: 100 samples make 200 data
    // bytes and give 236.
    put32(out, 36 + nDataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<uint32_t>(nRate));
    put32(out, static_cast<uint32_t>(nRate) * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, nDataBytes);
    for (float s : samples) {
        // Clamping comes before scaling, since 2.0 would become 65534 and not fit 16 bits. Full
        // scale is 32767 or -32767.
        put16(out,
              static_cast<uint16_t>(
                  static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    }
    return out;
}

bool isValidWav(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    // Walk the chunks to the data chunk.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t nSize = get32(bytes, at + 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            return nSize > 0 && at + 8 + nSize <= bytes.size();
        }
        at += 8 + nSize + (nSize & 1);
    }
    return false;
}

} // namespace contentgen
