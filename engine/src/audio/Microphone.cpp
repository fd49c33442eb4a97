/*
 * Records mono 16-bit audio from the default SDL capture device and returns it as a WAV string.
 * start() opens the device, SDL's audio thread appends samples and updates the level through
 * onSamples(), and stop() closes the device and encodes. The mutex guards samples and level while
 * the callback can run; once close() has returned, stop() and cancel() use the samples without it.
 */
#include "engine/audio/Microphone.h"

#include "engine/audio/WavEncoder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Levels below this many decibels under full scale count as silence.
constexpr double LEVEL_FLOOR_DB = 60.0;

} // namespace

// Maps RMS loudness to 0 to 100, linear in decibels. A constant sample of 3277 is about 0.1 of
// full scale, or -20 dB, so (-20 + 60) / 60 = 0.67 gives 67; -60 dB and below give 0.
int Microphone::levelOf(const int16_t* pSamples, size_t nCount)
{
    if (nCount == 0) return 0;
    double fSum = 0.0;
    for (size_t i = 0; i < nCount; ++i) fSum += static_cast<double>(pSamples[i]) * pSamples[i];
    double fRms = std::sqrt(fSum / static_cast<double>(nCount)) / 32768.0;
    if (fRms <= 0.0) return 0;
    double fDb = 20.0 * std::log10(fRms);
    return static_cast<int>(
        std::lround(std::clamp((fDb + LEVEL_FLOOR_DB) / LEVEL_FLOOR_DB, 0.0, 1.0) * 100.0));
}

Microphone::~Microphone() { close(); }

Microphone::Result Microphone::start()
{
    // Ending an earlier recording first stops its callback, so the shared fields can be reset
    // below without the lock.
    close();
    m_vecSamples.clear();
    m_nLevel = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_strLastError = std::string("no audio device: ") + SDL_GetError();
        return Result::NoDevice;
    }
    m_bSubsystem = true;
    SDL_AudioSpec desired{};
    desired.freq = SAMPLE_RATE;
    desired.format = AUDIO_S16SYS;
    desired.channels = 1;
    desired.samples = 1024;
    desired.callback = &Microphone::onSamples;
    desired.userdata = this;
    SDL_AudioSpec obtained{};
    // The final 0 allows no deviation from the requested format, so SDL converts if needed and
    // onSamples() can rely on 16-bit mono.
    m_nDevice = SDL_OpenAudioDevice(nullptr, 1, &desired, &obtained, 0);
    if (m_nDevice == 0) {
        m_strLastError = std::string("no recording device: ") + SDL_GetError();
        close();
        return Result::NoDevice;
    }
    m_strLastError.clear();
    // SDL opens a device paused; samples start to arrive after this call.
    SDL_PauseAudioDevice(m_nDevice, 0);
    return Result::Ok;
}

void Microphone::onSamples(void* pUser, uint8_t* pStream, int nLength)
{
    auto* pMicrophone = static_cast<Microphone*>(pUser);
    const auto* pSamples = reinterpret_cast<const int16_t*>(pStream);
    size_t nCount = static_cast<size_t>(nLength) / sizeof(int16_t);
    std::lock_guard<std::mutex> lock(pMicrophone->m_mutex);
    pMicrophone->m_vecSamples.insert(pMicrophone->m_vecSamples.end(), pSamples, pSamples + nCount);
    pMicrophone->m_nLevel = levelOf(pSamples, nCount);
}

std::string Microphone::stop()
{
    if (!isRecording()) return std::string();
    close();
    return encodeWav(m_vecSamples, SAMPLE_RATE, 1);
}

void Microphone::cancel()
{
    close();
    m_vecSamples.clear();
}

int Microphone::getLevel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLevel;
}

void Microphone::close()
{
    if (m_nDevice != 0) SDL_CloseAudioDevice(m_nDevice); // waits for the callback to finish
    m_nDevice = 0;
    if (m_bSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bSubsystem = false;
}

} // namespace engine
