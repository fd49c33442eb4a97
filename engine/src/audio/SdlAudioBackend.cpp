/*
 * Plays music, effects and voice clips through SDL_mixer; create() hands out a backend only once
 * open() has succeeded. Music is a single stream, replaced by each playMusic(). Effects are
 * decoded once and cached by path until the destructor, while a clip is one chunk that the next
 * playClip() replaces. Effects and clips share the mixer's channels.
 */
#include "SdlAudioBackend.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

#include <SDL.h>

#include <cmath>

namespace engine {

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr int CHANNEL_COUNT = 16;

// Scales 0 to 1 onto SDL_mixer's 0 to 128, so 0.5 gives 64.
int mixerVolume(float fVolume) { return static_cast<int>(std::lround(fVolume * MIX_MAX_VOLUME)); }

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create()
{
    std::unique_ptr<SdlAudioBackend> pBackend(new SdlAudioBackend());
    if (!pBackend->open()) {
        log(LogLevel::Warning, "audio: no audio device (%s); running silent", SDL_GetError());
        return nullptr;
    }
    return pBackend;
}

bool SdlAudioBackend::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
    if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Given back here because the destructor does nothing while m_bOpen is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(CHANNEL_COUNT);
    m_bOpen = true;
    return true;
}

SdlAudioBackend::~SdlAudioBackend()
{
    if (!m_bOpen) return;
    // Playback stops before the music and chunks are freed, and those are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_pMusic) Mix_FreeMusic(m_pMusic);
    releaseClip();
    for (auto& [strPath, pChunk] : m_mapChunks) Mix_FreeChunk(pChunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioBackend::resolve(const std::string& strPath)
{
    return FileUtils::getInstance()->fullPathForFilename(strPath);
}

void SdlAudioBackend::reportUnplayable(const std::string& strPath, const char* pszWhy)
{
    // One line per file: a missing sound is silence, not a flood of log lines.
    if (m_setReported.insert(strPath).second)
        log(LogLevel::Warning, "audio: cannot play \"%s\": %s", strPath.c_str(), pszWhy);
}

void SdlAudioBackend::playMusic(const std::string& strPath, bool bLoop)
{
    stopMusic();
    std::string strFull = resolve(strPath);
    if (strFull.empty()) {
        reportUnplayable(strPath, "file not found");
        return;
    }
    // Loading through an RWops lets SDL_mixer pick the decoder from the content, not the name.
    m_pMusic = Mix_LoadMUS_RW(SDL_RWFromFile(strFull.c_str(), "rb"), 1);
    // For music, -1 repeats endlessly and 1 plays once; for effect channels the argument counts
    // extra repeats, so 0 plays once there.
    if (!m_pMusic || Mix_PlayMusic(m_pMusic, bLoop ? -1 : 1) != 0)
        reportUnplayable(strPath, Mix_GetError());
}

void SdlAudioBackend::stopMusic()
{
    Mix_HaltMusic();
    if (m_pMusic) Mix_FreeMusic(m_pMusic);
    m_pMusic = nullptr;
}

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

bool SdlAudioBackend::isMusicPlaying() const
{
    // Mix_PlayingMusic() stays true during a pause, so the pause is tested separately.
    return m_pMusic && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float fVolume) { Mix_VolumeMusic(mixerVolume(fVolume)); }

// The cache owns the returned chunk until the destructor, so callers must not free it. Failures
// are not cached: a later call tries the file again, though the path is reported just once.
Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& strPath)
{
    auto it = m_mapChunks.find(strPath);
    if (it != m_mapChunks.end()) return it->second;
    std::string strFull = resolve(strPath);
    if (strFull.empty()) {
        reportUnplayable(strPath, "file not found");
        return nullptr;
    }
    Mix_Chunk* pChunk = Mix_LoadWAV_RW(SDL_RWFromFile(strFull.c_str(), "rb"), 1);
    if (!pChunk) {
        reportUnplayable(strPath, Mix_GetError());
        return nullptr;
    }
    m_mapChunks[strPath] = pChunk;
    return pChunk;
}

unsigned SdlAudioBackend::playEffect(const std::string& strPath, bool bLoop, float, float fPan,
                                     float fGain)
{
    // SDL_mixer has no pitch control; effects always play at their own pitch.
    Mix_Chunk* pChunk = chunkFor(strPath);
    if (!pChunk) return 0;
    int nChannel = Mix_PlayChannel(-1, pChunk, bLoop ? -1 : 0);
    if (nChannel < 0) return 0;
    // A channel keeps the volume of its previous sound, so it is set for each play.
    Mix_Volume(nChannel, mixerVolume(m_fEffectsVolume * fGain));
    // Panning lowers the far side and leaves the near one full: fPan 0.5 gives left 128 and right
    // 255. fPan must lie within -1 to 1, or one side would fall below 0.
    Uint8 nLeft = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - fPan)));
    Uint8 nRight = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + fPan)));
    Mix_SetPanning(nChannel, nLeft, nRight);
    // Shifted by one, since channel 0 is valid and 0 has to mean that nothing was started.
    return static_cast<unsigned>(nChannel) + 1;
}

void SdlAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudioBackend::setEffectsVolume(float fVolume)
{
    m_fEffectsVolume = fVolume;
    Mix_Volume(-1, mixerVolume(fVolume));
}

void SdlAudioBackend::playClip(const std::string& strData)
{
    releaseClip();
    m_pClip =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(strData.data(), static_cast<int>(strData.size())), 1);
    if (!m_pClip) {
        log(LogLevel::Warning, "audio: cannot play a voice clip of %zu bytes: %s", strData.size(),
            Mix_GetError());
        return;
    }
    m_nClipChannel = Mix_PlayChannel(-1, m_pClip, 0);
    // The channel may still carry an effect's volume; a clip starts at full volume whatever
    // m_fEffectsVolume is.
    if (m_nClipChannel >= 0) Mix_Volume(m_nClipChannel, MIX_MAX_VOLUME);
}

void SdlAudioBackend::releaseClip()
{
    // The clip may have ended and its channel gone to an effect; comparing the chunk keeps that
    // effect from being cut off.
    if (m_nClipChannel >= 0 && Mix_GetChunk(m_nClipChannel) == m_pClip)
        Mix_HaltChannel(m_nClipChannel);
    if (m_pClip) Mix_FreeChunk(m_pClip);
    m_pClip = nullptr;
    m_nClipChannel = -1;
}

} // namespace engine
