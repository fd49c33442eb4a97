#pragma once
// Speech through the espeak-ng program, when it is installed: Mandarin voice "cmn" if present,
// else espeak's default voice. The text goes to the program as one argument, never through a shell.
#include <string>

namespace contentgen {

class Espeak {
public:
    // Looks espeak-ng up on PATH; unavailable when it is not there.
    static Espeak fromPath();
    // An explicit program (tests use one that fails or does not exist).
    explicit Espeak(std::string strProgram) : m_strProgram(std::move(strProgram)) {}

    bool available() const { return !m_strProgram.empty(); }
    // Writes the spoken text as a WAV file; false when the program fails, hangs past the time
    // limit, or leaves no valid WAV behind.
    bool speak(const std::string& strUtf8, bool bFemale, const std::string& strWavPath);

    void setTimeLimit(int nMilliseconds) { m_nTimeLimitMs = nMilliseconds; }

private:
    bool run(const std::string& strVoice, const std::string& strUtf8, bool bFemale,
             const std::string& strWavPath);

    std::string m_strProgram;
    int m_nTimeLimitMs = 10000;
    bool m_bMandarinFailed = false;
};

} // namespace contentgen
