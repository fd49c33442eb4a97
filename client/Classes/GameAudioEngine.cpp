/*
 * Passes sound requests on to the engine's player and keeps only the switches and the last music
 * path itself; volumes are read back from the player. The instance is built on first use, and
 * restoreSettings feeds the stored percentages through the volume setters.
 */
#include "GameAudioEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"

#include <memory>

namespace {

std::unique_ptr<GameAudioEngine>& instanceHolder()
{
    static std::unique_ptr<GameAudioEngine> s_pInstance;
    return s_pInstance;
}

engine::AudioEngine* player() { return engine::AudioEngine::getInstance(); }

// The stored percentage under key; a missing key gets nDefault, written back.
int storedPercent(const char* key, int nDefault)
{
    engine::UserDefault* pSettings = engine::UserDefault::getInstance();
    int nValue = pSettings->getIntegerForKey(key, -1);
    // -1 stands for a missing key, so a stored 0 survives as a real choice of silence.
    if (nValue == -1) {
        nValue = nDefault;
        pSettings->setIntegerForKey(key, nValue);
    }
    return nValue;
}

} // namespace

GameAudioEngine* GameAudioEngine::getInstance()
{
    std::unique_ptr<GameAudioEngine>& pInstance = instanceHolder();
    // The private constructor is out of make_unique's reach. After destroyInstance the next call
    // builds an object with both switches on and no remembered path.
    if (!pInstance) pInstance.reset(new GameAudioEngine());
    return pInstance.get();
}

void GameAudioEngine::destroyInstance() { instanceHolder().reset(); }

void GameAudioEngine::playBackgroundMusic(const char* path, bool loop)
{
    // The null test must precede the comparison, since comparing a std::string with a null pointer
    // is undefined. A path refused by the switch is not remembered, so it can still start later.
    if (!m_bMusicOn || path == nullptr || m_strMusicPath == path) return;
    m_strMusicPath = path;
    player()->playBackgroundMusic(path, loop);
}

void GameAudioEngine::stopBackgroundMusic(bool release) { player()->stopBackgroundMusic(release); }

void GameAudioEngine::pauseBackgroundMusic() { player()->pauseBackgroundMusic(); }

void GameAudioEngine::resumeBackgroundMusic() { player()->resumeBackgroundMusic(); }

void GameAudioEngine::playEffect(const char* path, bool loop, float pitch, float pan, float gain)
{
    if (m_bEffectOn && path != nullptr) player()->playEffect(path, loop, pitch, pan, gain);
}

void GameAudioEngine::setEffectsVolume(float fVolume) { player()->setEffectsVolume(fVolume); }

float GameAudioEngine::getEffectsVolume() const { return player()->getEffectsVolume(); }

void GameAudioEngine::setBackgroundMusicVolume(float fVolume)
{
    player()->setBackgroundMusicVolume(fVolume);
}

float GameAudioEngine::getBackgroundMusicVolume() const
{
    return player()->getBackgroundMusicVolume();
}

void GameAudioEngine::restoreSettings()
{
    const float fMusic = storedPercent("music", 60) / 100.0f;
    const float fSound = storedPercent("sound", 50) / 100.0f;
    // A positive volume leaves the switch as it was; nothing here turns one on.
    if (fMusic <= 0.0f) m_bMusicOn = false;
    if (fSound <= 0.0f) m_bEffectOn = false;
    setBackgroundMusicVolume(fMusic);
    setEffectsVolume(fSound);
}
