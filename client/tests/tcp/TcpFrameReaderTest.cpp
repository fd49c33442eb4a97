#include <gtest/gtest.h>

#include <event2/buffer.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Tcp/TcpFrameReader.h"
#include "Tcp/TcpFrameSink.h"
#include "Utility/LogUtility.h"
#include "wire/TcpFrame.h"

namespace {

// Counts the reader's "record hasn't arrived" lines. Installed before the first line of the
// process creates the logger (the environment runs after every static initialiser).
std::atomic<int> s_nWaitLines{0};

class WaitLineCounter : public ::testing::Environment {
public:
    void SetUp() override
    {
        LogUtility::setConsoleSink([](const char* pLine) {
            if (std::strstr(pLine, "The record hasn't arrived")) {
                ++s_nWaitLines;
            }
        });
    }
};
const auto* const s_pCounter = ::testing::AddGlobalTestEnvironment(new WaitLineCounter);

class RecordingSink : public TcpFrameSink {
public:
    void onFrameData() override { ++m_nDataSeen; }
    void onFrameMessage(Json::Value* pMessage, int nCmd) override
    {
        EXPECT_EQ((*pMessage)["cmd"].asInt(), nCmd);
        m_vecCmds.push_back(nCmd);
        delete pMessage;
    }
    int m_nDataSeen = 0;
    std::vector<int> m_vecCmds;
};

class TcpFrameReaderTest : public ::testing::Test {
protected:
    void add(const std::string& strBytes)
    {
        evbuffer_add(m_pInput.get(), strBytes.data(), strBytes.size());
    }
    void addFrame(const std::string& strText) { add(TcpFrame::encodeFrame(strText)); }
    TcpFrameReader::READ_RESULT read() { return m_reader.read(m_pInput.get(), m_sink); }
    std::size_t buffered() const { return evbuffer_get_length(m_pInput.get()); }

    std::unique_ptr<evbuffer, decltype(&evbuffer_free)> m_pInput{evbuffer_new(), &evbuffer_free};
    TcpFrameReader m_reader{1u << 20};
    RecordingSink m_sink;
};

} // namespace

TEST_F(TcpFrameReaderTest, TwoFramesInOneReadComeOutInOrder)
{
    addFrame("{\"cmd\":2005}");
    addFrame("{\"cmd\":2004}");
    EXPECT_EQ(read(), TcpFrameReader::READ_WAITING);
    EXPECT_EQ(m_sink.m_vecCmds, (std::vector<int>{2005, 2004}));
    EXPECT_EQ(buffered(), 0u);
}

TEST_F(TcpFrameReaderTest, PartialFrameStaysBufferedUntilComplete)
{
    const std::string strFrame = TcpFrame::encodeFrame("{\"cmd\":2003,\"roomid\":123456}");
    add(strFrame.substr(0, 9));
    read();
    EXPECT_TRUE(m_sink.m_vecCmds.empty());
    EXPECT_EQ(buffered(), 9u);
    add(strFrame.substr(9));
    read();
    EXPECT_EQ(m_sink.m_vecCmds, (std::vector<int>{2003}));
}

TEST_F(TcpFrameReaderTest, BadPayloadsAreDroppedAndTheStreamGoesOn)
{
    const char* const badPayloads[] = {
        "", // zero length
        "not json",
        "[1, 2, 3]", // JSON, but not a message object
        "\"text\"",
        "{\"cmd\": 2",         // cut short
        "{\"seatid\": 1}",     // no code
        "{\"cmd\": \"2005\"}", // a code that is not a number
        "{\"cmd\": 1e12}",     // a code that fits no int
    };
    for (const char* pPayload : badPayloads) {
        addFrame(pPayload);
    }
    addFrame(std::string(5000, '[') + std::string(5000, ']')); // nesting the parser refuses
    addFrame("{\"cmd\":2028} // comments are allowed");
    EXPECT_EQ(read(), TcpFrameReader::READ_WAITING);
    EXPECT_EQ(m_sink.m_vecCmds, (std::vector<int>{2028}));
}

TEST_F(TcpFrameReaderTest, FrameOver65536BytesGrowsTheBuffer)
{
    const std::string strText = "{\"cmd\":2017,\"pad\":\"" + std::string(100000, 'p') + "\"}";
    EXPECT_EQ(m_reader.getCapacity(), 65536u);
    addFrame(strText);
    read();
    EXPECT_EQ(m_reader.getCapacity(), strText.size());
    EXPECT_EQ(m_sink.m_vecCmds, (std::vector<int>{2017}));
    addFrame("{\"cmd\":2}"); // smaller frames reuse the grown buffer
    read();
    EXPECT_EQ(m_reader.getCapacity(), strText.size());
}

TEST_F(TcpFrameReaderTest, HeartbeatCountsAsDataButIsNotPassedOn)
{
    addFrame("{\"cmd\":1}");
    read();
    EXPECT_TRUE(m_sink.m_vecCmds.empty());
    EXPECT_EQ(m_sink.m_nDataSeen, 1);
}

TEST_F(TcpFrameReaderTest, LengthAboveTheMaximumIsAProtocolError)
{
    unsigned char header[4];
    TcpFrame::writeLength(0x7FFFFFFF, header);
    addFrame("{\"cmd\":2002}");
    add(std::string(reinterpret_cast<const char*>(header), 4));
    EXPECT_EQ(read(), TcpFrameReader::READ_PROTOCOL_ERROR);
    EXPECT_EQ(m_sink.m_vecCmds, (std::vector<int>{2002}));
    EXPECT_EQ(m_reader.getCapacity(), 65536u); // nothing was allocated for it
}

// A server that sends part of a frame and goes silent, or trickles it byte by byte, must not
// look alive: the bytes of a half-sent frame are no data received, and its wait is logged once.
TEST_F(TcpFrameReaderTest, HalfSentFrameIsNoDataAndItsWaitIsLoggedOnce)
{
    const std::string strFrame = TcpFrame::encodeFrame("{\"cmd\":2005,\"seatid\":1}");
    const int nLinesBefore = s_nWaitLines;
    add(strFrame.substr(0, 6));
    for (int i = 0; i < 5; ++i) {
        read(); // the read check finds the same bytes again and again
    }
    for (std::size_t n = 6; n + 1 < strFrame.size(); ++n) {
        add(strFrame.substr(n, 1));
        read();
    }
    EXPECT_EQ(m_sink.m_nDataSeen, 0);
    EXPECT_EQ(s_nWaitLines - nLinesBefore, 1);
    add(strFrame.substr(strFrame.size() - 1));
    add(strFrame.substr(0, 5)); // the next frame's wait is a new one
    read();
    EXPECT_EQ(m_sink.m_nDataSeen, 1);
    EXPECT_EQ(m_sink.m_vecCmds, (std::vector<int>{2005}));
    EXPECT_EQ(s_nWaitLines - nLinesBefore, 2);
}
