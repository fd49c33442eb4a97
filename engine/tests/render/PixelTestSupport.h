#pragma once
// Helpers for offscreen pixel tests: a scene drawn into a small software target, pixels
// read back in design coordinates (y up), and tiny generated pictures.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

struct Rgba {
    int r, g, b, a;
};

inline Rgba unpack(unsigned int packed)
{
    return Rgba{int(packed >> 24), int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF),
                int(packed & 0xFF)};
}

inline bool near(const Rgba& actual, const Rgba& expected, int nTolerance = 3)
{
    return std::abs(actual.r - expected.r) <= nTolerance &&
        std::abs(actual.g - expected.g) <= nTolerance &&
        std::abs(actual.b - expected.b) <= nTolerance;
}

// Draws a tree and reads the pixels; sampling uses y up like the scene.
class PixelTarget {
public:
    explicit PixelTarget(int nWidth = 200, int nHeight = 200)
        : m_pRenderer(Renderer::createOffscreen(nWidth, nHeight))
    {
    }

    Renderer* renderer() const { return m_pRenderer.get(); }

    void draw(Node* root)
    {
        m_pRenderer->drawScene(root);
        if (m_pPixels) m_pPixels->release();
        m_pPixels = m_pRenderer->readPixels();
        if (m_pPixels) m_pPixels->retain();
    }

    Rgba at(int x, int y) const
    {
        return unpack(m_pPixels->getPixel(x, m_pRenderer->getHeight() - 1 - y));
    }

    ~PixelTarget()
    {
        if (m_pPixels) m_pPixels->release();
    }

private:
    std::unique_ptr<Renderer> m_pRenderer;
    Image* m_pPixels = nullptr;
};

// A picture filled by fn(x, y) -> RGBA (y counted from the top row).
template <typename Fn>
Image* makeImage(int nWidth, int nHeight, Fn fn)
{
    std::vector<unsigned char> pixels(size_t(nWidth * nHeight * 4));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            Rgba c = fn(x, y);
            unsigned char* p = &pixels[size_t((y * nWidth + x) * 4)];
            p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b),
            p[3] = std::uint8_t(c.a);
        }
    return Image::createWithRGBAData(pixels.data(), nWidth, nHeight);
}

inline Texture2D* solidTexture(int nWidth, int nHeight, const Rgba& color, const std::string& key)
{
    return TextureCache::getInstance()->addImage(
        makeImage(nWidth, nHeight, [&](int, int) { return color; }), key);
}

const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

} // namespace engine::testing
