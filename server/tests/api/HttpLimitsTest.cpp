// What one HTTP request may cost the API server: bounded head size, header count, request
// line and time; deep JSON and trailing junk refused; links never built from the Host header.
// After each attack the server still answers a plain request.
#include "HttpFetch.h"
#include "RawTcp.h"
#include "TestServer.h"

#include <gtest/gtest.h>

namespace {

// Sends oversized, slow and malformed requests and checks that each is refused with the right
// answer, then uses a plain GoodsList request to show that the server still works. Requests that
// need exact control over bytes and timing go through RawTcp, and statusAfter reduces the reply to
// a number; the remaining ones use HttpFetch. Every test starts its own server, so settings and
// damage do not carry over.
bool stillServes(const TestServer& server)
{
    HttpFetch::Result r =
        HttpFetch::get(HttpFetch::apiUrl(server.httpBase() + "/api", "GoodsList", {}, 0));
    return r.nStatus == 200 && HttpFetch::json(r)["ret"].asInt() == 0;
}

int port(const TestServer& server)
{
    return std::stoi(server.httpBase().substr(server.httpBase().rfind(':') + 1));
}

// The status of the answer to bytes, read until the server closes.
int statusAfter(const TestServer& server, const std::string& bytes, int timeoutMs = 5000)
{
    RawTcp c;
    // Failures give -1 without a connection and 0 when the reply is not HTTP/1.1 or the connection
    // stays open. Neither is a real status, so a case cannot pass by accident.
    if (!c.connect(port(server))) return -1;
    c.send(bytes);
    std::string answer = c.readUntilClosed(timeoutMs);
    if (!c.closedByPeer() || answer.compare(0, 9, "HTTP/1.1 ") != 0) return 0;
    // "HTTP/1.1 " is nine characters long, so the three digits start at index 9.
    return std::stoi(answer.substr(9, 3));
}

// Separates two limits: 40 lines of 1000 bytes pass 40000 bytes in total with few lines, while 100
// lines of one byte come to about 1600 bytes and can only be refused for their number.
std::string manyHeaderLines(int n, size_t valueBytes)
{
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += "X-Filler-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return lines;
}

struct HeadCase {
    const char* name;
    std::string bytes;
    int nStatus;
};

TEST(HttpLimits, OversizedHeadsAreAnsweredAndClosed)
{
    TestServer server;
    const std::string get = "GET /api?action=GoodsList HTTP/1.1\r\nHost: x\r\n";
    // Several cases never send the blank line that ends a head, so the server has to refuse them
    // on size alone. The upload case sends a Content-Length and no body, so its 413 must come from
    // the header.
    const HeadCase cases[] = {
        {"header bytes over the limit", get + manyHeaderLines(40, 1000) + "\r\n", 431},
        {"one endless header line", get + "X-Long: " + std::string(64 * 1024, 'a'), 431},
        {"too many header lines", get + manyHeaderLines(100, 1) + "\r\n", 431},
        {"a request line without an end", "GET /" + std::string(64 * 1024, 'a'), 431},
        {"a body above the upload limit", "POST /api HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n",
         413},
        {"not HTTP at all", "\x16\x03\x01 hello\r\n\r\n", 400},
    };
    // The cases share one server, so each also depends on the ones before it having left it
    // working.
    for (const HeadCase& c : cases) EXPECT_EQ(statusAfter(server, c.bytes), c.nStatus) << c.name;
    EXPECT_TRUE(stillServes(server));
}

TEST(HttpLimits, ARequestThatDripsIsTimedOut)
{
    Json::Value settings;
    settings["http_request_timeout_s"] = 1;
    TestServer server(settings);
    RawTcp drip;
    ASSERT_TRUE(drip.connect(port(server)));
    drip.send("GET /api HTTP/1.1\r\n");
    std::string answer;
    // One header line at a time, each well within the limit; the whole request is not.
    for (int i = 0; i < 30 && !drip.closedByPeer(); ++i) {
        // Lines arrive about every 200 ms, well within the one-second limit. A timer restarted by
        // each line would never fire, and 30 rounds would pass, about six seconds; only a limit on
        // the whole request ends this early.
        drip.send("X-Drip: " + std::to_string(i) + "\r\n");
        answer += drip.readUntilClosed(200);
    }
    ASSERT_TRUE(drip.closedByPeer()) << "held for six seconds";
    EXPECT_EQ(answer.compare(0, 12, "HTTP/1.1 408"), 0) << answer;
    EXPECT_TRUE(stillServes(server));
}

TEST(HttpLimits, DeeplyNestedOrTrailingJunkParamsAreRefusedWithoutStopping)
{
    TestServer server;
    const std::string base = server.httpBase() + "/api?ver=1.0&uid=0&skey=x&action=";
    std::string deep;
    // Each %5B is an encoded opening bracket; 1001 of them go one level beyond the 1000 that
    // JsonCpp's reader accepts by default.
    for (int i = 0; i < 1001; ++i) deep += "%5B";
    // The last address carries a complete, valid login object followed by extra text, so it is
    // refused only if the parser insists on the end of the input.
    for (const std::string& url :
         {base + "Announcement&param=" + deep, base + "VisitLogin&param=%7B%22udid%22" + deep,
          base + "VisitLogin&param=%7B%22udid%22%3A%22d%22%7Djunk"}) {
        Json::Value answer = HttpFetch::json(HttpFetch::get(url));
        EXPECT_NE(answer["ret"].asInt(), 0) << url.substr(0, 120);
        EXPECT_FALSE(answer["desc"].asString().empty());
    }
    EXPECT_TRUE(stillServes(server));
}

TEST(HttpLimits, TheUploadLinkNamesThisServerWhateverTheHostHeaderSays)
{
    TestServer server;
    int uid = server.guestLogin("talker");
    Json::Value param;
    param["suffix"] = "amr";
    std::string url = server.apiUrl("ChatSendSound", param, uid);
    std::string target = url.substr(url.find("/api"));
    RawTcp c;
    ASSERT_TRUE(c.connect(port(server)));
    c.send("POST " + target + " HTTP/1.1\r\nHost: evil.example\r\nContent-Length: 5\r\n\r\nvoice");
    std::string answer = c.readUntilClosed(5000);
    // The absence of the foreign name would also hold for an empty answer, so the next check
    // requires the link with the server's own base.
    EXPECT_EQ(answer.find("evil.example"), std::string::npos) << answer;
    EXPECT_NE(answer.find(server.httpBase() + "/voice/"), std::string::npos) << answer;
}

struct BodyHead {
    const char* name;
    bool bValidKey;
    int64_t nBudgetBytes;
    size_t nBodyBytes;
    const char* pAnswer; // what answers the head alone, before a byte of the body
};

class BodyBeforeKey : public ::testing::TestWithParam<BodyHead> {};

// Only the head is sent: a request that would be refused whatever its body is answered there
// (without a valid key, or over the budget of bodies in flight), and the server keeps serving.
TEST_P(BodyBeforeKey, IsRefusedOnItsHead)
{
    const BodyHead& b = GetParam();
    Json::Value settings;
    settings["http_body_budget_bytes"] = Json::Int64(b.nBudgetBytes);
    TestServer server(settings);
    int uid = server.guestLogin("uploader");
    std::string url = server.apiUrl("ChatSendSound", Json::Value(), uid);
    if (!b.bValidKey) url = url.substr(0, url.find("skey=")) + "skey=0123";
    RawTcp c;
    ASSERT_TRUE(c.connect(port(server)));
    c.send("POST " + url.substr(url.find("/api")) +
           " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(b.nBodyBytes) + "\r\n\r\n");
    std::string answer = c.readUntilClosed(5000);
    EXPECT_NE(answer.find(b.pAnswer), std::string::npos) << answer;
    EXPECT_TRUE(stillServes(server));
}

INSTANTIATE_TEST_SUITE_P(
    Heads, BodyBeforeKey,
    ::testing::Values(BodyHead{"no_key", false, 64 << 20, 2000000, "登录已失效"},
                      BodyHead{"no_key_small", false, 64 << 20, 10, "登录已失效"},
                      BodyHead{"over_the_budget", true, 1 << 20, 2000000, "503"},
                      BodyHead{"just_over_the_budget", true, 4096, 4097, "503"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
