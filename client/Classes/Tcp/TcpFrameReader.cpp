#include "Tcp/TcpFrameReader.h"

#include <event2/buffer.h>

#include <exception>
#include <new>

#include "Tcp/TcpFrameSink.h"
#include "Tcp/TcpMessageCmd.h"
#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"

namespace {

// Null for text that is not a JSON object; deep nesting makes the parser throw, which counts
// as invalid too.
Json::Value* parseMessage(Json::Reader& reader, const char* pText, std::uint32_t nLength,
                          Json::Value* pValue)
{
    if (!pValue) {
        return nullptr;
    }
    bool bParsed = false;
    try {
        bParsed = reader.parse(pText, pText + nLength, *pValue, false);
    } catch (const std::exception&) {
        bParsed = false;
    }
    if (!bParsed || !pValue->isObject()) {
        delete pValue;
        return nullptr;
    }
    return pValue;
}

} // namespace

// If this allocation fails the buffer stays null, and reserve() tries again at the next whole
// frame.
TcpFrameReader::TcpFrameReader(std::uint32_t nMaxFrameLength, unsigned char cMask)
    : m_nMaxFrameLength(nMaxFrameLength), m_cMask(cMask),
      m_pRecvBuf(new (std::nothrow) char[m_nCapacity + 1])
{
}

void TcpFrameReader::reset() { m_bWaitReported = false; }

TcpFrameReader::READ_RESULT TcpFrameReader::read(evbuffer* pInput, TcpFrameSink& sink)
{
    while (evbuffer_get_length(pInput) > 3) {
        const std::size_t nBuffered = evbuffer_get_length(pInput);
        unsigned char header[TcpFrame::HEADER_SIZE];
        // Copies without draining, so the header is still there if the frame has to wait.
        evbuffer_copyout(pInput, header, sizeof header);
        const TcpFrame::FrameHeader frame = TcpFrame::inspect(header, nBuffered, m_nMaxFrameLength);
        if (frame.m_eState == TcpFrame::FRAME_TOO_LONG) {
            TLOG_ERROR("###### TCP frame length %u exceeds the maximum %u, dropping the connection",
                       frame.m_nLength, m_nMaxFrameLength);
            return READ_PROTOCOL_ERROR;
        }
        if (frame.m_eState == TcpFrame::FRAME_INCOMPLETE) {
            // Once per frame: a server that trickles its bytes would fill the log otherwise.
            if (m_bWaitReported) {
                return READ_WAITING;
            }
            m_bWaitReported = true;
            TLOG_DEBUG("####  (input_len - 4) < record_len, input_len = %d,  record_len=%u, ( The "
                       "record hasn't arrived) return",
                       static_cast<int>(nBuffered), frame.m_nLength);
            return READ_WAITING;
        }
        // Out of memory: the frame stays in the input and a later read() tries it again.
        if (!reserve(frame.m_nLength)) {
            TLOG_ERROR("pSelf->m_pRecvBuf == NULL  .........................");
            return READ_WAITING;
        }
        m_bWaitReported = false;
        // Only a whole frame is data received: buffered bytes of a half-sent one are not.
        sink.onFrameData();
        takeFrame(pInput, frame.m_nLength, sink);
    }
    return READ_WAITING;
}

// Grows (never shrinks) the receive buffer to hold nLength bytes and a zero.
bool TcpFrameReader::reserve(std::uint32_t nLength)
{
    if (m_pRecvBuf && nLength <= m_nCapacity) {
        return true;
    }
    TLOG_DEBUG("########## the Buff is not long enough,  resize");
    // The old contents are lost, which is harmless because the frame is copied in afterwards. With
    // a capacity of 100, a frame of 250 allocates 251 bytes and sets the capacity to 250.
    m_pRecvBuf.reset(new (std::nothrow) char[static_cast<std::size_t>(nLength) + 1]);
    if (m_pRecvBuf) {
        m_nCapacity = nLength;
    }
    return m_pRecvBuf != nullptr;
}

void TcpFrameReader::takeFrame(evbuffer* pInput, std::uint32_t nLength, TcpFrameSink& sink)
{
    evbuffer_drain(pInput, TcpFrame::HEADER_SIZE);
    char* pText = m_pRecvBuf.get();
    evbuffer_remove(pInput, pText, nLength);
    TcpFrame::xorData(pText, nLength, m_cMask);
    pText[nLength] = '\0';
    // Built only when a line is written, and copied only when it holds a secret.
    TLOG_MESSAGE("TCP Received message:%s",
                 LogMask::maskSecrets({pText, nLength}, m_strMasked) ? m_strMasked.c_str() : pText);

    Json::Value* pMessage = parseMessage(m_jsonReader, pText, nLength, sink.newMessageValue());
    if (!pMessage) {
        TLOG_ERROR("###### Message json value is invalid");
        return;
    }
    int nCmd = 0;
    // A heartbeat is already counted as received data; a message without a code reaches nobody.
    if (!readMessageCmd(*pMessage, nCmd) || nCmd == TcpCmd::HEARTBEAT) {
        delete pMessage;
        return;
    }
    sink.onFrameMessage(pMessage, nCmd);
}
