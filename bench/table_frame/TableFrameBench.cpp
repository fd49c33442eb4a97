// One frame of the table in the middle of a round at 1280 x 720: the real room layer on its
// layout (background, three hands with melds and two rows of discards, the operation board,
// the clock and a toast), updated and drawn in software by the engine; against a bare SDL loop
// that replays the same copies, fills and clips on a software renderer of the same size.
// Prints the times per frame, then the ratio of the two taken in turns (goal <= 1.3), and
// leaves the frame as table_frame.png. Then a frame in which one discard lands, drawn over what
// changed only as the window draws it, against the same table's whole frame (goal <= 0.25).
// Last, the hall while a toast slides in and out: its frames drawn over what changed and drawn
// whole (goal <= 0.6 ms a frame).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../client/tests/tcp/ScriptedGameServer.h"

#include "GameApp.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Room/GameRoomLayer.h"
#include "Mahjong/MahjongIndicate.h"
#include "Tcp/TcpClient.h"

#include "engine/app/AppOptions.h"
#include "engine/render/DrawListener.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/reader.h>

namespace {

using engine::DrawCall;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRoom = 345678;

// Me (seat 0, the banker) holding ten tiles and a meld, about to answer a peng of the right
// seat's newest discard; the right seat has two melds, the left one; every seat has two rows
// of discards.
const char* const kMessages[] = {
    R"({"cmd": 2001, "roomid": 345678, "seatid": 0})",
    R"({"cmd": 2002, "roomid": 345678, "game_type": 1, "board_choose": 8, "players": [
        {"uid": 100, "seatid": 0, "status": 1, "nike_name": "me", "sex": 1, "score": 12},
        {"uid": 200, "seatid": 1, "status": 1, "nike_name": "Lan", "sex": 2, "score": -4},
        {"uid": 300, "seatid": 2, "status": 1, "nike_name": "Bo", "sex": 1, "score": -8}]})",
    R"({"cmd": 2017, "roomid": 345678, "game_type": 1, "board_choose": 8, "state": 2,
        "rest_mjs": 23, "rest_board": 5, "banker_seatid": 0, "do_dissolution": 0, "players": [
        {"uid": 100, "seatid": 0, "status": 2, "nike_name": "me", "sex": 1, "score": 12,
         "hole_mjs": [31,32,33,34,36,39,52,53,54,57],
         "form_mjs": [{"zu_mjs": [55,55,55], "zu_type": 0}],
         "out_mjs": [81,71,91,38,59,37,58,35,51,56,52,33,39,54]},
        {"uid": 200, "seatid": 1, "status": 2, "nike_name": "Lan", "sex": 2, "score": -4,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1],
         "form_mjs": [{"zu_mjs": [33,33,33], "zu_type": 0}, {"zu_mjs": [58,58,58,58], "zu_type": 1}],
         "out_mjs": [71,81,91,39,51,52,35,38,56,59,31,57,36,53]},
        {"uid": 300, "seatid": 2, "status": 2, "nike_name": "Bo", "sex": 1, "score": -8,
         "hole_mjs": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
         "form_mjs": [{"zu_mjs": [91,91,91], "zu_type": 0}],
         "out_mjs": [81,71,81,31,32,54,57,36,37,53,34,59,38,56]}]})",
    // Lan's discard, under the last-discard marker, that I may answer.
    R"({"cmd": 2005, "roomid": 345678, "seatid": 1, "out_mj": 54,
        "hole_mjs": [-1,-1,-1,-1,-1,-1],
        "form_mjs": [{"zu_mjs": [33,33,33], "zu_type": 0}, {"zu_mjs": [58,58,58,58], "zu_type": 1}],
        "out_mjs": [71,81,91,39,51,52,35,38,56,59,31,57,36,53,54]})",
    R"({"cmd": 2007, "roomid": 345678, "seatid": 0, "peng_flag": 1, "fang_gang_flag": 0})",
};

class DrawLog : public engine::DrawListener {
public:
    void onDraw(const DrawCall& call) override { m_vecCalls.push_back(call); }
    std::vector<DrawCall> m_vecCalls;
};

// The application headless against a silent scripted server, the table alone in its scene,
// and an offscreen target the frames are drawn into (whatever the window does with frames).
class Table {
public:
    Table() { m_bReady = build(); }
    bool ready() const { return m_bReady; }

