// One frame at 1280x720 offscreen: 300 tile sprites from one sheet and 40 text labels, drawn
// by the engine (scene graph, transforms, renderer) and by a bare SDL loop copying the same
// textures to the same places. Prints both times and their ratio (goal <= 1.3).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/render/FontResolver.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTiles = 300, kLabels = 40;
// Seven columns in three rows give the 21 kinds. The row count is written as a plain 3 in
// makeSheet, so kKinds, kSheetColumns and that 3 have to change together.
constexpr int kTileW = 38, kTileH = 56, kSheetColumns = 7, kKinds = 21;

// All that the bare loop needs to copy one tile, worked out once in the fixture so that no layout
// falls into the timed part.
struct Placement {
    SDL_Rect source;
    SDL_FRect target; // y down
};

// A 7x3 sheet of distinct tile faces.
Texture2D* makeSheet()
{
    std::vector<unsigned char> pixels(size_t(kTileW * kSheetColumns * kTileH * 3 * 4));
    // Counted in pixels, not bytes: 38 * 7 = 266. The factor 4 for RGBA comes in where the pixel
    // is addressed.
    int nStride = kTileW * kSheetColumns;
    for (int y = 0; y < kTileH * 3; ++y)
        for (int x = 0; x < nStride; ++x) {
            // Pixel (40, 60) lies in column 1 of row 1, which is kind 8.
            int nKind = (y / kTileH) * kSheetColumns + x / kTileW;
            bool bEdge = x % kTileW < 2 || y % kTileH < 2;
            unsigned char* p = &pixels[size_t((y * nStride + x) * 4)];
            // With nKind at most 20 the channels end at 240, 80 and 240, so none of them wraps
            // around in a byte.
            p[0] = bEdge ? 30 : (unsigned char)(200 + nKind * 2);
            p[1] = bEdge ? 120 : (unsigned char)(180 - nKind * 5);
            p[2] = bEdge ? 60 : (unsigned char)(120 + nKind * 6);
            p[3] = 255;
        }
    Texture2D* sheet =
        Texture2D::createWithImage(Image::createWithRGBAData(pixels.data(), nStride, kTileH * 3));
    sheet->retain();
    return sheet;
}

// Kinds repeat after 21 tiles: tile 30 is kind 9, in column 2 of row 1, so its source starts at
// (76, 56).
SDL_Rect tileSource(int i)
{
    int nKind = i % kKinds;
    return SDL_Rect{nKind % kSheetColumns * kTileW, nKind / kSheetColumns * kTileH, kTileW, kTileH};
}

// Tiles in rows across the screen, overlapping a little like a table's hands and discards.
Vec2 tileCentre(int i)
{
    // Forty tiles to a row, 31 apart and 38 wide, so neighbours overlap by 7. Tile 41 has its
    // centre at (61, 128), with y counted upwards.
    return Vec2(30.0f + float(i % 40) * 31.0f, 40.0f + float(i / 40) * 88.0f);
}

std::string labelText(int i)
{
    return "玩家 " + std::to_string(10000 + i * 37) + " score " + std::to_string(i * 5);
}

// Eight labels to a row, so 40 make five rows; label 9 has its centre at (270, 200).
Vec2 labelCentre(int i)
{
    return Vec2(120.0f + float(i % 8) * 150.0f, 60.0f + float(i / 8) * 140.0f);
}

// What both benchmarks draw, so that they show the same picture. Members are initialised in the
// order of declaration, so the renderer exists before the constructor body makes the bare label
// textures on it.
struct Fixture {
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(kWidth, kHeight);
    Texture2D* sheet = makeSheet();
    Scene* scene = nullptr;
    std::vector<Placement> tiles;
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> labels;

