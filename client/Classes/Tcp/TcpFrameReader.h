// The read procedure: cuts whole frames from a libevent input buffer, unmasks and parses them.
// Partial frames stay buffered; the receive buffer grows to the largest frame seen.
#pragma once

#include <json/reader.h>

#include <cstdint>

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
    ~TcpFrameReader();
    TcpFrameReader(const TcpFrameReader&) = delete;
    TcpFrameReader& operator=(const TcpFrameReader&) = delete;

    READ_RESULT read(evbuffer* pInput, TcpFrameSink& sink);

    std::uint32_t getCapacity() const { return m_nCapacity; }

private:
    bool reserve(std::uint32_t nLength);
    void takeFrame(evbuffer* pInput, std::uint32_t nLength, TcpFrameSink& sink);

    std::uint32_t m_nMaxFrameLength;
    unsigned char m_cMask;
    std::uint32_t m_nCapacity = 65536;
    char* m_pRecvBuf;
    // Reused: a fresh reader allocates its parse stack for every frame.
    Json::Reader m_jsonReader;
};
