/*
 * Builds and reads frames made of a four-byte little-endian length sent in the clear, then a
 * payload XORed with a one-byte mask. Senders go through encodeFrame or appendFrame; a receiver
 * asks inspect about the front of its buffer and unmasks the payload with xorData. No state is
 * kept between calls.
 */
#include "wire/TcpFrame.h"

namespace TcpFrame {

void xorData(char* pData, std::size_t nLen, unsigned char cMask)
{
    for (std::size_t i = 0; i < nLen; ++i) {
        pData[i] = static_cast<char>(static_cast<unsigned char>(pData[i]) ^ cMask);
    }
}

void xorData(std::string& str, unsigned char cMask) { xorData(str.data(), str.size(), cMask); }

void writeLength(std::uint32_t nLength, unsigned char* pOut)
{
    for (std::size_t i = 0; i < HEADER_SIZE; ++i) {
        // Lowest byte first on any host: 0x01020304 is written as 04 03 02 01.
        pOut[i] = static_cast<unsigned char>(nLength >> (8 * i));
    }
}

std::uint32_t readLength(const unsigned char* pHeader)
{
    std::uint32_t nLength = 0;
    for (std::size_t i = 0; i < HEADER_SIZE; ++i) {
        nLength |= static_cast<std::uint32_t>(pHeader[i]) << (8 * i);
    }
    return nLength;
}

FrameHeader inspect(const unsigned char* pHeader, std::size_t nBuffered, std::uint32_t nMaxLength)
{
    if (nBuffered < HEADER_SIZE) {
        return {FRAME_INCOMPLETE, 0};
    }
    const std::uint32_t nLength = readLength(pHeader);
    // Tested before completeness, so an overlong frame is refused without waiting for its payload.
    if (nLength > nMaxLength) {
        return {FRAME_TOO_LONG, nLength};
    }
    // The header check above keeps this subtraction from wrapping.
    const bool bComplete = nBuffered - HEADER_SIZE >= nLength;
    return {bComplete ? FRAME_COMPLETE : FRAME_INCOMPLETE, nLength};
}

void appendFrame(std::string_view payload, std::string& strOut, unsigned char cMask)
{
    unsigned char header[HEADER_SIZE];
    writeLength(static_cast<std::uint32_t>(payload.size()), header);
    // An index, since the appends may reallocate; masking from here leaves earlier frames in
    // strOut untouched.
    const std::size_t nStart = strOut.size();
    strOut.append(reinterpret_cast<const char*>(header), HEADER_SIZE);
    strOut.append(payload);
    xorData(strOut.data() + nStart + HEADER_SIZE, payload.size(), cMask);
}

std::string encodeFrame(std::string_view payload, unsigned char cMask)
{
    std::string strFrame;
    strFrame.reserve(HEADER_SIZE + payload.size());
    appendFrame(payload, strFrame, cMask);
    return strFrame;
}

} // namespace TcpFrame
