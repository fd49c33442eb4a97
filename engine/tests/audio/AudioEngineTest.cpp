/*
 * Checks AudioEngine against a backend that records calls instead of playing sound. SetUp hands
 * the backend to the shared engine, the tests call the engine, and the recorded events show what
 * was passed on and in which order. The engine owns the backend, while the fixture keeps a plain
 * pointer for looking at it. TearDown destroys the engine so that no state reaches the next test.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

using engine::AudioEngine;
using engine::AudioEvent;
using engine::RecordingAudioBackend;
using Kind = engine::AudioEvent::Kind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pBackend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move, which leaves pBackend empty.
        m_pBackend = pBackend.get();
        AudioEngine::getInstance()->setBackend(std::move(pBackend));
        // A new backend is sent the current volumes at once, as a later test shows. Clearing them
        // lets each test start from an empty list.
        m_pBackend->clearEvents();
    }
    void TearDown() override { AudioEngine::destroyInstance(); }

    std::vector<Kind> kinds() const
    {
        std::vector<Kind> vecKinds;
        for (const AudioEvent& event : m_pBackend->getEvents()) vecKinds.push_back(event.eKind);
        return vecKinds;
    }

    // Valid only while the engine holds this backend; it must not be used after setBackend
    // replaces it or the engine is destroyed.
    RecordingAudioBackend* m_pBackend = nullptr;
};

TEST_F(AudioEngineTest, RecordsMusicPlaysPausesAndResumesInOrder)
{
    AudioEngine* pAudio = AudioEngine::getInstance();
    pAudio->playBackgroundMusic("sound/bgm.m4a", true);
    EXPECT_TRUE(pAudio->isBackgroundMusicPlaying());
    pAudio->pauseBackgroundMusic();
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    pAudio->resumeBackgroundMusic();
    EXPECT_TRUE(pAudio->isBackgroundMusicPlaying());
    pAudio->stopBackgroundMusic(true);
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    // The request still reaches the backend, so the list below ends in a second MusicResume, yet
    // nothing plays.
    pAudio->resumeBackgroundMusic();
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying()) << "resuming stopped music starts nothing";

    EXPECT_EQ(kinds(),
              (std::vector<Kind>{Kind::MusicPlay, Kind::MusicPause, Kind::MusicResume,
                                 Kind::MusicStop, Kind::MusicResume}));
    std::vector<AudioEvent> vecPlays = m_pBackend->getEvents(Kind::MusicPlay);
    ASSERT_EQ(vecPlays.size(), 1u);
    EXPECT_EQ(vecPlays[0].strPath, "sound/bgm.m4a");
    EXPECT_TRUE(vecPlays[0].bLoop);
}

TEST_F(AudioEngineTest, RecordsEffectsWithDistinctIdsAndIgnoresEmptyPaths)
{
    AudioEngine* pAudio = AudioEngine::getInstance();
    unsigned nFirst = pAudio->playEffect("sound/audio_card_out.m4a");
    // The last argument is the one recorded as the event's fValue, checked as 0.5 below.
    unsigned nSecond = pAudio->playEffect("sound/audio_get_card.m4a", false, 1.0f, 0.0f, 0.5f);
    // An id of 0 means that nothing was played, so real effects must get other numbers.
    EXPECT_EQ(pAudio->playEffect(""), 0u);
    EXPECT_EQ(pAudio->playEffect(nullptr), 0u);
    pAudio->playBackgroundMusic("");
    pAudio->playClip("");
    // The explicit length keeps the two zero bytes. Built from the literal alone, the string would
    // stop after "RIFF" with size 4 instead of 6.
    pAudio->playClip(std::string("RIFF\0\0", 6));

    EXPECT_NE(nFirst, 0u);
    EXPECT_NE(nFirst, nSecond);
    EXPECT_EQ(m_pBackend->getPlayedPaths(Kind::EffectPlay),
              (std::vector<std::string>{"sound/audio_card_out.m4a", "sound/audio_get_card.m4a"}));
    EXPECT_FLOAT_EQ(m_pBackend->getEvents(Kind::EffectPlay)[1].fValue, 0.5f);
    EXPECT_TRUE(m_pBackend->getEvents(Kind::MusicPlay).empty());
    ASSERT_EQ(m_pBackend->getEvents(Kind::ClipPlay).size(), 1u);
    EXPECT_EQ(m_pBackend->getEvents(Kind::ClipPlay)[0].nClipSize, 6u);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndReachANewBackend)
{
    AudioEngine* pAudio = AudioEngine::getInstance();
    struct Case {
        float fAsked;
        float fKept;
    };
    // Volumes are held between 0 and 1: 1.5 becomes 1 and -0.2 becomes 0. The getter and the
    // backend must both see the clamped number.
    for (const Case& c : {Case{0.6f, 0.6f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}}) {
        pAudio->setBackgroundMusicVolume(c.fAsked);
        pAudio->setEffectsVolume(c.fAsked);
        EXPECT_FLOAT_EQ(pAudio->getBackgroundMusicVolume(), c.fKept);
        EXPECT_FLOAT_EQ(pAudio->getEffectsVolume(), c.fKept);
        EXPECT_FLOAT_EQ(m_pBackend->getEvents(Kind::MusicVolume).back().fValue, c.fKept);
        EXPECT_FLOAT_EQ(m_pBackend->getEvents(Kind::EffectsVolume).back().fValue, c.fKept);
    }
    pAudio->setBackgroundMusicVolume(0.6f);
    pAudio->setEffectsVolume(0.5f);
    auto pFresh = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* pFreshBackend = pFresh.get();
    // No volume is set after this call, so the 0.6 and 0.5 found in the new backend were passed on
    // by setBackend itself.
    pAudio->setBackend(std::move(pFresh));
    EXPECT_FLOAT_EQ(pFreshBackend->getEvents(Kind::MusicVolume).back().fValue, 0.6f);
    EXPECT_FLOAT_EQ(pFreshBackend->getEvents(Kind::EffectsVolume).back().fValue, 0.5f);
}

TEST_F(AudioEngineTest, WithoutABackendEverythingIsSilent)
{
    AudioEngine* pAudio = AudioEngine::getInstance();
    // Without a backend, playing does nothing and returns 0, but the engine still remembers a
    // volume.
    pAudio->setBackend(nullptr);
    pAudio->playBackgroundMusic("sound/bgm.m4a", true);
    EXPECT_FALSE(pAudio->isBackgroundMusicPlaying());
    EXPECT_EQ(pAudio->playEffect("sound/audio_win.m4a"), 0u);
    pAudio->setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(pAudio->getEffectsVolume(), 0.3f);
}

} // namespace
