// The replay record files: entry layout, texts kept until a file opens, appending, and a
// file that cannot be written.
#include "GameRecorder.h"

#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Real files in the writable folder are written by a GameRecorder and read back as raw bytes.
// Texts recorded before setRecorderId are held as pending, opening the file writes them out first,
// and later ones go straight to disk. The tests compare whole files with entries built
// independently, then check that a second recorder appends, and that a failed open leaves the
// recorder usable.
std::string readFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the expected bytes without the recorder's help: the text's size in four bytes, lowest
// first, on both sides of the text.
std::string entry(const std::string& strText)
{
    std::string strLength(4, '\0');
    for (int i = 0; i < 4; ++i) strLength[i] = char((strText.size() >> (8 * i)) & 0xFF);
    return strLength + strText + strLength;
}

class GameRecorderTest : public ::testing::Test {
protected:
    std::string path(const std::string& strName) const
    {
        return engine::FileUtils::getInstance()->getWritablePath() + strName;
    }
    // Recording appends, so a file from an earlier run would spoil the comparison of the whole
    // content.
    void SetUp() override { std::filesystem::remove(path("345678_2")); }

    engine::EngineTestEnv m_env{0.01};
};

TEST_F(GameRecorderTest, EntriesAreLengthTextLengthAndEarlyTextsComeFirst)
{
    {
        GameRecorder recorder;
        recorder.recordOneStep("0123456789");
        recorder.recordOneStep("{\n   \"cmd\" : 2002\n}\n");
        EXPECT_FALSE(recorder.isRecording());
        recorder.setRecorderId(345678, 2);
        EXPECT_TRUE(recorder.isRecording());
        EXPECT_EQ(recorder.getPendingCount(), 0u);
        recorder.recordOneStep("third");
        // Flushed per entry: readable while the file is still open.
        EXPECT_EQ(readFile(path("345678_2")),
                  entry("0123456789") + entry("{\n   \"cmd\" : 2002\n}\n") + entry("third"));
        // Ten characters and two lengths of four bytes make 18.
        EXPECT_EQ(entry("0123456789").size(), 18u);
        // The size is given explicitly because a plain literal would end at its first zero byte.
        EXPECT_EQ(entry("0123456789").substr(0, 4), std::string("\x0A\0\0\0", 4));
        recorder.endRecord();
        EXPECT_FALSE(recorder.isRecording());
    }
    // A new recorder with the same room and round must continue the file, not empty it.
    GameRecorder again;
    again.setRecorderId(345678, 2);
    again.recordOneStep("second round");
    again.endRecord();
    EXPECT_EQ(readFile(path("345678_2")),
              entry("0123456789") + entry("{\n   \"cmd\" : 2002\n}\n") + entry("third") +
                  entry("second round"));
    // A record shows the player's hand: the owner's only.
    EXPECT_EQ(std::filesystem::status(path("345678_2")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(GameRecorderTest, ARecordThatCannotBeOpenedDropsItsTextsAndNothingCrashes)
{
    const std::string strBlocked = path("999_1");
    std::filesystem::create_directories(strBlocked); // a folder where the file would go
    GameRecorder recorder;
    recorder.recordOneStep("lost");
    recorder.setRecorderId(999, 1);
    EXPECT_FALSE(recorder.isRecording());
    // The failed open discards what was pending, while a text recorded afterwards is held again
    // until endRecord drops it.
    EXPECT_EQ(recorder.getPendingCount(), 0u);
    recorder.recordOneStep("waits");
    EXPECT_EQ(recorder.getPendingCount(), 1u);
    recorder.endRecord();
    EXPECT_EQ(recorder.getPendingCount(), 0u);
    std::filesystem::remove_all(strBlocked);
}

} // namespace