    // One frame: the update (actions, timers, the connection's messages) and the drawing.
    void frame()
    {
        engine::EngineTestEnv::step();
        m_pRenderer->drawScene(engine::Director::getInstance()->getRunningScene());
    }
    // The window's frames: measured, then drawn whole or over what changed only.
    void wholeFrame()
    {
        engine::EngineTestEnv::step();
        std::vector<engine::Rect> vecAreas;
        m_pRenderer->measureScene(scene());
        engine::Director::getInstance()->getDamageTracker()->takeRects(
            engine::Size(kWidth, kHeight), vecAreas);
        m_pRenderer->drawScene(scene());
    }
    void changedFrame()
    {
        engine::EngineTestEnv::step();
        std::vector<engine::Rect> vecAreas;
        m_pRenderer->drawChangedScene(scene(), vecAreas);
    }
    // The newest discard leaves its row (drawn untimed), then lands again with the marker.
    void liftDiscard()
    {
        m_pDiscard->removeFromParentAndCleanup(false);
        changedFrame();
    }
    void landDiscard()
    {
        m_pRow->addChild(m_pDiscard, m_nDiscardZ);
        m_pIndicate->removeFromParentAndCleanup(false);
        m_pDiscard->addChild(m_pIndicate);
        changedFrame();
    }
    engine::Renderer& renderer() { return *m_pRenderer; }
    GameApp& app() { return *m_pApp; }
    const std::vector<DrawCall>& calls() const { return m_log.m_vecCalls; }
    // The table lives to the process's end; only its temporary writable folder is removed.
    void removeFiles() const { std::filesystem::remove_all(m_env.writableDir()); }

private:
    bool build()
    {
        const std::string strPort = std::to_string(m_server.getPort());
        const char* argv[] = {"tessaly",   "--headless", "--host",
                              "127.0.0.1", "--port",     strPort.c_str()};
        engine::AppOptions options;
        if (options.parse(6, argv) != engine::AppOptions::Outcome::Run) return false;
        m_pApp = std::make_unique<GameApp>();
        if (!m_pApp->launch(options)) return false;
        engine::Director::getInstance()->setFrameDrawer(nullptr);
        for (const char* pSheet : {"room/mahjong.plist", "chat/emoji.plist"})
            if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(pSheet))
                return false;
        Json::Value login;
        Json::Reader().parse(R"({"ret": 0, "data": {"uid": 100, "nike_name": "me", "sex": 1}})",
                             login);
        m_pApp->OnPlayerLogin(login);
        if (!waitForConnection()) return false;
        GameRoomLayer* pRoom = GameLayerCreator<GameRoomLayer>::createLayer();
        if (pRoom == nullptr || !GameScreenSwitch::replaceScene(pRoom)) return false;
        engine::EngineTestEnv::step();
        for (const char* pText : kMessages) {
            Json::Value msg;
            Json::Reader().parse(pText, msg);
            pRoom->onNewMessageReceive(msg);
        }
        pRoom->toast("Lan is back at the table", GameBaseLayer::TOAST_INFO);
        // The toast slides in and the deal's animations end; from then on time nearly stands
        // still, so every measured frame runs the same updates and shows the same table.
        engine::EngineTestEnv::stepSeconds(0.6);
        engine::Director::getInstance()->setStepping(1e-6);
        m_pRenderer = engine::Renderer::createOffscreen(kWidth, kHeight);
        if (!m_pRenderer) return false;
        m_pRenderer->setDrawListener(&m_log);
        frame();
        m_pRenderer->setDrawListener(nullptr);
        engine::RefPtr<engine::Image> pPicture(m_pRenderer->readPixels());
        return pPicture &&
            pPicture->saveToFile(std::string(TABLE_FRAME_PICTURE_DIR) + "/table_frame.png") &&
            findDiscard();
    }

    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }

    // The last-discard marker sits on the newest discard.
    bool findDiscard()
    {
        std::vector<engine::Node*> vecNodes{scene()};
        while (!vecNodes.empty() && m_pIndicate == nullptr) {
            engine::Node* pNode = vecNodes.back();
            vecNodes.pop_back();
            m_pIndicate = dynamic_cast<MahjongIndicate*>(pNode);
            vecNodes.insert(vecNodes.end(), pNode->getChildren().begin(),
                            pNode->getChildren().end());
        }
        if (m_pIndicate == nullptr || m_pIndicate->getParent() == nullptr) return false;
        m_pDiscard = m_pIndicate->getParent();
        m_pRow = m_pDiscard->getParent();
        m_nDiscardZ = m_pDiscard->getLocalZOrder();
        return m_pRow != nullptr;
    }

    bool waitForConnection()
    {
        for (int i = 0; i < 5000; ++i) {
            if (m_pApp->getTcpClient()->getStatus() == TcpClient::STATUS_CONNECTED) return true;
            engine::EngineTestEnv::step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    engine::EngineTestEnv m_env{1.0 / 60.0};
    ScriptedGameServer m_server;
    std::unique_ptr<GameApp> m_pApp;
    std::unique_ptr<engine::Renderer> m_pRenderer;
    DrawLog m_log;
    bool m_bReady = false;
    engine::RefPtr<MahjongIndicate> m_pIndicate;
    engine::RefPtr<engine::Node> m_pDiscard;
    engine::Node* m_pRow = nullptr;
    int m_nDiscardZ = 0;
};

Table& table()
{
    static Table* pTable = new Table();
    return *pTable;
}

void replay(SDL_Renderer* pSdl, const DrawCall& call, bool bAllBlended)
{
    const SDL_BlendMode eBlend = bAllBlended ? SDL_BLENDMODE_BLEND : call.eBlend;
    switch (call.eKind) {
    case DrawCall::Kind::Clear:
        SDL_SetRenderDrawColor(pSdl, call.color.r, call.color.g, call.color.b, call.color.a);
        SDL_RenderClear(pSdl);
        break;
    case DrawCall::Kind::Clip:
        SDL_RenderSetClipRect(pSdl, call.source.w > 0 ? &call.source : nullptr);
        break;
    case DrawCall::Kind::Copy:
        SDL_SetTextureBlendMode(call.pTexture, eBlend);
        SDL_SetTextureColorMod(call.pTexture, call.color.r, call.color.g, call.color.b);
        SDL_SetTextureAlphaMod(call.pTexture, call.color.a);
        SDL_RenderCopyExF(pSdl, call.pTexture, &call.source, &call.target, 0.0, nullptr,
                          call.eFlip);
        break;
    case DrawCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(pSdl, eBlend);
        SDL_SetRenderDrawColor(pSdl, call.color.r, call.color.g, call.color.b, call.color.a);
        SDL_RenderFillRectF(pSdl, &call.target);
        break;
    case DrawCall::Kind::Geometry:
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        if (call.pTexture) SDL_SetTextureBlendMode(call.pTexture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawBlendMode(pSdl, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(pSdl, call.pTexture, call.vertices, 4, kIndices, 6);
        break;
    }
}

void countCalls(benchmark::State& state, const std::vector<DrawCall>& vecCalls)
{
    int nCopies = 0, nBlended = 0;
    for (const DrawCall& call : vecCalls) {
        if (call.eKind != DrawCall::Kind::Copy && call.eKind != DrawCall::Kind::Fill &&
            call.eKind != DrawCall::Kind::Geometry)
            continue;
        ++nCopies;
        if (call.eKind == DrawCall::Kind::Geometry || call.eBlend != SDL_BLENDMODE_NONE) ++nBlended;
    }
    state.counters["draws"] = nCopies;
    state.counters["blended"] = nBlended;
}

void BM_TableFrame(benchmark::State& state)
{
    Table& t = table();
    if (!t.ready()) {
        state.SkipWithError("the table could not be built");
        return;
    }
    for (auto _ : state) t.frame();
    countCalls(state, t.calls());
}

// The same draws with plain SDL on the same software target: the cost of the copies alone.
void bareFrame(Table& t, bool bAllBlended)
{
    SDL_Renderer* pSdl = t.renderer().getSDLRenderer();
    for (const DrawCall& call : t.calls()) replay(pSdl, call, bAllBlended);
    SDL_RenderPresent(pSdl);
}

void bareLoop(benchmark::State& state, bool bAllBlended)
{
    Table& t = table();
    if (!t.ready()) {
        state.SkipWithError("the table could not be built");
        return;
    }
    for (auto _ : state) bareFrame(t, bAllBlended);
}

void BM_BareSdlFrame(benchmark::State& state) { bareLoop(state, false); }
// Every draw blended, as a renderer that never skips the blender would draw it.
void BM_BareSdlFrameAllBlended(benchmark::State& state) { bareLoop(state, true); }

// A frame in which the newest discard lands and the marker moves onto it.
void BM_TableFrameOneDiscard(benchmark::State& state)
{
    Table& t = table();
    if (!t.ready()) {
        state.SkipWithError("the table could not be built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        t.liftDiscard();
        state.ResumeTiming();
        t.landDiscard();
    }
}

BENCHMARK(BM_TableFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableFrameOneDiscard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrameAllBlended)->Unit(benchmark::kMicrosecond);

// The engine's frames and the bare replays taken in turns, so both see the same load of a
// shared machine; the medians of each, in microseconds.
double timed(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double>& vecTimes)
{
    std::nth_element(vecTimes.begin(), vecTimes.begin() + long(vecTimes.size() / 2),
                     vecTimes.end());
    return vecTimes[vecTimes.size() / 2];
}

std::pair<double, double> pairedMedians(int nFrames)
{
    Table& t = table();
    std::vector<double> vecEngine, vecBare;
    for (int i = 0; i < nFrames; ++i) {
        vecEngine.push_back(timed([&] { t.frame(); }));
        vecBare.push_back(timed([&] { bareFrame(t, false); }));
    }
    return {median(vecEngine), median(vecBare)};
}

// Whole frames and frames in which one discard lands, in turns; medians in microseconds.
std::pair<double, double> landingMedians(int nFrames)
{
    Table& t = table();
    std::vector<double> vecWhole, vecLanding;
    for (int i = 0; i < nFrames; ++i) {
        vecWhole.push_back(timed([&] { t.wholeFrame(); }));
        t.liftDiscard();
        vecLanding.push_back(timed([&] { t.landDiscard(); }));
    }
    return {median(vecWhole), median(vecLanding)};
}

// A toast slides in for 30 frames, stays for 60 and slides out for 30.
constexpr int kToastSlideFrames = 30;
constexpr int kToastHoldFrames = 60;

// The hall at its own pace, then one toast at a time; the median frame while each slides (in
// and out, not while it stays), in microseconds, drawn over what changed and drawn whole.
std::pair<double, double> hallToastMedians()
{
    Table& t = table();
    engine::Director::getInstance()->setStepping(1.0 / 60.0);
    GameHallLayer* pHall = GameLayerCreator<GameHallLayer>::createLayer();
    if (pHall == nullptr || !GameScreenSwitch::replaceScene(pHall)) return {0.0, 0.0};
    for (int i = 0; i < 120; ++i) t.wholeFrame();
    auto toastFrames = [&](const std::function<void()>& frame) {
        std::vector<double> vecTimes;
        pHall->toast("Tessaly: the room is ready", GameBaseLayer::TOAST_INFO);
        for (int i = 0; i < kToastSlideFrames; ++i) vecTimes.push_back(timed(frame));
        for (int i = 0; i < kToastHoldFrames; ++i) frame();
        for (int i = 0; i < kToastSlideFrames; ++i) vecTimes.push_back(timed(frame));
        for (int i = 0; i < 10; ++i) t.wholeFrame(); // the toast gone
        return median(vecTimes);
    };
    // The hall as the slide begins, for a look.
    pHall->toast("Tessaly: the room is ready", GameBaseLayer::TOAST_INFO);
    for (int i = 0; i < kToastSlideFrames / 2; ++i) t.changedFrame();
    engine::RefPtr<engine::Image> pPicture(t.renderer().readPixels());
    if (pPicture) pPicture->saveToFile(std::string(TABLE_FRAME_PICTURE_DIR) + "/hall_toast.png");
    for (int i = 0; i < kToastSlideFrames * 3; ++i) t.changedFrame();
    const double dChanged = toastFrames([&] { t.changedFrame(); });
    const double dWhole = toastFrames([&] { t.wholeFrame(); });
    return {dChanged, dWhole};
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (table().ready()) {
        const auto [dEngine, dBare] = pairedMedians(500);
        std::printf("500 frames in turns: table frame %.1f us, bare SDL frame %.1f us (medians), "
                    "ratio %.2f (goal <= 1.3)\n",
                    dEngine, dBare, dEngine / dBare);
        const auto [dWhole, dLanding] = landingMedians(300);
        std::printf("300 frames in turns: whole table frame %.1f us, frame in which one discard "
                    "lands %.1f us (medians), ratio %.2f (goal <= 0.25)\n",
                    dWhole, dLanding, dLanding / dWhole);
        const auto [dToastChanged, dToastWhole] = hallToastMedians();
        std::printf("hall with a sliding toast: frame %.1f us drawn over what changed, %.1f us "
                    "drawn whole (medians; goal <= 600 us)\n",
                    dToastChanged, dToastWhole);
    }
    table().removeFiles();
    benchmark::Shutdown();
    return 0;
}
