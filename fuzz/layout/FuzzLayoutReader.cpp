// Feeds the layout reader arbitrary layout texts and draws what it builds: a bad file gives
// null and one log line, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

engine::Renderer* renderer()
{
    static std::unique_ptr<engine::Renderer> s_pRenderer =
        engine::Renderer::createOffscreen(64, 36);
    return s_pRenderer.get();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine as the tests set it up, with the shipped content where layouts find pictures.
    static engine::EngineTestEnv* s_pEnv = new engine::EngineTestEnv();
    (void)s_pEnv;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    engine::AutoreleasePool pool;
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    if (engine::Node* pRoot = engine::LayoutReader::createNodeWithText(text, "fuzz.csb")) {
        renderer()->drawScene(pRoot);
    }
    return 0;
}
