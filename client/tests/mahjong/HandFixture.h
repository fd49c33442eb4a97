// The hand managers on a plain running scene (1/60 s frames) over the table background, in stepped time, with
// the tile sheet loaded, a silent recording audio backend and every request the local hand
// sends kept as parsed JSON. Touches go through the engine's real dispatch.
#pragma once

#include "Mahjong/LeftMahjongManager.h"
#include "Mahjong/MidMahjongManager.h"
#include "Mahjong/RightMahjongManager.h"
#include "TileSheetFixture.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class MahjongIndicate;

// One seat's state as the room hands it over.
struct SeatState {
    std::vector<MahjongForm> forms;
    std::vector<int> hand;
    std::vector<int> discards;
    std::vector<int> covered;
};

class HandFixture : public TileSheetFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Each manager is created once, added to the scene at the origin and kept by it.
    MidMahjongManager* mid();
    LeftMahjongManager* left();
    RightMahjongManager* right();
    // The room's last-discard marker, kept for the whole test.
    MahjongIndicate* indicate();

    // Press, optional moves, release, in design units.
    static void press(const engine::Vec2& at);
    static void moveTo(const engine::Vec2& at);
    static void release(const engine::Vec2& at);
    static void tap(const engine::Vec2& at);
    // A point on the face of a local tile (its lower middle, clear of the tile above it).
    static engine::Vec2 on(const engine::Node* pTile);

    // Runs every action and timer out.
    static void settle(double dSeconds = 5.0) { engine::EngineTestEnv::stepSeconds(dSeconds); }

    // Draws the 1280 x 720 scene and saves it in the build folder under the name.
    engine::Image* drawAndSave(const std::string& strName);

    // The requests sent so far with the given "cmd".
    std::vector<Json::Value> requests(int nCmd) const;
    int clickSounds() const;

    // Codes and positions of a list of tiles.
    template <typename Tile>
    static std::vector<int> codesOf(const std::vector<Tile*>& vecTiles)
    {
        std::vector<int> vecCodes;
        for (Tile* pTile : vecTiles) vecCodes.push_back(pTile->getMjValue());
        return vecCodes;
    }
    template <typename Tile>
    static std::vector<engine::Vec2> placesOf(const std::vector<Tile*>& vecTiles)
    {
        std::vector<engine::Vec2> vecPlaces;
        for (Tile* pTile : vecTiles) vecPlaces.push_back(pTile->getPosition());
        return vecPlaces;
    }

    engine::RecordingAudioBackend* m_pAudio = nullptr;
    std::vector<Json::Value> m_vecRequests;

private:
    template <typename Manager>
    Manager* adopt(Manager*& pSlot, Manager* pNew);

    MidMahjongManager* m_pMid = nullptr;
    LeftMahjongManager* m_pLeft = nullptr;
    RightMahjongManager* m_pRight = nullptr;
    MahjongIndicate* m_pIndicate = nullptr;
    std::unique_ptr<engine::Renderer> m_pRenderer;
};

// The tile nodes among a manager's own children that show an image.
int shownTiles(const engine::Node* pManager);
