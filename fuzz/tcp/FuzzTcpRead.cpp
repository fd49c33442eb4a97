// Feeds the client's read procedure arbitrary byte streams, cut into arbitrary pieces: no
// crash, no leak, and memory bounded by what was actually received.
#include <event2/buffer.h>

#include <cstddef>
#include <cstdint>

#include "Tcp/TcpFrameReader.h"
#include "Tcp/TcpFrameSink.h"
#include "Utility/LogUtility.h"

namespace {

class DiscardingSink : public TcpFrameSink {
public:
    void onFrameData() override {}
    void onFrameMessage(Json::Value* pMessage, int) override { delete pMessage; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every received frame is logged; keep the console quiet so the fuzzer runs at speed.
    LogUtility::setConsoleSink([](const char*) {});
    return 0;
}

// The first byte sets the piece size (1-256); the rest is the stream as the socket gave it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1) {
        return 0;
    }
    const std::size_t nPiece = static_cast<std::size_t>(pData[0]) + 1;
    evbuffer* pInput = evbuffer_new();
    TcpFrameReader reader;
    DiscardingSink sink;
    for (std::size_t nAt = 1; nAt < nSize; nAt += nPiece) {
        const std::size_t nLen = nSize - nAt < nPiece ? nSize - nAt : nPiece;
        evbuffer_add(pInput, pData + nAt, nLen);
        if (reader.read(pInput, sink) == TcpFrameReader::READ_PROTOCOL_ERROR) {
            break; // the client drops the connection here
        }
    }
    evbuffer_free(pInput);
    return 0;
}
