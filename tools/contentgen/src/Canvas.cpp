/*
 * Holds the pixels that the art generators paint on and converts them to and from SDL surfaces. A
 * fill measures how much of each pixel the shape covers and passes the paint's colour with that
 * coverage to blend; drawing another canvas goes through blend as well. Colours are stored with
 * straight alpha, not multiplied by it, and blend, the edge bleeding and the PNG output depend on
 * that. set and at do no bounds check, whereas blend ignores pixels outside the canvas.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace contentgen {

namespace {

constexpr int kSamples = 4;

// Returns the covered share of one pixel, from 0 to 1. When the centre and all four corners agree,
// the pixel counts as wholly in or out, so the sixteen samples are taken only where those points
// differ.
float coverageAt(const Shape& shape, int x, int y)
{
    const bool bCentre = shape.inside(x + 0.5f, y + 0.5f);
    if (shape.inside(x, y) == bCentre && shape.inside(x + 1, y) == bCentre &&
        shape.inside(x, y + 1) == bCentre && shape.inside(x + 1, y + 1) == bCentre) {
        return bCentre ? 1.0f : 0.0f;
    }
    int nHits = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit in the middle of their cells, at 0.125, 0.375, 0.625 and 0.875 of the
            // pixel. Eight hits of sixteen give a coverage of 0.5.
            nHits += shape.inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
        }
    }
    return static_cast<float>(nHits) / (kSamples * kSamples);
}

} // namespace

// Negative sizes become 0 and give an empty canvas. The pixel vector reads the clamped members, so
// it must stay declared after them.
Canvas::Canvas(int nWidth, int nHeight)
    : m_nWidth(std::max(0, nWidth)), m_nHeight(std::max(0, nHeight)),
      m_vecPixels(static_cast<size_t>(m_nWidth) * m_nHeight)
{
}

void Canvas::blend(int x, int y, Rgba colour, float fCoverage)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || fCoverage <= 0.0f) {
        return;
    }
    Rgba& dst = m_vecPixels[index(x, y)];
    const float sa = colour.a / 255.0f * std::min(fCoverage, 1.0f);
    const float da = dst.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Both source and destination are fully transparent here; going on would divide by zero.
    if (oa <= 0.0f) {
        return;
    }
    auto channel = [&](uint8_t s, uint8_t d) {
        // Dividing by the resulting alpha turns the weighted sum back into a straight colour. Red
        // 255 at half coverage on an empty pixel stays 255 with alpha 128; white at half coverage
        // over opaque black gives 128 with alpha 255.
        return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    dst = {channel(colour.r, dst.r), channel(colour.g, dst.g), channel(colour.b, dst.b),
           static_cast<uint8_t>(std::lround(oa * 255))};
}

void Canvas::fill(const Shape& shape, const Paint& paint)
{
    // The bounds get a margin of one pixel and are clipped to the canvas; x1 and y1 are exclusive.
    // A left edge at 10.4 starts the scan at column 9.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.fLeft)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.fTop)) - 1);
    const int x1 = std::min(m_nWidth, static_cast<int>(std::ceil(shape.fRight)) + 1);
    const int y1 = std::min(m_nHeight, static_cast<int>(std::ceil(shape.fBottom)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float fCoverage = coverageAt(shape, x, y);
            if (fCoverage > 0.0f) {
                blend(x, y, paint(x + 0.5f, y + 0.5f), fCoverage);
            }
        }
    }
}

void Canvas::fill(const Shape& shape, Rgba colour) { fill(shape, paint::solid(colour)); }

void Canvas::draw(const Canvas& src, int x, int y, float fOpacity)
{
    for (int sy = 0; sy < src.m_nHeight; ++sy) {
        for (int sx = 0; sx < src.m_nWidth; ++sx) {
            const Rgba c = src.at(sx, sy);
            if (c.a != 0) {
                blend(x + sx, y + sy, c, fOpacity);
            }
        }
    }
}

void Canvas::drawCentred(const Canvas& src, float cx, float cy, float fOpacity)
{
    int x, y, w, h;
    src.inkBounds(x, y, w, h);
    // Subtracting the ink's own offset puts the middle of the ink, not of the canvas, on the
    // target. Ink at x = 10 with width 20, centred on 100, is drawn from 80 and so covers 90 to
    // 110.
    draw(src, static_cast<int>(std::lround(cx - x - w / 2.0f)),
         static_cast<int>(std::lround(cy - y - h / 2.0f)), fOpacity);
}

Canvas Canvas::rotatedClockwise() const
{
    Canvas out(m_nHeight, m_nWidth);
    for (int y = 0; y < out.m_nHeight; ++y) {
        for (int x = 0; x < out.m_nWidth; ++x) {
            // The top-left result pixel comes from the source's bottom-left, which is a clockwise
            // quarter turn.
            out.set(x, y, at(y, m_nHeight - 1 - x));
        }
    }
    return out;
}

Canvas Canvas::rotatedCounterClockwise() const
{
    Canvas out(m_nHeight, m_nWidth);
    for (int y = 0; y < out.m_nHeight; ++y) {
        for (int x = 0; x < out.m_nWidth; ++x) {
            // Here the top-left result pixel comes from the source's top-right.
            out.set(x, y, at(m_nWidth - 1 - y, x));
        }
    }
    return out;
}

Canvas Canvas::flippedHorizontally() const
{
    Canvas out(m_nWidth, m_nHeight);
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            out.set(x, y, at(m_nWidth - 1 - x, y));
        }
    }
    return out;
}

void Canvas::inkBounds(int& x, int& y, int& w, int& h) const
{
    // The box starts inside out, so the first visible pixel sets all four sides, and x1 still at
    // -1 means none was found.
    int x0 = m_nWidth, y0 = m_nHeight, x1 = -1, y1 = -1;
    for (int py = 0; py < m_nHeight; ++py) {
        for (int px = 0; px < m_nWidth; ++px) {
            if (at(px, py).a > 8) {
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
        }
    }
    if (x1 < 0) {
        x = y = w = h = 0;
        return;
    }
    x = x0;
    y = y0;
    // Both ends are inclusive: columns 3 to 7 make a width of 5.
    w = x1 - x0 + 1;
    h = y1 - y0 + 1;
}

Canvas Canvas::fromSurface(SDL_Surface* pSurface)
{
    if (pSurface == nullptr) {
        return {};
    }
    // RGBA32 means the byte order R, G, B, A on any machine, which the row copies below rely on
    // matching Rgba. The caller's surface is left for the caller to free.
    SDL_Surface* pRgba = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGBA32, 0);
    if (pRgba == nullptr) {
        return {};
    }
    Canvas out(pRgba->w, pRgba->h);
    SDL_LockSurface(pRgba);
    for (int y = 0; y < pRgba->h; ++y) {
        // Copy row by row, because a surface's pitch may be larger than its width times 4.
        std::memcpy(&out.m_vecPixels[out.index(0, y)],
                    static_cast<uint8_t*>(pRgba->pixels) + y * pRgba->pitch,
                    static_cast<size_t>(pRgba->w) * 4);
    }
    SDL_UnlockSurface(pRgba);
    SDL_FreeSurface(pRgba);
    return out;
}

SDL_Surface* Canvas::toSurface() const
{
    SDL_Surface* pSurface =
        SDL_CreateRGBSurfaceWithFormat(0, m_nWidth, m_nHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (pSurface == nullptr) {
        return nullptr;
    }
    SDL_LockSurface(pSurface);
    for (int y = 0; y < m_nHeight; ++y) {
        std::memcpy(static_cast<uint8_t*>(pSurface->pixels) + y * pSurface->pitch,
                    &m_vecPixels[index(0, y)], static_cast<size_t>(m_nWidth) * 4);
    }
    SDL_UnlockSurface(pSurface);
    return pSurface;
}

// Gives each fully transparent pixel the average colour of its non-transparent neighbours. It
// reads from this canvas and writes to a copy, so colour spreads by exactly one pixel and not
// onwards from pixels just filled.
Canvas Canvas::edgeBled() const
{
    Canvas out = *this;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            if (at(x, y).a != 0) {
                continue;
            }
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < m_nWidth && ny < m_nHeight &&
                        at(nx, ny).a != 0) {
                        const Rgba c = at(nx, ny);
                        r += c.r;
                        g += c.g;
                        b += c.b;
                        ++n;
                    }
                }
            }
            if (n > 0) {
                // Alpha stays 0, so the picture looks the same unscaled. Neighbours with red 200
                // and 100 give 150.
                out.set(x, y,
                        {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                         static_cast<uint8_t>(b / n), 0});
            }
        }
    }
    return out;
}

bool Canvas::savePng(const std::string& strPath) const
{
    SDL_Surface* pSurface = edgeBled().toSurface();
    if (pSurface == nullptr) {
        return false;
    }
    const bool bOk = IMG_SavePNG(pSurface, strPath.c_str()) == 0;
    SDL_FreeSurface(pSurface);
    return bOk;
}

} // namespace contentgen
