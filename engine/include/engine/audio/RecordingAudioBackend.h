#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

// One call that reached the backend.
struct AudioEvent {
    enum class Kind {
        MusicPlay,
        MusicStop,
        MusicPause,
        MusicResume,
        MusicVolume,
        EffectPlay,
        EffectsStop,
        EffectsVolume,
        ClipPlay
    };

    Kind eKind;
    std::string strPath; // music and effect plays
    bool bLoop = false;
    float fValue = 0.0f; // volume for the volume events, gain for effect plays
    size_t nClipSize = 0;
};

// A backend for tests: makes no sound, lists every call in order.
class RecordingAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string& strPath, bool bLoop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return m_bMusicPlaying; }
    void setMusicVolume(float fVolume) override;
    unsigned playEffect(const std::string& strPath, bool bLoop, float fPitch, float fPan,
                        float fGain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float fVolume) override;
    void playClip(const std::string& strData) override;

    const std::vector<AudioEvent>& getEvents() const { return m_vecEvents; }
    std::vector<AudioEvent> getEvents(AudioEvent::Kind eKind) const;
    // The paths of every music or effect play, in order.
    std::vector<std::string> getPlayedPaths(AudioEvent::Kind eKind) const;
    void clearEvents() { m_vecEvents.clear(); }

private:
    void record(AudioEvent::Kind eKind, const std::string& strPath = std::string(),
                bool bLoop = false, float fValue = 0.0f);

    std::vector<AudioEvent> m_vecEvents;
    bool m_bMusicPlaying = false;
    bool m_bMusicLoaded = false;
    unsigned m_nNextEffectId = 1;
};

} // namespace engine
