// Checks the sounds the content target generated: every file the game plays exists under its
// ".m4a" name, holds a WAV the mixer decodes by content, and the effects differ from each other.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Wav.h"

namespace {

const std::string kContent = TESSALY_GENERATED_CONTENT_DIR;

const std::vector<std::string> kEffects = {
    "sound/audio_button_click.m4a", "sound/audio_card_click.m4a", "sound/audio_card_out.m4a",
    "sound/audio_get_card.m4a",     "sound/audio_win.m4a",        "sound/audio_lose.m4a",
    "sound/audio_ready.m4a"};
const std::vector<std::string> kMusic = {"sound/bgm.m4a", "sound/Audio_Game_Back.m4a"};

// Lists 34 files for each voice (21 tiles, nine numbered claims and four single lines) and 12 chat
// phrases, 80 in all. The names must match what the generator writes.
std::vector<std::string> voiceFiles()
{
    std::vector<std::string> files;
    for (const char* who : {"man", "woman"}) {
        const std::string strBase = std::string("sound/common/") + who;
        for (int code :
             {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52, 53, 54, 55, 56, 57, 58, 59, 71, 81, 91}) {
            files.push_back(strBase + "_card_" + std::to_string(code) + "_1.m4a");
        }
        for (int i = 0; i < 3; ++i) {
            for (const char* kind : {"_peng", "_gang", "_hu"}) {
                files.push_back(strBase + kind + std::to_string(i) + ".m4a");
            }
        }
        files.insert(files.end(),
                     {strBase + "_gang_AG.m4a", strBase + "_liangdao.m4a", strBase + "_zimo0.m4a",
                      strBase + "_zimo1.m4a"});
    }
    for (int i = 1; i <= 6; ++i) {
        files.push_back("sound/chat/m" + std::to_string(i) + ".m4a");
        files.push_back("sound/chat/w" + std::to_string(i) + ".m4a");
    }
    return files;
}

// A file that cannot be opened gives an empty vector, which isValidWav rejects as shorter than a
// header.
std::vector<uint8_t> bytesOf(const std::string& strRelative)
{
    std::ifstream in(kContent + "/" + strRelative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens the audio device around each test, because SDL_mixer converts sounds to the format of the
// open device when it loads them.
class GeneratedSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Headless: the mixer decodes into the dummy device unless a driver is chosen already.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // SDL reads the driver variable while it starts audio, so it has to be set before this
        // call.
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // The length calculation in the chunk test relies on this rate, sample format and single
        // channel; change them together.
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

} // namespace

TEST_F(GeneratedSounds, EffectsAndVoiceLinesDecodeAsShortChunks)
{
    std::vector<std::string> files = kEffects;
    for (const std::string& voice : voiceFiles()) {
        files.push_back(voice);
    }
    for (const std::string& file : files) {
        EXPECT_TRUE(contentgen::isValidWav(bytesOf(file))) << file;
        Mix_Chunk* pChunk = Mix_LoadWAV((kContent + "/" + file).c_str());
        // Must be an ASSERT, because the chunk is dereferenced next.
        ASSERT_NE(pChunk, nullptr) << file << ": " << Mix_GetError();
        // Device format: 22050 Hz, mono, 16 bit.
        const double fSeconds = pChunk->alen / 2.0 / 22050;
        // The lower limit equals 882 bytes, so a header with next to no sound behind it fails.
        EXPECT_GT(fSeconds, 0.02) << file;
        EXPECT_LT(fSeconds, 8.0) << file;
        Mix_FreeChunk(pChunk);
    }
}

TEST_F(GeneratedSounds, MusicLoadsAsMusic)
{
    for (const std::string& file : kMusic) {
        EXPECT_TRUE(contentgen::isValidWav(bytesOf(file))) << file;
        Mix_Music* pMusic = Mix_LoadMUS((kContent + "/" + file).c_str());
        EXPECT_NE(pMusic, nullptr) << file << ": " << Mix_GetError();
        // Reached after a failed load too, as EXPECT does not stop the test; Mix_FreeMusic accepts
        // null.
        Mix_FreeMusic(pMusic);
    }
}

// Needs no fixture, since it compares file bytes and plays nothing. Two missing files would both
// read as empty and collapse into one entry, so the count would drop.
TEST(GeneratedSoundFiles, EveryEffectSoundsDifferent)
{
    std::set<std::vector<uint8_t>> distinct;
    for (const std::string& file : kEffects) {
        distinct.insert(bytesOf(file));
    }
    EXPECT_EQ(distinct.size(), kEffects.size());
}
