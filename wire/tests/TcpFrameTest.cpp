/*
 * Checks the frame layout first, then the decoder built on it. The TcpFrame tests pin byte order,
 * masking and the verdicts of inspect; the decoder tests feed encoded streams in different slices
 * and expect the same payloads in order. Encoder and decoder share their default mask, so only the
 * first test fixes the masked bytes themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/TcpFrame.h"
#include "wire/TcpFrameDecoder.h"

namespace {

// Takes every payload that is ready. The loop ends on FRAME_INCOMPLETE and FRAME_TOO_LONG alike,
// so a test that cares which one it was calls next itself.
std::vector<std::string> drain(TcpFrameDecoder& decoder)
{
    std::vector<std::string> vecOut;
    std::string strPayload;
    while (decoder.next(strPayload) == TcpFrame::FRAME_COMPLETE) {
        vecOut.push_back(strPayload);
    }
    return vecOut;
}

} // namespace

TEST(TcpFrame, PrefixIsUnmaskedLittleEndianLengthAndPayloadIsMasked)
{
    // 17 bytes of text, so the frame is 21 bytes long and its first header byte is 17.
    const std::string strText = "{\n   \"cmd\" : 1\n}\n";
    const std::string strFrame = TcpFrame::encodeFrame(strText, 0x5A);
    ASSERT_EQ(strFrame.size(), TcpFrame::HEADER_SIZE + strText.size());
    const auto* pHeader = reinterpret_cast<const unsigned char*>(strFrame.data());
    EXPECT_EQ(pHeader[0], strText.size());
    // The OR is zero only if all three upper length bytes are zero, which also shows that the mask
    // was not applied to the header.
    EXPECT_EQ(pHeader[1] | pHeader[2] | pHeader[3], 0);
    for (std::size_t i = 0; i < strText.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(strFrame[4 + i]),
                  static_cast<unsigned char>(strText[i]) ^ 0x5A);
    }
}

TEST(TcpFrame, LengthRoundTripsOverAllFourBytes)
{
    // The values sit on byte boundaries: 255 fills the first byte, 256 moves into the second,
    // 65536 into the third, and the last two use all four.
    for (std::uint32_t nLength : {0u, 1u, 255u, 256u, 65536u, 0x01020304u, 0xFFFFFFFFu}) {
        unsigned char header[4];
        TcpFrame::writeLength(nLength, header);
        EXPECT_EQ(TcpFrame::readLength(header), nLength);
    }
    // A round trip alone would also pass if both functions used the same wrong byte order; this
    // fixed array rules that out.
    const unsigned char little[4] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(TcpFrame::readLength(little), 0x01020304u);
}

TEST(TcpFrame, InspectJudgesTheFrontFrame)
{
    struct Case {
        std::uint32_t m_nLength;
        std::size_t m_nBuffered;
        std::uint32_t m_nMax;
        TcpFrame::FRAME_STATE m_eExpected;
    };
    const Case cases[] = {
        {0, 3, 100, TcpFrame::FRAME_INCOMPLETE}, // header not complete
        {0, 4, 100, TcpFrame::FRAME_COMPLETE},   // empty payload
        {10, 13, 100, TcpFrame::FRAME_INCOMPLETE},
        {10, 14, 100, TcpFrame::FRAME_COMPLETE},
        {100, 104, 100, TcpFrame::FRAME_COMPLETE}, // exactly the maximum
        {101, 4, 100, TcpFrame::FRAME_TOO_LONG},   // judged from the header alone
        {0xFFFFFFFFu, 4, TcpFrame::DEFAULT_MAX_LENGTH, TcpFrame::FRAME_TOO_LONG},
    };
    for (const Case& c : cases) {
        // Only the header exists here, even where the case claims 104 buffered bytes: inspect
        // takes the count as given and reads nothing past the fourth byte.
        unsigned char header[4];
        TcpFrame::writeLength(c.m_nLength, header);
        EXPECT_EQ(TcpFrame::inspect(header, c.m_nBuffered, c.m_nMax).m_eState, c.m_eExpected)
            << "length " << c.m_nLength << " buffered " << c.m_nBuffered;
    }
}

TEST(TcpFrameDecoder, CutsFramesAtEverySplitPoint)
{
    // The empty text in the middle makes a frame of a header alone, which must still come out as a
    // payload of its own.
    const std::vector<std::string> vecTexts = {"{\"cmd\":2005}", "", "{\"cmd\":2}"};
    std::string strStream;
    for (const std::string& strText : vecTexts) {
        TcpFrame::appendFrame(strText, strStream);
    }
    // The frames take 16, 4 and 13 bytes, so the split runs from 0 to 33 and falls inside headers,
    // inside payloads and on frame borders. Both ends are included, where one of the two feeds is
    // empty.
    for (std::size_t nSplit = 0; nSplit <= strStream.size(); ++nSplit) {
        TcpFrameDecoder decoder;
        decoder.feed(strStream.data(), nSplit);
        std::vector<std::string> vecGot = drain(decoder);
        decoder.feed(strStream.data() + nSplit, strStream.size() - nSplit);
        for (std::string& strText : drain(decoder)) {
            vecGot.push_back(strText);
        }
        EXPECT_EQ(vecGot, vecTexts) << "split at " << nSplit;
        // Nothing may be left over once the last frame is cut.
        EXPECT_EQ(decoder.buffered(), 0u);
    }
}

TEST(TcpFrameDecoder, ByteByByteFeedKeepsOrderAcrossCompaction)
{
    TcpFrameDecoder decoder;
    std::vector<std::string> vecGot;
    // Each frame's last byte empties the buffer, so the first byte of the next frame makes feed
    // drop the cut bytes and reset the offset.
    for (int i = 0; i < 50; ++i) {
        const std::string strFrame = TcpFrame::encodeFrame("{\"n\":" + std::to_string(i) + "}");
        for (char c : strFrame) {
            decoder.feed(&c, 1);
            for (std::string& strText : drain(decoder)) {
                vecGot.push_back(strText);
            }
        }
    }
    ASSERT_EQ(vecGot.size(), 50u);
    EXPECT_EQ(vecGot[49], "{\"n\":49}");
}

TEST(TcpFrameDecoder, OverlongLengthIsReportedBeforeThePayloadArrives)
{
    TcpFrameDecoder decoder(1024);
    std::string strStream = TcpFrame::encodeFrame("{\"cmd\":2}");
    unsigned char header[4];
    // 1025 is the smallest length that a limit of 1024 refuses.
    TcpFrame::writeLength(1025, header);
    strStream.append(reinterpret_cast<const char*>(header), 4);
    decoder.feed(strStream.data(), strStream.size());
    std::string strPayload;
    // The good frame ahead of the overlong one is still delivered; the error shows only when the
    // bad header reaches the front.
    EXPECT_EQ(decoder.next(strPayload), TcpFrame::FRAME_COMPLETE);
    EXPECT_EQ(strPayload, "{\"cmd\":2}");
    EXPECT_EQ(decoder.next(strPayload), TcpFrame::FRAME_TOO_LONG);
}
