/*
 * Buffers raw stream bytes and cuts payloads off the front by advancing an offset, which feed
 * later reclaims through compact. One feed may complete several frames, so next is called until it
 * stops returning FRAME_COMPLETE.
 */
#include "wire/TcpFrameDecoder.h"

TcpFrameDecoder::TcpFrameDecoder(std::uint32_t nMaxLength, unsigned char cMask)
    : m_nMaxLength(nMaxLength), m_cMask(cMask)
{
}

void TcpFrameDecoder::feed(const char* pData, std::size_t nLen)
{
    compact();
    m_strBuf.append(pData, nLen);
}

TcpFrame::FRAME_STATE TcpFrameDecoder::next(std::string& strPayload)
{
    const auto* pFront = reinterpret_cast<const unsigned char*>(m_strBuf.data() + m_nOffset);
    const TcpFrame::FrameHeader header = TcpFrame::inspect(pFront, buffered(), m_nMaxLength);
    if (header.m_eState != TcpFrame::FRAME_COMPLETE) {
        return header.m_eState;
    }
    // Unmasking works on this copy, so the buffer stays as received.
    strPayload.assign(m_strBuf, m_nOffset + TcpFrame::HEADER_SIZE, header.m_nLength);
    TcpFrame::xorData(strPayload, m_cMask);
    m_nOffset += TcpFrame::HEADER_SIZE + header.m_nLength;
    return TcpFrame::FRAME_COMPLETE;
}

// Drops the bytes already cut once they outweigh the rest, so feeding stays linear.
void TcpFrameDecoder::compact()
{
    // With 30 bytes cut and 10 left it erases; with 10 cut and 30 left it waits.
    if (m_nOffset > 0 && m_nOffset >= buffered()) {
        m_strBuf.erase(0, m_nOffset);
        m_nOffset = 0;
    }
}
