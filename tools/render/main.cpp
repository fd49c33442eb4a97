// tessaly-render: look at content without running the game.
//   tessaly-render [--size WxH] FILE.csb OUT.png   a layout file drawn at the design size
//   tessaly-render --gallery SHEET.plist OUT.png   every frame of a sprite sheet, named
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ContentPictures.h"

namespace {

constexpr int kDesignWidth = 1280;
constexpr int kDesignHeight = 720;

int usage()
{
    std::fputs("usage: tessaly-render [--size WxH] LAYOUT.csb OUT.png\n"
               "       tessaly-render --gallery SHEET.plist OUT.png\n"
               "A file that exists from here is used as it stands; other names are looked up\n"
               "in the content folders (sources and generated art).\n",
               stderr);
    return 2;
}

bool parseSize(const char* text, int& nWidth, int& nHeight)
{
    return std::sscanf(text, "%dx%d", &nWidth, &nHeight) == 2 && nWidth > 0 && nHeight > 0 &&
        nWidth <= 8192 && nHeight <= 8192;
}

// A file named on the command line that exists from here is taken as it stands; any other
// name is looked up in the content folders.
std::string contentArgument(const char* arg)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(arg, error))
        return std::filesystem::absolute(arg, error).string();
    return arg;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--gallery") == 0)
        return render_tool::drawGallery(contentArgument(argv[2]), argv[3]) ? 0 : 1;
    int nWidth = kDesignWidth, nHeight = kDesignHeight;
    int nFirst = 1;
    if (argc == 5 && std::strcmp(argv[1], "--size") == 0) {
        if (!parseSize(argv[2], nWidth, nHeight)) return usage();
        nFirst = 3;
    }
    if (argc != nFirst + 2 || argv[nFirst][0] == '-') return usage();
    render_tool::loadAllSpriteSheets();
    return render_tool::drawLayout(contentArgument(argv[nFirst]), nWidth, nHeight, argv[nFirst + 1])
        ? 0
        : 1;
}
