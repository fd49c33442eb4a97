// Picture decoding and saving: PNG keeps alpha, JPEG is written without it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "PixelTestSupport.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

Image* gradient()
{
    return makeImage(16, 8, [](int x, int y) {
        return Rgba{x * 16, y * 32, 128, x < 8 ? 255 : 64};
    });
}

Image* reload(const std::string& path) { return Image::createWithImageFile(path); }

TEST(ImageCodecTest, PngRoundTripKeepsPixelsAndAlpha)
{
    EngineTestEnv env;
    std::string path = env.writableDir() + "round.png";
    ASSERT_TRUE(gradient()->saveToFile(path));
    Image* back = reload(path);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_EQ(back->getWidth(), 16);
    EXPECT_EQ(back->getPixel(3, 2), gradient()->getPixel(3, 2));
    EXPECT_EQ(back->getPixel(12, 5) & 0xFF, 64u);
}

TEST(ImageCodecTest, JpegIsSavedWithoutAlpha)
{
    EngineTestEnv env;
    for (const char* name : {"photo.jpg", "photo.JPEG"}) {
        SCOPED_TRACE(name);
        std::string path = env.writableDir() + name;
        ASSERT_TRUE(gradient()->saveToFile(path));
        Image* back = reload(path);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->hasAlpha());
        // Opaque after decoding, colours close to the original (lossy).
        Rgba pixel = unpack(back->getPixel(12, 5));
        EXPECT_EQ(pixel.a, 255);
        EXPECT_TRUE(near(pixel, Rgba{192, 160, 128, 255}, 24));
    }
}

TEST(ImageCodecTest, UnreadableInputGivesNull)
{
    EngineTestEnv env;
    const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    EXPECT_EQ(Image::createWithImageData(garbage, sizeof garbage), nullptr);
    EXPECT_EQ(Image::createWithImageData(nullptr, 0), nullptr);
    EXPECT_EQ(Image::createWithImageFile("missing.png"), nullptr);
    EXPECT_FALSE(gradient()->saveToFile(env.writableDir() + "picture.bmpx"));
    EXPECT_FALSE(gradient()->saveToFile(env.writableDir() + "no/such/dir/picture.png"));
}

// Too much to store in the file size limit below, whatever the format compresses.
Image* noise()
{
    unsigned nState = 12345;
    return makeImage(256, 256, [&nState](int, int) {
        nState = nState * 1103515245u + 12345u;
        return Rgba{int(nState >> 24), int((nState >> 16) & 0xFF), int((nState >> 8) & 0xFF), 255};
    });
}

// A write cut short (here by the process's file size limit, as a full disk or a crash would)
// leaves the picture saved before under the final name, and no temporary file.
TEST(ImageCodecTest, SaveCutShortLeavesThePreviousPictureIntact)
{
    EngineTestEnv env;
    for (const char* name : {"avatar.png", "avatar.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = env.writableDir() + name;
        ASSERT_TRUE(gradient()->saveToFile(path));

        struct sigaction ignore {
        }, previous{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previous);
        rlimit limit{}, saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        limit = saved;
        limit.rlim_cur = 16 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool bSaved = noise()->saveToFile(path);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::sigaction(SIGXFSZ, &previous, nullptr);

        EXPECT_FALSE(bSaved);
        Image* back = reload(path);
        ASSERT_NE(back, nullptr) << "the earlier picture must survive";
        EXPECT_EQ(back->getWidth(), 16);
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(path + ".tmp"));
    }
}

} // namespace
} // namespace engine::testing
