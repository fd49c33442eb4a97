#include "ContentGenerator.h"

#include <chrono>
#include <cstdio>

#include "Fonts.h"
#include "OutputDir.h"
#include "Backgrounds.h"
#include "EmojiArt.h"
#include "HallArt.h"
#include "RoomArt.h"
#include "TileArt.h"
#include "UiArt.h"
#include "UiPainter.h"

namespace contentgen {

bool ContentGenerator::run(const std::string& strOutDir)
{
    const auto start = std::chrono::steady_clock::now();
    Fonts fonts;
    if (!fonts.init()) {
        return false;
    }
    OutputDir out(strOutDir);
    UiPainter painter(fonts);
    TileArt(fonts).write(out);
    RoomArt(painter).write(out);
    EmojiArt().write(out);
    HallArt(painter).write(out);
    UiArt(painter).write(out);
    Backgrounds(painter).write(out);
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tessaly-contentgen: %d files in %s (%.1f s)%s\n", out.written(), strOutDir.c_str(), fSeconds,
                out.failures() > 0 ? ", with failures" : "");
    return out.failures() == 0;
}

}  // namespace contentgen
