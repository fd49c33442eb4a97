// The client's gate to the engine's audio player: a music switch and an effect switch in
// front of it, the background music last started (so a scene asking for the music already
// playing leaves it running), and the stored volumes "music" and "sound" (percent).
#pragma once

#include <string>

class GameAudioEngine {
public:
    static GameAudioEngine* getInstance();
    static void destroyInstance();

    void setSwitchOfMusic(bool bOn) { m_bMusicOn = bOn; }
    bool getSwitchOfMusic() const { return m_bMusicOn; }
    void setSwitcjofEffect(bool bOn) { m_bEffectOn = bOn; }
    bool getSwitcjofEffect() const { return m_bEffectOn; }

    // Starts path only when the music switch is on and path is not the music last started.
    void playBackgroundMusic(const char* path, bool loop);
    // These three reach the player whatever the switch says; the remembered music stays.
    void stopBackgroundMusic(bool release);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Played only while the effect switch is on.
    void playEffect(const char* path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);

    // Volumes 0.0 to 1.0.
    void setEffectsVolume(float fVolume);
    float getEffectsVolume() const;
    void setBackgroundMusicVolume(float fVolume);
    float getBackgroundMusicVolume() const;

    // The start-up restore: the stored volumes (60 and 50 written when missing); a volume of
    // 0 turns its switch off.
    void restoreSettings();

private:
    GameAudioEngine() = default;

    std::string m_strMusicPath;
    bool m_bMusicOn = true;
    bool m_bEffectOn = true;
};
