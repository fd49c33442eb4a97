#include <gtest/gtest.h>

#include <event2/buffer.h>

#include <memory>
#include <string>
#include <vector>

#include "Tcp/TcpFrameReader.h"
#include "Tcp/TcpFrameSink.h"
#include "wire/TcpFrame.h"

namespace {

class RecordingSink : public TcpFrameSink {
public:
    void onFrameData() override { ++m_nDataSeen; }
    void onFrameMessage(Json::Value* pMessage) override
    {
        m_vecCmds.push_back((*pMessage)["cmd"].asInt());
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
        "{\"cmd\": 2", // cut short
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
