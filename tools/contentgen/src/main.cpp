// tessaly-contentgen OUTDIR: draws every image, sprite sheet and sound of the game into OUTDIR.
#include <cstdio>
#include <cstring>

#include "ContentGenerator.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(stderr,
                     "usage: tessaly-contentgen OUTDIR\n"
                     "Draws the game's images, sprite sheets and sounds into OUTDIR.\n");
        return argc == 2 ? 0 : 2;
    }
    return contentgen::ContentGenerator().run(argv[1]) ? 0 : 1;
}
