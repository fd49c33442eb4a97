/*
 * Lists the spoken lines and creates a sound file for each one. all() builds the list of file,
 * text and voice; write() shares it among worker threads that first try the speech engine and fall
 * back to tone() when it fails. tone() derives a short melody from the text alone, so repeated
 * runs give the same sound. The workers share the list, two atomic counters and the output
 * directory.
 */
#include "VoiceLines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "Synth.h"

namespace contentgen {

namespace {

const char* const kRanks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

const char* const kPhrases[] = {"快点啊！我等到花儿都谢了！", "不要走，决战到天亮！",
                                "和你合作真是太愉快了哦！",   "你是MM还是GG啊？",
                                "你这个牌打得太好了！",       "不要吵了不要吵了，专心玩游戏吧！"};

std::string tileName(int nCode)
{
    switch (nCode) {
    case 71:
        return "红中";
    case 81:
        return "发财";
    case 91:
        return "白板";
    default:
        // The last digit selects the rank and the first the suit: 35 becomes 五筒 and 52 becomes 二条.
        // The last digit has to be 1 to 9, since it indexes kRanks after subtracting one.
        return std::string(kRanks[nCode % 10 - 1]) + (nCode / 10 == 3 ? "筒" : "条");
    }
}

void addBoth(std::vector<VoiceLine>& lines, const std::string& strDir, const std::string& strStem,
             const std::string& strText)
{
    lines.push_back({strDir + "man" + strStem, strText, false});
    lines.push_back({strDir + "woman" + strStem, strText, true});
}

} // namespace

std::vector<VoiceLine> VoiceLines::all()
{
    std::vector<VoiceLine> lines;
    const std::string strCommon = "sound/common/";
    for (int nSuit : {30, 50}) {
        for (int nRank = 1; nRank <= 9; ++nRank) {
            addBoth(lines, strCommon, "_card_" + std::to_string(nSuit + nRank) + "_1.m4a",
                    tileName(nSuit + nRank));
        }
    }
    for (int nCode : {71, 81, 91}) {
        addBoth(lines, strCommon, "_card_" + std::to_string(nCode) + "_1.m4a", tileName(nCode));
    }
    const char* const kPeng[] = {"碰", "碰了", "我碰"};
    const char* const kGang[] = {"杠", "杠了", "我杠"};
    const char* const kHu[] = {"胡了", "我胡了", "胡啦"};
    for (int i = 0; i < 3; ++i) {
        addBoth(lines, strCommon, "_peng" + std::to_string(i) + ".m4a", kPeng[i]);
        addBoth(lines, strCommon, "_gang" + std::to_string(i) + ".m4a", kGang[i]);
        addBoth(lines, strCommon, "_hu" + std::to_string(i) + ".m4a", kHu[i]);
    }
    addBoth(lines, strCommon, "_gang_AG.m4a", "暗杠");
    addBoth(lines, strCommon, "_liangdao.m4a", "亮倒");
    addBoth(lines, strCommon, "_zimo0.m4a", "自摸");
    addBoth(lines, strCommon, "_zimo1.m4a", "自摸了");
    for (int i = 0; i < 6; ++i) {
        lines.push_back({"sound/chat/m" + std::to_string(i + 1) + ".m4a", kPhrases[i], false});
        lines.push_back({"sound/chat/w" + std::to_string(i + 1) + ".m4a", kPhrases[i], true});
    }
    return lines;
}

Samples VoiceLines::tone(const VoiceLine& line)
{
    // FNV-1a over the bytes of the text; the unsigned multiplication wraps by design. The voice is
    // not hashed, so both voices sing the same steps, the female one an octave higher.
    uint32_t nHash = 2166136261u;
    for (unsigned char ch : line.strText) {
        nHash = (nHash ^ ch) * 16777619u;
    }
    // A Chinese character takes three bytes in UTF-8, so 我碰 with 6 bytes gets two notes. The upper
    // limit of 8 notes uses 24 bits of the hash, three for each note.
    const int nSyllables =
        std::max<int>(1, std::min<int>(8, static_cast<int>(line.strText.size() / 3)));
    const float fBase = line.bFemale ? 520.0f : 260.0f;
    Samples s;
    for (int i = 0; i < nSyllables; ++i) {
        const int nStep = static_cast<int>((nHash >> (i * 3)) & 7);
        // The step of 0 to 7 is counted in semitones, so step 7 raises 260 Hz to about 390 Hz.
        const float hz = fBase * std::pow(2.0f, nStep / 12.0f);
        // Notes last 0.14 s and start every 0.16 s, which leaves a gap of 0.02 s between
        // syllables.
        Synth::mix(s, Synth::render({hz, hz * 0.94f, 0.14f, Wave::Triangle, 0.01f, 9, 0.5f, 0.2f}),
                   i * 0.16f);
    }
    Synth::normalise(s, 0.6f);
    return s;
}

int VoiceLines::write(OutputDir& out, int nWorkers)
{
    const std::vector<VoiceLine> lines = all();
    std::atomic<size_t> next{0};
    std::atomic<int> nSpoken{0};
    auto work = [&] {
        Espeak espeak = m_oEspeak;
        // next++ hands out each index once, so no two workers take the same line. No lock is held
        // here, so out has to cope with calls from several threads at once.
        for (size_t i = next++; i < lines.size(); i = next++) {
            const VoiceLine& line = lines[i];
            if (espeak.speak(line.strText, line.bFemale, out.prepare(line.strFile))) {
                out.record(line.strFile, true);
                ++nSpoken;
            } else {
                out.saveBytes(line.strFile, encodeWav(tone(line)));
            }
        }
    };
    std::vector<std::thread> workers;
    // At least one worker runs, even when nWorkers is zero or negative.
    for (int i = 0; i < std::max(1, nWorkers); ++i) {
        workers.emplace_back(work);
    }
    // The workers refer to local variables of this function, so they must all be joined before it
    // returns; after that nSpoken is final.
    for (std::thread& worker : workers) {
        worker.join();
    }
    return nSpoken;
}

} // namespace contentgen
