// Voice lines never fail the build: without a working espeak-ng every line becomes a tone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VoiceLines.h"

namespace {

// A fresh folder for one test, removed with all its contents when the object goes out of scope,
// also after a failed ASSERT.
class TempDir {
public:
    TempDir()
    {
        char szTemplate[] = "/tmp/contentgen-test-XXXXXX";
        // mkdtemp fills in the template and returns a pointer into that local array; the path
        // member keeps its own copy.
        m_path = mkdtemp(szTemplate);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::vector<uint8_t> bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(VoiceLines, BrokenOrMissingSpeechFallsBackToTones)
{
    // A missing program, one that fails, and one that never writes a file.
    for (const char* szProgram : {"", "/nonexistent/espeak-ng", "/bin/false", "/bin/true"}) {
        SCOPED_TRACE(szProgram);
        TempDir dir;
        // Declared after dir, so it is destroyed first and the folder outlives it.
        contentgen::OutputDir out(dir.path().string());
        EXPECT_EQ(contentgen::VoiceLines(contentgen::Espeak(szProgram)).write(out, 2), 0);
        EXPECT_EQ(out.failures(), 0);
        const std::vector<contentgen::VoiceLine> lines = contentgen::VoiceLines::all();
        // Tones count as written files, so the total must equal the number of lines although none
        // was spoken.
        EXPECT_EQ(out.written(), static_cast<int>(lines.size()));
        for (const contentgen::VoiceLine& line : lines) {
            EXPECT_TRUE(contentgen::isValidWav(bytesOf(dir.path() / line.strFile))) << line.strFile;
        }
    }
}

TEST(VoiceLines, HangingSpeechIsStoppedAtTheTimeLimit)
{
    TempDir dir;
    const std::filesystem::path script = dir.path() / "slow-espeak";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run. With exec the sleep takes over the shell's process, so stopping that process
    // stops the sleep too.
    std::ofstream(script) << "#!/bin/sh\nexec sleep 30\n";
    chmod(script.c_str(), 0755);
    contentgen::Espeak espeak(script.string());
    espeak.setTimeLimit(100);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(espeak.speak("碰", false, (dir.path() / "out.wav").string()));
    // Two attempts (Mandarin, then the default voice), each cut at the limit, far below 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(VoiceLines, ToneStandInsDifferByVoiceAndText)
{
    const contentgen::VoiceLine man{"a", "碰", false}, woman{"b", "碰", true},
        other{"c", "自摸了", false};
    // The first pair shares its text and differs in voice; the second shares the voice and differs
    // in text.
    EXPECT_NE(contentgen::VoiceLines::tone(man), contentgen::VoiceLines::tone(woman));
    EXPECT_NE(contentgen::VoiceLines::tone(man), contentgen::VoiceLines::tone(other));
}

TEST(Wav, ValidityFollowsTheDataChunk)
{
    const std::vector<uint8_t> good = contentgen::encodeWav(contentgen::Samples(100, 0.25f));
    EXPECT_TRUE(contentgen::isValidWav(good));
    // The 100 samples make 244 bytes. Cutting ten leaves 234, while the data chunk still claims
    // 200 bytes from offset 44.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    EXPECT_FALSE(contentgen::isValidWav(truncated));
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    EXPECT_FALSE(contentgen::isValidWav(wrongMagic));
    // No samples give a bare 44-byte header: long enough, but refused for its data size of zero.
    EXPECT_FALSE(contentgen::isValidWav(contentgen::encodeWav({})));
}
