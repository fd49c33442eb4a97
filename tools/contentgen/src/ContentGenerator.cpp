/*
 * Drives one full generation run into a single output folder. Drawing stays on the calling thread
 * because it shares the fonts, while voices and sounds are made on two more threads. All of them
 * write through the same OutputDir, whose counts decide the result once both threads have been
 * joined.
 */
#include "ContentGenerator.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "AppIcon.h"
#include "Backgrounds.h"
#include "EmojiArt.h"
#include "Fonts.h"
#include "HallArt.h"
#include "HelpArt.h"
#include "OutputDir.h"
#include "PopupArt.h"
#include "RoomArt.h"
#include "SoundArt.h"
#include "TileArt.h"
#include "UiArt.h"
#include "UiPainter.h"
#include "VoiceLines.h"

namespace contentgen {

bool ContentGenerator::run(const std::string& strOutDir)
{
    const auto start = std::chrono::steady_clock::now();
    Fonts fonts;
    // Checked before any thread starts, since returning with an unjoined thread would terminate
    // the program.
    if (!fonts.init()) {
        return false;
    }
    OutputDir out(strOutDir);
    // Speech and synthesis run beside the drawing; the fonts stay on this thread.
    int nSpoken = 0;
    std::thread voices([&] { nSpoken = VoiceLines(Espeak::fromPath()).write(out); });
    std::thread sounds([&] { SoundArt().write(out); });
    UiPainter painter(fonts);
    TileArt tiles(fonts);
    tiles.write(out);
    HelpArt(tiles).write(out);
    RoomArt(painter).write(out);
    EmojiArt().write(out);
    HallArt(painter).write(out);
    UiArt(painter).write(out);
    PopupArt(painter).write(out);
    Backgrounds(painter).write(out);
    AppIcon(fonts).write(out);
    // Both joins must come before nSpoken and the file counts are read: until then the threads may
    // still change them, and they hold references to these locals.
    sounds.join();
    voices.join();
    std::printf("tessaly-contentgen: %d voice lines spoken by espeak-ng, %d as tones\n", nSpoken,
                static_cast<int>(VoiceLines::all().size()) - nSpoken);
    const double fSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tessaly-contentgen: %d files in %s (%.1f s)%s\n", out.written(), strOutDir.c_str(),
                fSeconds, out.failures() > 0 ? ", with failures" : "");
    return out.failures() == 0;
}

} // namespace contentgen
