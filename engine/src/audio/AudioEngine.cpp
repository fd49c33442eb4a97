/*
 * Fronts a replaceable audio backend with one lazily created engine object. Calls go through
 * backend(), which creates the SDL backend on first need unless setBackend() chose one; with a
 * null backend they do nothing. Volumes are clamped and kept here, so a backend installed later
 * receives the current ones.
 */
#include "engine/audio/AudioEngine.h"

#include "SdlAudioBackend.h"

#include <algorithm>

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& instanceSlot()
{
    static std::unique_ptr<AudioEngine> s_pInstance;
    return s_pInstance;
}

float clampVolume(float fVolume) { return std::clamp(fVolume, 0.0f, 1.0f); }

} // namespace

AudioEngine* AudioEngine::getInstance()
{
    std::unique_ptr<AudioEngine>& pInstance = instanceSlot();
    if (!pInstance) pInstance.reset(new AudioEngine());
    return pInstance.get();
}

// Pointers from an earlier getInstance() dangle after this; the next getInstance() builds a new
// engine.
void AudioEngine::destroyInstance() { instanceSlot().reset(); }

// Takes ownership and replaces the previous backend. Null counts as a choice too, so backend()
// will not create the SDL one afterwards.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> pBackend)
{
    m_pBackend = std::move(pBackend);
    m_bBackendChosen = true;
    if (m_pBackend) {
        m_pBackend->setMusicVolume(m_fMusicVolume);
        m_pBackend->setEffectsVolume(m_fEffectsVolume);
    }
}

AudioBackend* AudioEngine::backend()
{
    // The flag decides, not the pointer, so a create() that returned null is not tried again on
    // each call.
    if (!m_bBackendChosen) setBackend(SdlAudioBackend::create());
    return m_pBackend.get();
}

void AudioEngine::playBackgroundMusic(const char* pszPath, bool bLoop)
{
    if (pszPath && *pszPath && backend()) backend()->playMusic(pszPath, bLoop);
}

void AudioEngine::stopBackgroundMusic(bool)
{
    if (backend()) backend()->stopMusic();
}

void AudioEngine::pauseBackgroundMusic()
{
    if (backend()) backend()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    if (backend()) backend()->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() { return backend() && backend()->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float fVolume)
{
    m_fMusicVolume = clampVolume(fVolume);
    if (backend()) backend()->setMusicVolume(m_fMusicVolume);
}

unsigned AudioEngine::playEffect(const char* pszPath, bool bLoop, float fPitch, float fPan,
                                 float fGain)
{
    // The path is checked before backend(), so an empty path does not open the audio device.
    if (!pszPath || !*pszPath || !backend()) return 0;
    return backend()->playEffect(pszPath, bLoop, fPitch, std::clamp(fPan, -1.0f, 1.0f),
                                 clampVolume(fGain));
}

void AudioEngine::stopAllEffects()
{
    if (backend()) backend()->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float fVolume)
{
    m_fEffectsVolume = clampVolume(fVolume);
    if (backend()) backend()->setEffectsVolume(m_fEffectsVolume);
}

void AudioEngine::playClip(const std::string& strData)
{
    if (!strData.empty() && backend()) backend()->playClip(strData);
}

} // namespace engine
