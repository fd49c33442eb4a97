#pragma once

#include <string>

namespace engine {

// What actually makes (or records) the sound; AudioEngine forwards to one of these.
// Paths are passed as the caller gave them; volumes are already clamped to 0-1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const std::string& strPath, bool bLoop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float fVolume) = 0;

    // Returns an id for the playing effect, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& strPath, bool bLoop, float fPitch, float fPan,
                                float fGain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float fVolume) = 0;

    // A whole sound file held in memory (a voice message); a new clip replaces the one playing.
    virtual void playClip(const std::string& strData) = 0;
};

} // namespace engine
