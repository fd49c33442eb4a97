/*
 * Runs the real audio path, from files on disk through AudioEngine and from Microphone to WAV
 * bytes, with SDL's dummy driver in place of hardware. The fixture writes sound files into the
 * test directory and gathers log lines, since a sound that cannot be played shows up only as an id
 * of 0 or silence plus a log line. Two plain tests at the end check the loudness scale and the WAV
 * encoder without the fixture.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/Microphone.h"
#include "engine/audio/WavEncoder.h"
#include "engine/base/Log.h"
#include "engine/testing/EngineTestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

using engine::AudioEngine;
using engine::Microphone;

namespace {

// The real SDL_mixer backend on SDL's dummy output device (the test environment sets it).
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set again for each test, overwriting the old value, because one test switches to a
        // driver that does not exist.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sink holds a pointer to this fixture, so TearDown has to remove it. The lock allows
        // for lines logged from another thread.
        engine::setLogSink([this](engine::LogLevel, const std::string& strLine) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecLines.push_back(strLine);
        });
        m_strDir = m_env.writableDir();
    }

    void TearDown() override
    {
        // The engine goes first, while the sink can still take whatever it logs on the way down.
        AudioEngine::destroyInstance();
        engine::setLogSink({});
    }

    std::string writeFile(const std::string& strName, const std::string& strBytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(m_strDir + strName, std::ios::binary) << strBytes;
        return m_strDir + strName;
    }

    // A sine that moves 0.06 radians per sample, about 211 Hz at a rate of 22050. Its peak of 8000
    // fits well inside 16 bits.
    static std::vector<int16_t> tone(int nSamples)
    {
        std::vector<int16_t> vecSamples;
        for (int i = 0; i < nSamples; ++i)
            vecSamples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.06)));
        return vecSamples;
    }

    // Counts lines rather than matches: a line naming the text twice still adds one.
    size_t linesMentioning(const std::string& strText)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t nCount = 0;
        for (const std::string& strLine : m_vecLines)
            nCount += strLine.find(strText) != std::string::npos;
        return nCount;
    }

    engine::EngineTestEnv m_env;
    std::string m_strDir;
    std::mutex m_mutex;
    std::vector<std::string> m_vecLines;
};

TEST_F(SdlAudioTest, DecodesSoundsByContentWhateverTheirName)
{
    // WAV data under an .m4a name, so a decoder chosen by extension would fail here. 22050 samples
    // at 22050 Hz last one second.
    std::string strPath = writeFile("tone.m4a", engine::encodeWav(tone(22050), 22050, 1));
    AudioEngine* pAudio = AudioEngine::getInstance();
    EXPECT_NE(pAudio->playEffect(strPath.c_str()), 0u);
    pAudio->playBackgroundMusic(strPath.c_str(), true);
    EXPECT_TRUE(pAudio->isBackgroundMusicPlaying());
    pAudio->pauseBackgroundMusic();
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    pAudio->resumeBackgroundMusic();
    EXPECT_TRUE(pAudio->isBackgroundMusicPlaying());
    pAudio->stopBackgroundMusic();
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    pAudio->playClip(engine::encodeWav(tone(1600), 16000, 1));
}

TEST_F(SdlAudioTest, MissingOrUnreadableFilesAreSilenceWithOneLogLineEach)
{
    std::string strJunk = writeFile("junk.m4a", "this is not a sound");
    AudioEngine* pAudio = AudioEngine::getInstance();
    // Three rounds over the same files must leave one line for each, so a sound requested over and
    // over does not flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pAudio->playEffect("sound/no_such_effect.m4a"), 0u);
        EXPECT_EQ(pAudio->playEffect(strJunk.c_str()), 0u);
        pAudio->playBackgroundMusic("sound/no_such_music.m4a", true);
        EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    }
    EXPECT_EQ(linesMentioning("no_such_effect.m4a"), 1u);
    EXPECT_EQ(linesMentioning("junk.m4a"), 1u);
    EXPECT_EQ(linesMentioning("no_such_music.m4a"), 1u);
}

TEST_F(SdlAudioTest, WithoutAnAudioDeviceTheEngineRunsSilent)
{
    // Replaces the driver chosen in SetUp. This has to come before the first use of AudioEngine in
    // the test.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string strPath = writeFile("tone.m4a", engine::encodeWav(tone(800), 8000, 1));
    AudioEngine* pAudio = AudioEngine::getInstance();
    EXPECT_EQ(pAudio->playEffect(strPath.c_str()), 0u);
    pAudio->playBackgroundMusic(strPath.c_str(), true);
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    // Both the effect and the music find no device, but only one line says so.
    EXPECT_EQ(linesMentioning("no audio device"), 1u);

    Microphone microphone;
    EXPECT_EQ(microphone.start(), Microphone::Result::NoDevice);
    EXPECT_NE(microphone.getLastError(), "");
    EXPECT_FALSE(microphone.isRecording());
    // Stopping a recording that never started gives an empty string, not a WAV file without
    // samples.
    EXPECT_EQ(microphone.stop(), "");
}

TEST_F(SdlAudioTest, MicrophoneHandsOutAWavRecording)
{
    Microphone microphone;
    EXPECT_EQ(microphone.stop(), "") << "nothing recorded yet";
    ASSERT_EQ(microphone.start(), Microphone::Result::Ok) << microphone.getLastError();
    EXPECT_TRUE(microphone.isRecording());
    EXPECT_GE(microphone.getLevel(), 0);
    std::string strWav = microphone.stop();
    EXPECT_FALSE(microphone.isRecording());
    SDL_AudioSpec spec{};
    Uint8* pBuffer = nullptr;
    Uint32 nLength = 0;
    // SDL reads strWav in place, so the string must outlive the call. The argument 1 makes SDL
    // close the stream, while the decoded buffer is the caller's to free with SDL_FreeWAV.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(strWav.data(), static_cast<int>(strWav.size())), 1,
                             &spec, &pBuffer, &nLength),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, Microphone::SAMPLE_RATE);
    EXPECT_EQ(spec.channels, 1);
    SDL_FreeWAV(pBuffer);

    // The same object can record again after a stop. Cancel throws the recording away, so the stop
    // after it returns nothing.
    ASSERT_EQ(microphone.start(), Microphone::Result::Ok);
    microphone.cancel();
    EXPECT_FALSE(microphone.isRecording());
    EXPECT_EQ(microphone.stop(), "");
}

// A square wave's effective loudness equals its amplitude, which makes the levels easy to work
// out. The scale runs from -60 dB at 0 to full scale at 100: 1036 / 32767 is about 0.0316, or -30
// dB, which is halfway and gives 50. An amplitude of 3 lies near -81 dB and is held at 0.
TEST(MicrophoneLevelTest, MapsLoudnessOntoZeroToHundred)
{
    struct Case {
        int16_t nAmplitude; // of a square wave
        int nLevel;
    };
    // Full scale is 0 dB; -30 dB is 1036; -60 dB is 33.
    for (const Case& c : {Case{0, 0}, Case{32767, 100}, Case{1036, 50}, Case{33, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.nAmplitude);
        std::vector<int16_t> vecSamples;
        for (int i = 0; i < 256; ++i)
            vecSamples.push_back(static_cast<int16_t>(i % 2 ? c.nAmplitude : -c.nAmplitude));
        EXPECT_EQ(Microphone::levelOf(vecSamples.data(), vecSamples.size()), c.nLevel);
    }
    // No samples at all count as silence, even with a null pointer.
    EXPECT_EQ(Microphone::levelOf(nullptr, 0), 0);
}

TEST(WavEncoderTest, SamplesSurviveARoundTripThroughSdl)
{
    // Includes both ends of the 16-bit range, where a scaling or sign mistake would show. The
    // seven samples must come back as 14 bytes.
    std::vector<int16_t> vecSamples = {0, 1, -1, 32767, -32768, 1234, -4321};
    std::string strWav = engine::encodeWav(vecSamples, 16000, 1);
    SDL_AudioSpec spec{};
    Uint8* pBuffer = nullptr;
    Uint32 nLength = 0;
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(strWav.data(), static_cast<int>(strWav.size())), 1,
                             &spec, &pBuffer, &nLength),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, 16000);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    ASSERT_EQ(nLength, vecSamples.size() * 2);
    std::vector<int16_t> vecRead(vecSamples.size());
    std::memcpy(vecRead.data(), pBuffer, nLength);
    SDL_FreeWAV(pBuffer);
    EXPECT_EQ(vecRead, vecSamples);
}

} // namespace
