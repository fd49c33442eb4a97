// Incremental frame cutter over a byte stream: feed bytes as they arrive, take whole payloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wire/TcpFrame.h"

class TcpFrameDecoder {
public:
    explicit TcpFrameDecoder(std::uint32_t nMaxLength = TcpFrame::DEFAULT_MAX_LENGTH,
                             unsigned char cMask = tessaly::kPayloadMask);

    void feed(const char* pData, std::size_t nLen);

    // FRAME_COMPLETE: strPayload holds the next unmasked payload, removed from the stream.
    // FRAME_INCOMPLETE: wait for more bytes. FRAME_TOO_LONG: the stream is unusable from here;
    // the caller drops the connection.
    TcpFrame::FRAME_STATE next(std::string& strPayload);

    std::size_t buffered() const { return m_strBuf.size() - m_nOffset; }

private:
    void compact();

    std::uint32_t m_nMaxLength;
    unsigned char m_cMask;
    std::string m_strBuf;
    std::size_t m_nOffset = 0; // bytes at the front already cut
};
