/*
 * Downloads files from a local web server that stands in for the game's host and checks what
 * reaches the listener. Each test registers replies by path, starts downloads and steps the engine
 * until the outcomes have arrived, because results are delivered while the engine runs. A download
 * that is accepted returns an id, under which the listener later gets either the bytes or a null
 * for failure; a URL that is refused returns -1 and sends no request. The game host must be
 * overridden before the first download, since only that host is fetched.
 */
#include "Http/HttpFileDownload.h"

#include "Config/GameConfig.h"
#include "LocalWebServer.h"
#include "StepUntil.h"

#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr FetchPolicy::Kind kVoice = FetchPolicy::Kind::VOICE;
constexpr FetchPolicy::Kind kAvatar = FetchPolicy::Kind::AVATAR;

// Keeps outcomes by download id, so one listener can serve many downloads. Null data means failure
// and is kept apart from a delivery of zero bytes, which would appear in received as an empty
// string.
struct RecordingListener : HttpListener {
    void onHttpDownloaded(int id, std::vector<char>* data) override
    {
        if (data == nullptr) {
            failed.push_back(id);
            return;
        }
        received[id] = std::string(data->begin(), data->end());
    }
    std::map<int, std::string> received;
    std::vector<int> failed;
};

class HttpFileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        // The length of 10 is given because the text has a zero byte in the middle; without it the
        // string would end after "first".
        m_server.setReply("/a", {200, std::string("first\0file", 10)});
        m_server.setReply("/b", {200, "second"});
        GameConfig::getInstance()->overrideHttpHost(m_server.url("/api"));
    }

    engine::EngineTestEnv m_env;
    LocalWebServer m_server;
};

TEST_F(HttpFileDownloadTest, DownloadsGetConsecutiveIdsAndAWithdrawnOneIsDropped)
{
    RecordingListener first, second;
    HttpFileDownload* pDownload = HttpFileDownload::getInstance();
    const int idA = pDownload->download(m_server.url("/a"), &first, kVoice);
    const int idB = pDownload->download(m_server.url("/b"), &second, kVoice);
    EXPECT_EQ(idB, idA + 1);
    // Withdrawn before the engine has stepped, so nothing can have been delivered yet. The request
    // itself still goes out: the wait below expects the server to see both.
    pDownload->removeLisener(idA);
    ASSERT_TRUE(
        stepUntil([&] { return !second.received.empty() && m_server.requests().size() == 2; }));
    // A few more steps give a late delivery of the withdrawn download time to show up before the
    // listener is checked.
    engine::EngineTestEnv::step(3);
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(second.received.at(idB), "second");
}

TEST_F(HttpFileDownloadTest, BytesArriveWholeAndAFailedDownloadTellsItsListenerWithoutBytes)
{
    RecordingListener listener;
    const int idA =
        HttpFileDownload::getInstance()->download(m_server.url("/a"), &listener, kVoice);
    // No reply is registered for this path, so the download is accepted, gets an id and fails
    // later.
    const int idMissing =
        HttpFileDownload::getInstance()->download(m_server.url("/missing"), &listener, kVoice);
    ASSERT_TRUE(stepUntil([&] { return listener.received.size() + listener.failed.size() == 2; }));
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received.at(idA), std::string("first\0file", 10));
    EXPECT_EQ(listener.failed, std::vector<int>{idMissing});
}

// A peer names what the client downloads: only the game's own host, within the kind's size
// and of its type, is fetched.
TEST_F(HttpFileDownloadTest, OnlyTheGamesHostWithinTheSizeAndOfTheKindsTypeIsFetched)
{
    const std::size_t nVoice = FetchPolicy::VOICE_MAX_BYTES;
    const std::size_t nAvatar = FetchPolicy::AVATAR_MAX_BYTES;
    // The size limits are inclusive: a file of exactly the limit is delivered, one byte more is
    // not. The type must fit the kind, so a sound is refused as an avatar, and a missing type is
    // refused too.
    const struct {
        const char* pPath;
        std::size_t nBytes;
        const char* pType;
        FetchPolicy::Kind eKind;
        bool bDelivered;
    } cases[] = {
        {"/voice-at-limit", nVoice, "application/octet-stream", kVoice, true},
        {"/voice-over", nVoice + 1, "application/octet-stream", kVoice, false},
        {"/voice-huge", 64u << 20, "audio/amr", kVoice, false},
        {"/voice-as-page", 100, "text/html", kVoice, false},
        {"/voice-untyped", 100, "", kVoice, false},
        {"/avatar-at-limit", nAvatar, "image/png", kAvatar, true},
        {"/avatar-over", nAvatar + 1, "IMAGE/JPEG; q=1", kAvatar, false},
        {"/avatar-as-sound", 100, "audio/amr", kAvatar, false},
        {"/moved", 0, "application/octet-stream", kVoice, false},
    };
    RecordingListener listener;
    std::map<int, bool> mapExpected;
    for (const auto& c : cases) {
        // For "/moved" this reply is replaced at once by a redirect to a file that would itself be
        // delivered, so following it would show both as a delivery and as a second request for
        // that file.
        m_server.setReply(c.pPath, {200, std::string(c.nBytes, 'v'), c.pType});
        // A redirect is not followed: the host checked is the host asked.
        if (std::string(c.pPath) == "/moved")
            m_server.setReply(c.pPath, {302, "", c.pType, m_server.url("/voice-at-limit")});
        const int id =
            HttpFileDownload::getInstance()->download(m_server.url(c.pPath), &listener, c.eKind);
        // Size, type and redirect are known only from the reply, so these downloads all start with
        // a valid id and the unwanted ones end as failures.
        ASSERT_GE(id, 0) << c.pPath;
        mapExpected[id] = c.bDelivered;
    }
    ASSERT_TRUE(stepUntil(
        [&] { return listener.received.size() + listener.failed.size() == mapExpected.size(); }));
    for (const auto& [id, bDelivered] : mapExpected)
        EXPECT_EQ(listener.received.count(id), bDelivered ? 1u : 0u) << id;
    EXPECT_EQ(m_server.requestsFor("/voice-at-limit").size(), 1u) << "the redirect was followed";

    // Elsewhere is never asked: another host or port, another scheme, a user part that hides
    // another host.
    const std::string strOwn = m_server.hostAndPort();
    // Each entry departs from the game's host in its own way. In the one with the @, everything
    // before that sign is only user information, and the host that would be contacted comes after
    // it.
    const std::string strUrls[] = {
        "http://127.0.0.2:" + strOwn.substr(strOwn.find(':') + 1) + "/a",
        "http://127.0.0.1:1/a",
        "ftp://" + strOwn + "/a",
        "file:///etc/passwd",
        "http://" + strOwn + "@127.0.0.2/a",
        "",
    };
    // Taken before the loop, so the comparison at the end shows whether any refused URL still
    // reached the server.
    const std::size_t nAsked = m_server.requests().size();
    for (const std::string& strUrl : strUrls)
        EXPECT_EQ(HttpFileDownload::getInstance()->download(strUrl, &listener, kVoice), -1)
            << strUrl;
    engine::EngineTestEnv::step(3);
    EXPECT_EQ(m_server.requests().size(), nAsked);
}

} // namespace
