// Which machines count as having no GPU: the renderer names Mesa gives its CPU drivers, and the
// device nodes a graphics driver leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PresenterChoice.h"

namespace engine::presenter {
namespace {

// One of the GPU names contains "LLVM" too, so that word alone must not mark a renderer as a CPU
// one. An empty name counts as not CPU.
TEST(PresenterChoiceTest, MesaCpuRenderersAreRecognisedByName)
{
    struct Case {
        const char* pszName;
        bool bCpu;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isCpuRendererName(c.pszName), c.bCpu) << c.pszName;
}

// Works on a made-up device folder, so the result does not depend on the machine's own /dev. The
// steps build on each other and must stay in order.
TEST(PresenterChoiceTest, AGpuShowsAsADriDeviceOrAnNvidiaNode)
{
    namespace fs = std::filesystem;
    const fs::path dev = fs::temp_directory_path() / "tessaly-presenter-test";
    // Clears what an interrupted earlier run may have left.
    fs::remove_all(dev);
    fs::create_directories(dev / "dri");
    EXPECT_FALSE(hasGpuDevice(dev.string())) << "an empty /dev/dri";
    // The unnamed stream creates an empty file and closes it at once; only the name matters here.
    std::ofstream(dev / "dri" / "by-path");
    EXPECT_FALSE(hasGpuDevice(dev.string())) << "no card or render node";
    std::ofstream(dev / "dri" / "renderD128");
    EXPECT_TRUE(hasGpuDevice(dev.string()));
    // Takes the render node away too, so the NVIDIA node below has to be enough by itself.
    fs::remove_all(dev / "dri");
    EXPECT_FALSE(hasGpuDevice(dev.string())) << "no /dev/dri at all";
    std::ofstream(dev / "nvidia0");
    EXPECT_TRUE(hasGpuDevice(dev.string()));
    fs::remove_all(dev);
}

} // namespace
} // namespace engine::presenter
