#pragma once

#include "engine/audio/AudioBackend.h"

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

// Plays through SDL2_mixer on the default output device. Files are found through FileUtils and
// decoded by their content. create() returns null when no audio device can be opened.
class SdlAudioBackend : public AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    void playMusic(const std::string& strPath, bool bLoop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float fVolume) override;
    unsigned playEffect(const std::string& strPath, bool bLoop, float fPitch, float fPan,
                        float fGain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float fVolume) override;
    void playClip(const std::string& strData) override;

private:
    SdlAudioBackend() = default;
    bool open();
    Mix_Chunk* chunkFor(const std::string& strPath);
    std::string resolve(const std::string& strPath);
    void reportUnplayable(const std::string& strPath, const char* pszWhy);
    void releaseClip();

    bool m_bOpen = false;
    Mix_Music* m_pMusic = nullptr;
    std::map<std::string, Mix_Chunk*> m_mapChunks;
    std::set<std::string> m_setReported;
    Mix_Chunk* m_pClip = nullptr;
    int m_nClipChannel = -1;
    float m_fEffectsVolume = 1.0f;
};

} // namespace engine
