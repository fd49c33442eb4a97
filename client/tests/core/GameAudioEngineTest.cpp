/*
 * Checks which music and effects the client's audio layer lets through to the engine. The fixture
 * installs a backend that records events, and the tests judge by that record: after volumes are
 * restored from the settings, after repeated requests for the same music, and with the music
 * switched off. GameAudioEngine is a singleton that keeps its state, so it is destroyed after each
 * test and before each row of the restore table.
 */
#include "GameAudioEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = engine::AudioEvent::Kind;

class GameAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
        // Taken before the move, because the engine owns the backend afterwards; the pointer
        // serves only to read and clear the events.
        m_pBackend = pBackend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
    }
    void TearDown() override
    {
        GameAudioEngine::destroyInstance();
        engine::AudioEngine::destroyInstance();
    }

    engine::EngineTestEnv m_env;
    engine::RecordingAudioBackend* m_pBackend = nullptr;
};

TEST_F(GameAudioEngineTest, RestoreFollowsTheStoredVolumes)
{
    // Volumes are stored as whole percentages, so 60 becomes 0.6. With nothing stored, restoring
    // writes 60 and 50 to the settings itself. A stored 0 is kept, and then nothing of that kind
    // reaches the backend.
    const struct {
        const char* name;
        int storedMusic, storedSound; // -1: not stored
        int music, sound;             // stored afterwards
        bool musicPlays, effectPlays;
    } cases[] = {
        {"first start", -1, -1, 60, 50, true, true},
        {"music off", 0, 50, 0, 50, false, true},
        {"sound off", 60, 0, 60, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault* pSettings = engine::UserDefault::getInstance();
        // Both keys go first, or a row marked -1 would find the values the previous row left
        // behind.
        pSettings->deleteValueForKey("music");
        pSettings->deleteValueForKey("sound");
        if (c.storedMusic >= 0) pSettings->setIntegerForKey("music", c.storedMusic);
        if (c.storedSound >= 0) pSettings->setIntegerForKey("sound", c.storedSound);
        // Drops the instance the previous row configured, so that getInstance builds a new one,
        // and the cleared record makes the counts below belong to this row alone.
        GameAudioEngine::destroyInstance();
        m_pBackend->clearEvents();

        GameAudioEngine* pAudio = GameAudioEngine::getInstance();
        pAudio->restoreSettings();
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(pSettings->getIntegerForKey("music", -1), c.music);
        EXPECT_EQ(pSettings->getIntegerForKey("sound", -1), c.sound);
        EXPECT_FLOAT_EQ(pAudio->getBackgroundMusicVolume(), c.music / 100.0f);
        EXPECT_FLOAT_EQ(pAudio->getEffectsVolume(), c.sound / 100.0f);
        pAudio->playBackgroundMusic("sound/bgm.m4a", true);
        pAudio->playEffect("sound/audio_button_click.m4a");
        EXPECT_EQ(m_pBackend->getEvents(Kind::MusicPlay).size(), c.musicPlays ? 1u : 0u);
        EXPECT_EQ(m_pBackend->getEvents(Kind::EffectPlay).size(), c.effectPlays ? 1u : 0u);
    }
}

TEST_F(GameAudioEngineTest, MusicAlreadyPlayingIsNotRestartedAndPauseKeepsIt)
{
    GameAudioEngine* pAudio = GameAudioEngine::getInstance();
    // Of the three play requests two start something: the second names the file already playing.
    // Resuming after the pause adds no start either, so the record holds one entry per path.
    pAudio->playBackgroundMusic("sound/bgm.m4a", true);
    pAudio->playBackgroundMusic("sound/bgm.m4a", true);
    pAudio->pauseBackgroundMusic();
    pAudio->resumeBackgroundMusic();
    pAudio->playBackgroundMusic("sound/Audio_Game_Back.m4a", true);
    EXPECT_EQ(m_pBackend->getPlayedPaths(Kind::MusicPlay),
              (std::vector<std::string>{"sound/bgm.m4a", "sound/Audio_Game_Back.m4a"}));
    EXPECT_TRUE(m_pBackend->getEvents(Kind::MusicPlay)[0].bLoop);
    EXPECT_EQ(m_pBackend->getEvents(Kind::MusicPause).size(), 1u);
    EXPECT_EQ(m_pBackend->getEvents(Kind::MusicResume).size(), 1u);
}

TEST_F(GameAudioEngineTest, SwitchedOffMusicStartsNothingUntilSwitchedOn)
{
    GameAudioEngine* pAudio = GameAudioEngine::getInstance();
    pAudio->setSwitchOfMusic(false);
    pAudio->playBackgroundMusic("sound/bgm.m4a", true);
    // Checked while the switch is still off, since a single count at the end could not tell a
    // start made now from the later one.
    EXPECT_TRUE(m_pBackend->getEvents(Kind::MusicPlay).empty());
    pAudio->setSwitchOfMusic(true);
    pAudio->playBackgroundMusic("sound/bgm.m4a", true);
    EXPECT_EQ(m_pBackend->getEvents(Kind::MusicPlay).size(), 1u);
}

} // namespace
