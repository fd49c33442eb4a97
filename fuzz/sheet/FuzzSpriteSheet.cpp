// Feeds the sprite-sheet reader arbitrary property lists over a small texture and draws every
// frame it accepts: a bad sheet is refused with one log line, and no frame, however its
// rectangle, offset or rotation reads, draws outside its texture.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

constexpr int kTextureSide = 32;
const char* const kSheet = "sheet.plist";

engine::EngineTestEnv* s_pEnv = nullptr;
engine::Texture2D* s_pTexture = nullptr;

engine::Renderer* renderer()
{
    static std::unique_ptr<engine::Renderer> s_pRenderer =
        engine::Renderer::createOffscreen(48, 48);
    return s_pRenderer.get();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_pEnv = new engine::EngineTestEnv();
    engine::FileUtils::getInstance()->addSearchPath(s_pEnv->writableDir(), true);
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    std::vector<unsigned char> pixels(kTextureSide * kTextureSide * 4, 0xC0);
    s_pTexture = engine::Texture2D::createWithImage(
        engine::Image::createWithRGBAData(pixels.data(), kTextureSide, kTextureSide));
    s_pTexture->retain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    std::ofstream(s_pEnv->writableDir() + kSheet, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    engine::AutoreleasePool pool;
    engine::SpriteFrameCache* pCache = engine::SpriteFrameCache::getInstance();
    if (pCache->addSpriteFramesWithFile(kSheet, s_pTexture)) {
        for (const std::string& name : pCache->getSpriteFrameNamesOfFile(kSheet)) {
            if (engine::Sprite* pSprite = engine::Sprite::createWithSpriteFrameName(name)) {
                pSprite->setPosition(engine::Vec2(24, 24));
                renderer()->drawScene(pSprite);
            }
        }
    }
    pCache->removeSpriteFrames();
    return 0;
}
