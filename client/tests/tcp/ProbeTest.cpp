// The protocol probe as a user runs it: requests on stdin, JSON lines on stdout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/writer.h>

#include "ScriptedGameServer.h"
#include "wire/TcpMessageCodes.h"

namespace {

// Runs the probe through the shell and returns its output lines parsed. Reading goes on until the
// probe closes its output, and a non-zero exit status fails the test.
std::vector<Json::Value> runProbe(int nPort, const std::string& strInput)
{
    // The process id keeps test processes running at the same time from sharing an input file.
    const std::string strInputPath =
        testing::TempDir() + "probe_input_" + std::to_string(::getpid());
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // shell opens it.
    std::ofstream(strInputPath) << strInput;
    const std::string strCommand = std::string(TESSALY_PROBE_PATH) + " 127.0.0.1 " +
        std::to_string(nPort) + " 7 < " + strInputPath + " 2>/dev/null";
    std::vector<Json::Value> vecLines;
    if (std::FILE* pPipe = ::popen(strCommand.c_str(), "r")) {
        char line[65536];
        while (std::fgets(line, sizeof line, pPipe)) {
            Json::Value value;
            EXPECT_TRUE(Json::Reader().parse(line, value)) << line;
            vecLines.push_back(value);
        }
        EXPECT_EQ(::pclose(pPipe), 0);
    }
    std::remove(strInputPath.c_str());
    return vecLines;
}

// Ignores parse failures, unlike runProbe, and then gives back a value without reporting anything.
Json::Value parsed(const std::string& strText)
{
    Json::Value value;
    Json::Reader().parse(strText, value);
    return value;
}

} // namespace

// Three input lines give three output lines, but not one each: the connection event comes first,
// and the line that is not JSON adds nothing to stdout. The reply named in expect is wrapped as an
// answer, the other is printed as it came.
TEST(Probe, PrintsEventsAnswersAndPushesAndSendsRequestsWithoutExpect)
{
    ScriptedGameServer server;
    server.setFrameHandler([](ScriptedGameServer& self, const std::string& strPayload) {
        const int nCmd = parsed(strPayload)["cmd"].asInt();
        if (nCmd == TcpCmd::REQ_CHECK_IN) {
            self.sendFrame("{\"cmd\":2000,\"roomid\":0}");
        } else if (nCmd == TcpCmd::REQ_CHAT) {
            self.sendFrame("{\"cmd\":2028,\"message\":\"hi\"}");
        }
    });
    const std::vector<Json::Value> vecLines =
        runProbe(server.getPort(),
                 "{\"cmd\":1000,\"uid\":7,\"expect\":[2000]}\n"
                 "not json\n"
                 "{\"cmd\":1016,\"uid\":7,\"message\":\"hi\"}\n");
    ASSERT_EQ(vecLines.size(), 3u);
    EXPECT_EQ(vecLines[0], parsed("{\"event\":\"connected\"}"));
    EXPECT_EQ(vecLines[1], parsed("{\"answer\":{\"cmd\":2000,\"roomid\":0}}"));
    EXPECT_EQ(vecLines[2], parsed("{\"cmd\":2028,\"message\":\"hi\"}"));

    const std::vector<std::string> vecSent = server.getReceived();
    ASSERT_GE(vecSent.size(), 2u);
    // The expect field is an instruction to the probe and must not reach the server.
    EXPECT_EQ(parsed(vecSent[0]), parsed("{\"cmd\":1000,\"uid\":7}"));
    // Compares the text itself, so the layout must match the styled writer's, not just the
    // content.
    EXPECT_EQ(vecSent[0], Json::StyledWriter().write(parsed(vecSent[0])));
}
