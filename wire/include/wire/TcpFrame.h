// The game-server wire frame: a 4-byte little-endian payload length, then the payload (one JSON
// text, no terminating zero) with every byte XORed with the payload mask. Shared by the client
// and the local server; depends on nothing but the build settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <tessaly/BuildSettings.h>

namespace TcpFrame {

constexpr std::size_t HEADER_SIZE = 4;
// A length above this is a protocol error: a corrupt or hostile prefix must not make a peer
// allocate gigabytes or wait for bytes that never come.
constexpr std::uint32_t DEFAULT_MAX_LENGTH = 16u * 1024u * 1024u;

enum FRAME_STATE {
    FRAME_INCOMPLETE, // header or payload not fully buffered yet
    FRAME_COMPLETE,   // HEADER_SIZE + length bytes are buffered
    FRAME_TOO_LONG,   // the length exceeds the maximum
};

struct FrameHeader {
    FRAME_STATE m_eState;
    std::uint32_t m_nLength; // payload length (valid once the header is buffered)
};

// Applies the mask in place; applying it twice restores the bytes.
void xorData(char* pData, std::size_t nLen, unsigned char cMask = tessaly::kPayloadMask);
void xorData(std::string& str, unsigned char cMask = tessaly::kPayloadMask);

void writeLength(std::uint32_t nLength, unsigned char* pOut);
std::uint32_t readLength(const unsigned char* pHeader);

// Judges the frame at the front of a buffer: pHeader points at its first bytes (at least
// HEADER_SIZE of them when nBuffered allows), nBuffered counts every byte buffered.
FrameHeader inspect(const unsigned char* pHeader, std::size_t nBuffered,
                    std::uint32_t nMaxLength = DEFAULT_MAX_LENGTH);

// Appends the frame of one payload (given unmasked) to strOut.
void appendFrame(std::string_view payload, std::string& strOut,
                 unsigned char cMask = tessaly::kPayloadMask);
std::string encodeFrame(std::string_view payload, unsigned char cMask = tessaly::kPayloadMask);

} // namespace TcpFrame
