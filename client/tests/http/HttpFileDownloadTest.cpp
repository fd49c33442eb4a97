/*
 * Checks that HttpFileDownload hands each finished download to its listener under the id that
 * download() returned, and stays silent for withdrawn or failed ones. A LocalWebServer supplies
 * the files, and a RecordingListener keeps what arrives, keyed by id. Silence can't be waited for,
 * so the tests wait until the server has seen both requests and then step a few more frames.
 */
#include "Http/HttpFileDownload.h"

#include "LocalWebServer.h"
#include "StepUntil.h"

#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct RecordingListener : HttpListener {
    void onHttpDownloaded(int id, std::vector<char>* data) override
    {
        // The bytes are copied by range, so zero bytes survive and the later checks don't depend
        // on how long the vector lives.
        received[id] = std::string(data->begin(), data->end());
    }
    std::map<int, std::string> received;
};

class HttpFileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        m_server.setReply("/a", {200, std::string("first\0file", 10)});
        m_server.setReply("/b", {200, "second"});
    }

    engine::EngineTestEnv m_env;
    // Members are destroyed in reverse order, so the server's thread has ended before the
    // environment goes.
    LocalWebServer m_server;
};

TEST_F(HttpFileDownloadTest, DownloadsGetConsecutiveIdsAndAWithdrawnOneIsDropped)
{
    RecordingListener first, second;
    HttpFileDownload* pDownload = HttpFileDownload::getInstance();
    const int idA = pDownload->download(m_server.url("/a"), &first);
    const int idB = pDownload->download(m_server.url("/b"), &second);
    EXPECT_EQ(idB, idA + 1);
    // The listener is withdrawn right after both downloads start. The request itself still reaches
    // the server, which is why the wait below counts two.
    pDownload->removeLisener(idA);
    ASSERT_TRUE(
        stepUntil([&] { return !second.received.empty() && m_server.requests().size() == 2; }));
    // Extra frames give a wrongly delivered answer the chance to show up before the map is checked
    // for emptiness.
    engine::EngineTestEnv::step(3);
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(second.received.at(idB), "second");
}

TEST_F(HttpFileDownloadTest, BytesArriveWholeAndAFailedDownloadTellsNobody)
{
    RecordingListener listener;
    const int idA = HttpFileDownload::getInstance()->download(m_server.url("/a"), &listener);
    // No reply is set for this path, so the server answers 404.
    HttpFileDownload::getInstance()->download(m_server.url("/missing"), &listener);
    ASSERT_TRUE(
        stepUntil([&] { return !listener.received.empty() && m_server.requests().size() == 2; }));
    engine::EngineTestEnv::step(3);
    // Both downloads share one listener, so a single entry, found under idA, proves that the
    // failed one reported nothing.
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received.at(idA), std::string("first\0file", 10));
}

} // namespace
