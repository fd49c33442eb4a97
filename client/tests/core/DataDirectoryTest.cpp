// A writable directory that takes no files: the start says so, and stops when the player named
// the directory, or goes on without keeping anything when it is the default one.
#include "GameApp.h"
#include "LoginInitializer.h"

#include "Utility/LogUtility.h"

#include "engine/app/AppOptions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex s_mutex;
std::vector<std::string> s_vecLines;

bool logged(const std::string& strPart)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    for (const std::string& strLine : s_vecLines)
        if (strLine.find(strPart) != std::string::npos) return true;
    return false;
}

struct Case {
    const char* pName;
    bool bNamed;    // given as --writable-dir
    bool bWritable; // the test's own temporary folder, or one no file can be made in
    bool bStarts;
    const char* pLogged; // a part of the line the start logs; null = no such line
};

class DataDirectoryTest : public ::testing::TestWithParam<Case> {};

TEST_P(DataDirectoryTest, TheStartSaysWhatHappensToTheData)
{
    const Case& c = GetParam();
    LogUtility::setConsoleSink([](const char* pLine) {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_vecLines.emplace_back(pLine);
    });
    engine::EngineTestEnv env;
    engine::AudioEngine::getInstance()->setBackend(
        std::make_unique<engine::RecordingAudioBackend>());
    // /proc takes no new files, for root neither.
    const std::string strDir = c.bWritable ? env.writableDir() : "/proc/";
    std::vector<const char*> argv = {"tessaly", "--headless", "--host", "127.0.0.1", "--port", "1"};
    if (c.bNamed) {
        argv.push_back("--writable-dir");
        argv.push_back(strDir.c_str());
    } else {
        engine::FileUtils::getInstance()->setWritablePath(strDir);
    }
    engine::AppOptions options;
    ASSERT_EQ(options.parse(int(argv.size()), argv.data()), engine::AppOptions::Outcome::Run);
    {
        GameApp app;
        EXPECT_EQ(app.launch(options), c.bStarts);
        Initializer.RegisterLoginListener(nullptr);
    }
    for (const char* pPart : {"not starting", "will not be kept"})
        EXPECT_EQ(logged(pPart), c.pLogged != nullptr && std::string(c.pLogged) == pPart) << pPart;
    engine::AudioEngine::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirectoryTest,
    ::testing::Values(Case{"NamedWritable", true, true, true, nullptr},
                      Case{"NamedUnwritable", true, false, false, "not starting"},
                      Case{"DefaultWritable", false, true, true, nullptr},
                      Case{"DefaultUnwritable", false, false, true, "will not be kept"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.pName); });

} // namespace
