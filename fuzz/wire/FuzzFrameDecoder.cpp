// Feeds the shared frame decoder (the local server reads every client through it) arbitrary
// byte streams cut into arbitrary pieces: no crash, no leak, and every payload it hands out was
// announced by a length within the maximum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wire/TcpFrameDecoder.h"

namespace {

// Small, so that the too-long path is reached often.
constexpr std::uint32_t kMaxLength = 4096;

} // namespace

// The first byte sets the piece size (1-256); the rest is the stream as the socket gave it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1) {
        return 0;
    }
    const std::size_t nPiece = static_cast<std::size_t>(pData[0]) + 1;
    TcpFrameDecoder decoder(kMaxLength);
    std::string strPayload;
    for (std::size_t nAt = 1; nAt < nSize; nAt += nPiece) {
        const std::size_t nLen = nSize - nAt < nPiece ? nSize - nAt : nPiece;
        decoder.feed(reinterpret_cast<const char*>(pData + nAt), nLen);
        TcpFrame::FRAME_STATE eState;
        while ((eState = decoder.next(strPayload)) == TcpFrame::FRAME_COMPLETE) {
            if (strPayload.size() > kMaxLength) {
                std::abort();
            }
        }
        if (eState == TcpFrame::FRAME_TOO_LONG) {
            return 0;
        }
    }
    return 0;
}
