#pragma once

#include <cstdint>

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Voice capture from the default recording device through SDL2's audio capture.
// Mono 16-bit at 16 kHz; stop() hands the recording out as WAV file bytes.
class Microphone {
public:
    enum class Result { Ok, NoDevice };

    static constexpr int SAMPLE_RATE = 16000;

    Microphone() = default;
    ~Microphone();
    Microphone(const Microphone&) = delete;
    Microphone& operator=(const Microphone&) = delete;

    // NoDevice when there is no recording device (getLastError() says why); any earlier
    // recording is dropped.
    Result start();
    // Ends the recording and returns it; empty when nothing was recording.
    std::string stop();
    void cancel();
    bool isRecording() const { return m_nDevice != 0; }
    // Input level of the latest samples, 0 (silence) to 100 (full scale).
    int getLevel();
    const std::string& getLastError() const { return m_strLastError; }
    // The level of a block of samples: its RMS in decibels below full scale, mapped from
    // -60 dB (and quieter) = 0 to 0 dB = 100.
    static int levelOf(const int16_t* pSamples, size_t nCount);

private:
    static void onSamples(void* pUser, uint8_t* pStream, int nLength);
    void close();

    uint32_t m_nDevice = 0; // SDL_AudioDeviceID
    bool m_bSubsystem = false;
    std::string m_strLastError;
    std::mutex m_mutex; // the capture callback runs on SDL's audio thread
    std::vector<int16_t> m_vecSamples;
    int m_nLevel = 0;
};

} // namespace engine
