/*
 * Builds a complete WAV file in memory: a 44-byte header for 16-bit PCM, then the samples, with
 * numbers written low byte first whatever the host's byte order.
 */
#include "engine/audio/WavEncoder.h"

namespace engine {

namespace {

void putLittleEndian(std::string& strOut, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        strOut.push_back(static_cast<char>((nValue >> (8 * i)) & 0xFF));
}

} // namespace

std::string encodeWav(const std::vector<int16_t>& vecSamples, int nSampleRate, int nChannels)
{
    const uint32_t nDataBytes = static_cast<uint32_t>(vecSamples.size() * sizeof(int16_t));
    // Bytes per frame, one sample for each channel: stereo gives 4, and at 44100 Hz that makes
    // 176400 bytes per second.
    const uint32_t nBlockAlign = static_cast<uint32_t>(nChannels) * sizeof(int16_t);
    std::string strOut;
    strOut.reserve(44 + nDataBytes);
    strOut += "RIFF";
    // The RIFF size leaves out the first 8 bytes, hence 36 and not 44.
    putLittleEndian(strOut, 36 + nDataBytes, 4);
    strOut += "WAVEfmt ";
    putLittleEndian(strOut, 16, 4);
    putLittleEndian(strOut, 1, 2); // PCM
    putLittleEndian(strOut, static_cast<uint32_t>(nChannels), 2);
    putLittleEndian(strOut, static_cast<uint32_t>(nSampleRate), 4);
    putLittleEndian(strOut, static_cast<uint32_t>(nSampleRate) * nBlockAlign, 4);
    putLittleEndian(strOut, nBlockAlign, 2);
    putLittleEndian(strOut, 16, 2);
    strOut += "data";
    putLittleEndian(strOut, nDataBytes, 4);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE, written as FE FF.
    for (int16_t nSample : vecSamples) putLittleEndian(strOut, static_cast<uint16_t>(nSample), 2);
    return strOut;
}

} // namespace engine
