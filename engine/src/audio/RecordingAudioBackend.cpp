/*
 * Stands in for real sound output: play, stop, pause, resume and volume calls append an AudioEvent
 * and make no sound. Two flags imitate the music state, and getEvents() and getPlayedPaths()
 * filter the list by kind, keeping the order of the calls.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::record(AudioEvent::Kind eKind, const std::string& strPath, bool bLoop,
                                   float fValue)
{
    m_vecEvents.push_back(AudioEvent{eKind, strPath, bLoop, fValue, 0});
}

void RecordingAudioBackend::playMusic(const std::string& strPath, bool bLoop)
{
    record(AudioEvent::Kind::MusicPlay, strPath, bLoop);
    m_bMusicLoaded = true;
    m_bMusicPlaying = true;
}

void RecordingAudioBackend::stopMusic()
{
    record(AudioEvent::Kind::MusicStop);
    m_bMusicLoaded = false;
    m_bMusicPlaying = false;
}

void RecordingAudioBackend::pauseMusic()
{
    record(AudioEvent::Kind::MusicPause);
    // m_bMusicLoaded stays as it was, so resumeMusic() can turn playing back on.
    m_bMusicPlaying = false;
}

void RecordingAudioBackend::resumeMusic()
{
    record(AudioEvent::Kind::MusicResume);
    // After stopMusic(), or before any playMusic(), nothing is loaded and resuming leaves the flag
    // false.
    m_bMusicPlaying = m_bMusicLoaded;
}

void RecordingAudioBackend::setMusicVolume(float fVolume)
{
    record(AudioEvent::Kind::MusicVolume, std::string(), false, fVolume);
}

// Pitch and pan are not recorded; the gain goes into the event's value. Each call returns the next
// id, whether or not the path exists.
unsigned RecordingAudioBackend::playEffect(const std::string& strPath, bool bLoop, float, float,
                                           float fGain)
{
    record(AudioEvent::Kind::EffectPlay, strPath, bLoop, fGain);
    return m_nNextEffectId++;
}

void RecordingAudioBackend::stopAllEffects() { record(AudioEvent::Kind::EffectsStop); }

void RecordingAudioBackend::setEffectsVolume(float fVolume)
{
    record(AudioEvent::Kind::EffectsVolume, std::string(), false, fVolume);
}

void RecordingAudioBackend::playClip(const std::string& strData)
{
    record(AudioEvent::Kind::ClipPlay);
    // record() has no parameter for the size, so it is written into the event just appended. The
    // clip's bytes are not kept.
    m_vecEvents.back().nClipSize = strData.size();
}

std::vector<AudioEvent> RecordingAudioBackend::getEvents(AudioEvent::Kind eKind) const
{
    std::vector<AudioEvent> vecEvents;
    for (const AudioEvent& event : m_vecEvents)
        if (event.eKind == eKind) vecEvents.push_back(event);
    return vecEvents;
}

std::vector<std::string> RecordingAudioBackend::getPlayedPaths(AudioEvent::Kind eKind) const
{
    std::vector<std::string> vecPaths;
    for (const AudioEvent& event : getEvents(eKind)) vecPaths.push_back(event.strPath);
    return vecPaths;
}

} // namespace engine
