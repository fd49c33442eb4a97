// main() of every test program: tests never need a display or a sound card, wherever they are
// started from (ctest, ./test or by hand). A variable already set by the caller wins.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TESSALY_HEADLESS", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
