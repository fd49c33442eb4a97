// The read procedure: cuts whole frames from a libevent input buffer, unmasks and parses them.
// Partial frames stay buffered; the receive buffer grows to the largest frame seen. Event thread
// only.
#pragma once

#include <json/reader.h>

#include <cstdint>
#include <memory>
#include <string>

#include "wire/TcpFrame.h"

struct evbuffer;
class TcpFrameSink;

class TcpFrameReader {
public:
    enum READ_RESULT {
        READ_WAITING,        // everything whole was taken; the rest waits for more bytes
        READ_PROTOCOL_ERROR, // a length above the maximum: the stream cannot be trusted
    };

    explicit TcpFrameReader(std::uint32_t nMaxFrameLength = TcpFrame::DEFAULT_MAX_LENGTH,
                            unsigned char cMask = tessaly::kPayloadMask);
    TcpFrameReader(const TcpFrameReader&) = delete;
    TcpFrameReader& operator=(const TcpFrameReader&) = delete;

    READ_RESULT read(evbuffer* pInput, TcpFrameSink& sink);
    // A new connection: its first incomplete frame is reported again.
    void reset();

    std::uint32_t getCapacity() const { return m_nCapacity; }

private:
    bool reserve(std::uint32_t nLength);
    void takeFrame(evbuffer* pInput, std::uint32_t nLength, TcpFrameSink& sink);

    std::uint32_t m_nMaxFrameLength;
    unsigned char m_cMask;
    std::uint32_t m_nCapacity = 65536;
    std::unique_ptr<char[]> m_pRecvBuf;
    bool m_bWaitReported = false; // the front frame's wait was logged
    // Reused: a fresh reader allocates its parse stack for every frame.
    Json::Reader m_jsonReader;
    std::string m_strMasked; // the log line's text when it held a secret
};