    Fixture()
    {
        scene = Scene::create();
        scene->retain();
        for (int i = 0; i < kTiles; ++i) {
            SDL_Rect src = tileSource(i);
            Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(
                sheet, Rect(float(src.x), float(src.y), float(src.w), float(src.h))));
            sprite->setPosition(tileCentre(i));
            scene->addChild(sprite);
            Vec2 c = tileCentre(i);
            // The scene places a sprite by its centre with y up, while SDL wants the top left
            // corner with y down. Tile 0 at (30, 40) thus gets x = 30 - 19 = 11 and y = 720 - 40 -
            // 28 = 652.
            tiles.push_back({src,
                             SDL_FRect{c.x - kTileW / 2.0f, float(kHeight) - c.y - kTileH / 2.0f,
                                       kTileW, kTileH}});
        }
        for (int i = 0; i < kLabels; ++i) {
            Label* label = Label::createWithSystemFont(labelText(i), "Arial", 20);
            label->setPosition(labelCentre(i));
            scene->addChild(label);
        }
        prepareBareLabels();
    }

    // The bare loop renders the same texts with SDL_ttf once (already started by the labels)
    // and copies them every frame.
    void prepareBareLabels()
    {
        // The characters of labelText beyond ASCII; a change to that text has to be repeated here,
        // as the font is looked up for these.
        std::vector<char32_t> han = {U'玩', U'家'};
        TTF_Font* font =
            TTF_OpenFont(FontResolver::getInstance()->pathCovering("Arial", han).c_str(), 20);
        for (int i = 0; i < kLabels && font; ++i) {
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, labelText(i).c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Texture* texture =
                SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), surface);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            Vec2 c = labelCentre(i);
            labels.push_back({texture,
                              SDL_FRect{c.x - float(surface->w) / 2.0f,
                                        float(kHeight) - c.y - float(surface->h) / 2.0f,
                                        float(surface->w), float(surface->h)}});
            // The texture has its own copy of the pixels and the size was read above, so the
            // surface can go.
            SDL_FreeSurface(surface);
        }
        if (font) TTF_CloseFont(font);
    }
};

Fixture& fixture()
{
    // Built on first use and kept until the process ends; both benchmarks fetch it before their
    // loops, so its setup is not timed.
    static Fixture* instance = new Fixture();
    return *instance;
}

void BM_EngineFrame(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.renderer->drawScene(f.scene); // ends with the batch drawn into the surface
    state.counters["sprites"] = kTiles;
    state.counters["labels"] = kLabels;
}

void BM_BareSdlFrame(benchmark::State& state)
{
    Fixture& f = fixture();
    SDL_Renderer* sdl = f.renderer->getSDLRenderer();
    // Looked up once before the loop, for the same SDL renderer that the engine draws with, so the
    // timed part is left with clearing, copying and presenting.
    SDL_Texture* sheet = f.sheet->textureFor(sdl, f.renderer->getId());
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Placement& tile : f.tiles)
            SDL_RenderCopyF(sdl, sheet, &tile.source, &tile.target);
        for (const auto& [texture, target] : f.labels)
            SDL_RenderCopyF(sdl, texture, nullptr, &target);
        // SDL queues copies and may not draw them until a flush; presenting forces that, so the
        // drawing is paid for within the iteration.
        SDL_RenderPresent(sdl);
    }
}

// MinTime(1.0) adds "/min_time:1.000" to the benchmark's name, and main looks the times up under
// that full name. Changing it here without changing main loses the ratio line.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Keeps each run's time per frame so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The adjusted time is in the benchmark's own unit, microseconds here, which is what main
        // prints as "us". A later run of the same name replaces the earlier one.
        for (const Run& run : runs) m_mapTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Gives 0 for a benchmark that did not run, for example because of a filter; main then prints
    // no ratio.
    double timeOf(const std::string& name) const
    {
        auto it = m_mapTimes.find(name);
        return it == m_mapTimes.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_mapTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double dEngine = reporter.timeOf("BM_EngineFrame/min_time:1.000");
    double dBare = reporter.timeOf("BM_BareSdlFrame/min_time:1.000");
    if (dEngine > 0 && dBare > 0)
        std::printf("engine frame %.1f us, bare SDL frame %.1f us, ratio %.2f (goal <= 1.3)\n",
                    dEngine, dBare, dEngine / dBare);
    benchmark::Shutdown();
    return 0;
}
