/*
 * Synthesises the effect sounds and music loops from short notes and writes each one as WAV data.
 * A recipe renders notes with Synth::render, layers them into one buffer with Synth::mix at
 * offsets in seconds, and passes the sum through finished for its final level. Effects are built
 * by hand or as arpeggios, and both music pieces come from loop. The two tables pair file names
 * with recipe functions, and write runs them in order.
 */
#include "SoundArt.h"

#include <cmath>

#include "Synth.h"

namespace contentgen {

namespace {

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880
// Hz.
float midiHz(int nNote) { return 440.0f * std::pow(2.0f, (nNote - 69) / 12.0f); }

// Layers are summed without a limit, so the level is set once here, after the last mix. The fade
// comes second and only lowers samples, so it cannot push the peak above fPeak.
Samples finished(Samples s, float fPeak = 0.8f)
{
    Synth::normalise(s, fPeak);
    Synth::fadeEnds(s, 0.005f);
    return s;
}

Samples buttonClick()
{
    // A sine falling from 1400 to 900 Hz gives the body, and 20 ms of noise at the same start
    // gives the tick.
    Samples s = Synth::render({1400, 900, 0.07f, Wave::Sine, 0.002f, 55, 0.6f});
    Synth::mix(s, Synth::render({4000, 0, 0.02f, Wave::Noise, 0.001f, 150, 0.3f}), 0);
    return finished(s, 0.6f);
}

Samples cardClick()
{
    Samples s = Synth::render({2600, 0, 0.06f, Wave::Noise, 0.001f, 90, 0.7f});
    Synth::mix(s, Synth::render({820, 700, 0.05f, Wave::Triangle, 0.001f, 70, 0.35f}), 0);
    return finished(s, 0.55f);
}

Samples cardOut()
{
    // A tile slapped onto the table: a sharp clack and a short bounce.
    Samples s = Synth::render({1900, 0, 0.14f, Wave::Noise, 0.001f, 38, 0.9f});
    Synth::mix(s, Synth::render({330, 260, 0.12f, Wave::Sine, 0.001f, 30, 0.6f}), 0);
    // The bounce starts 65 ms in and lasts 50 ms, so it ends inside the 140 ms clack and does not
    // lengthen the sound.
    Synth::mix(s, Synth::render({2400, 0, 0.05f, Wave::Noise, 0.001f, 90, 0.35f}), 0.065f);
    return finished(s, 0.85f);
}

Samples getCard()
{
    // For noise the frequency steers the low-pass filter, so 700 to 2600 is heard as a brightening
    // swish. The knock at 0.17 s runs past its end and extends the sound to about 0.22 s.
    Samples s = Synth::render({700, 2600, 0.2f, Wave::Noise, 0.06f, 12, 0.6f});
    Synth::mix(s, Synth::render({1200, 0, 0.05f, Wave::Noise, 0.001f, 80, 0.5f}), 0.17f);
    return finished(s, 0.6f);
}

Samples arpeggio(const std::vector<int>& notes, float fStep, float fLength, Wave eWave)
{
    Samples s;
    for (size_t i = 0; i < notes.size(); ++i) {
        // Inner notes last two steps and so overlap the next one, while the last decays more
        // slowly and rings for fLength. For win the fifth note starts at 4 * 0.11 = 0.44 s and
        // ends at 1.54 s.
        const bool bLast = i + 1 == notes.size();
        Synth::mix(s,
                   Synth::render({midiHz(notes[i]), 0, bLast ? fLength : fStep * 2, eWave, 0.01f,
                                  bLast ? 2.5f : 5, 0.5f, 0.3f}),
                   fStep * i);
    }
    return finished(s);
}

Samples win() { return arpeggio({72, 76, 79, 84, 88}, 0.11f, 1.1f, Wave::Triangle); }
Samples lose() { return arpeggio({67, 63, 60, 55}, 0.22f, 1.0f, Wave::Sine); }
Samples ready() { return arpeggio({76, 81}, 0.12f, 0.45f, Wave::Sine); }

// Length is in beats, and loop turns it into seconds with fBeat.
struct Step {
    int nNote; // 0 = rest
    float fBeats;
};

// A melody over one bass note per bar, with soft chord pads.
Samples loop(const std::vector<Step>& melody, const std::vector<int>& bass, float fBeat, bool bHats)
{
    Samples s;
    float fAt = 0;
    for (const Step& step : melody) {
        // A rest renders nothing but still moves the time on. Notes ring 1.2 times their length,
        // so neighbours blend, while fAt advances by the exact length and keeps the beat.
        if (step.nNote > 0) {
            Synth::mix(s,
                       Synth::render({midiHz(step.nNote), 0, step.fBeats * fBeat * 1.2f,
                                      Wave::Triangle, 0.01f, 2.2f, 0.32f, 0.25f}),
                       fAt);
        }
        fAt += step.fBeats * fBeat;
    }
    const float fBar = 4 * fBeat;
    for (size_t bar = 0; bar < bass.size(); ++bar) {
        const float fStart = bar * fBar;
        Synth::mix(
            s,
            Synth::render({midiHz(bass[bar]), 0, fBar * 0.5f, Wave::Sine, 0.02f, 1.5f, 0.4f, 0.2f}),
            fStart);
        // The second half of the bar plays the fifth, 7 semitones above the bass note.
        Synth::mix(s,
                   Synth::render({midiHz(bass[bar] + 7), 0, fBar * 0.5f, Wave::Sine, 0.02f, 1.5f,
                                  0.3f, 0.2f}),
                   fStart + fBar / 2);
        // These intervals form a major chord one octave above the bass note, whichever note that
        // is.
        for (int nInterval : {12, 16, 19}) {
            Synth::mix(s,
                       Synth::render(
                           {midiHz(bass[bar] + nInterval), 0, fBar, Wave::Sine, 0.3f, 0.6f, 0.06f}),
                       fStart);
        }
        for (int beat = 0; bHats && beat < 4; ++beat) {
            // The hats fall halfway between beats: with 0.5 s beats, at 0.25, 0.75, 1.25 and 1.75
            // s into the bar.
            Synth::mix(s, Synth::render({6000, 0, 0.05f, Wave::Noise, 0.001f, 90, 0.08f}),
                       fStart + (beat + 0.5f) * fBeat);
        }
    }
    // The loop is exactly its bars long, so it repeats without a gap.
    s.resize(static_cast<size_t>(bass.size() * fBar * kSampleRate), 0.0f);
    // Resizing comes first, so the closing fade acts on the real loop ends and brings both to zero
    // where they meet.
    return finished(s, 0.7f);
}

Samples hallMusic()
{
    // The beats add up to 32, matching the 8 bass notes of 4 beats each, or 19.2 s at 0.6 s a
    // beat. The bass alone sets the loop length, so extra melody would be cut off.
    const std::vector<Step> melody = {{76, 1}, {79, 1}, {81, 1}, {79, 1}, {76, 1}, {74, 1}, {72, 2},
                                      {74, 1}, {76, 1}, {79, 1}, {76, 1}, {74, 3}, {0, 1},  {76, 1},
                                      {79, 1}, {81, 1}, {84, 1}, {81, 1}, {79, 1}, {76, 2}, {74, 1},
                                      {76, 1}, {74, 1}, {69, 1}, {72, 3}, {0, 1}};
    return loop(melody, {48, 45, 41, 43, 48, 45, 41, 48}, 0.6f, false);
}

Samples roomMusic()
{
    // Also 32 beats over 8 bars, here 16 s. Keep the two in step when editing.
    const std::vector<Step> melody = {
        {67, .5f}, {69, .5f}, {71, .5f}, {74, .5f}, {76, 1},   {74, 1},   {71, .5f}, {69, .5f},
        {67, 1},   {69, 1},   {0, 1},    {74, .5f}, {76, .5f}, {79, 1},   {76, .5f}, {74, .5f},
        {71, 1},   {69, 2},   {0, 2},    {67, .5f}, {69, .5f}, {71, .5f}, {74, .5f}, {76, 1},
        {74, 1},   {71, .5f}, {74, .5f}, {76, 1},   {74, 1},   {0, 1},    {76, .5f}, {74, .5f},
        {71, 1},   {69, .5f}, {71, .5f}, {69, 1},   {67, 3},   {0, 1}};
    return loop(melody, {43, 40, 48, 50, 43, 40, 48, 43}, 0.5f, true);
}

} // namespace

const std::vector<NamedSound>& SoundArt::effects()
{
    // Holds function pointers, so reading the table synthesises nothing. It is built on the first
    // call and the returned reference stays valid afterwards.
    static const std::vector<NamedSound> sounds = {{"sound/audio_button_click.m4a", buttonClick},
                                                   {"sound/audio_card_click.m4a", cardClick},
                                                   {"sound/audio_card_out.m4a", cardOut},
                                                   {"sound/audio_get_card.m4a", getCard},
                                                   {"sound/audio_win.m4a", win},
                                                   {"sound/audio_lose.m4a", lose},
                                                   {"sound/audio_ready.m4a", ready}};
    return sounds;
}

const std::vector<NamedSound>& SoundArt::music()
{
    static const std::vector<NamedSound> sounds = {{"sound/bgm.m4a", hallMusic},
                                                   {"sound/Audio_Game_Back.m4a", roomMusic}};
    return sounds;
}

void SoundArt::write(OutputDir& out)
{
    for (const auto* list : {&effects(), &music()}) {
        for (const NamedSound& sound : *list) {
            out.saveBytes(sound.szFile, encodeWav(sound.make()));
        }
    }
}

} // namespace contentgen
