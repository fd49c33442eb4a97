#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

// The engine's audio player: background music and effects (main thread only).
// Sound files are decoded by their content, whatever their name's extension. A missing or
// unreadable file plays nothing and is reported by one log line; with no audio device the
// engine stays silent. Tests put a RecordingAudioBackend in place with setBackend().
class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void destroyInstance();

    // Replaces the backend; null means silence. Without a call, the SDL_mixer one opens on first use.
    void setBackend(std::unique_ptr<AudioBackend> pBackend);

    void playBackgroundMusic(const char* pszPath, bool bLoop = false);
    // bRelease is accepted for callers that free the music; the music is always released.
    void stopBackgroundMusic(bool bRelease = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float fVolume);
    float getBackgroundMusicVolume() const { return m_fMusicVolume; }

    unsigned playEffect(const char* pszPath, bool bLoop = false, float fPitch = 1.0f,
                        float fPan = 0.0f, float fGain = 1.0f);
    void stopAllEffects();
    void setEffectsVolume(float fVolume);
    float getEffectsVolume() const { return m_fEffectsVolume; }

    void playClip(const std::string& strData);

private:
    AudioEngine() = default;
    AudioBackend* backend();

    std::unique_ptr<AudioBackend> m_pBackend;
    bool m_bBackendChosen = false;
    float m_fMusicVolume = 1.0f;
    float m_fEffectsVolume = 1.0f;
};

} // namespace engine
