// Draws a row of tiles in every state for every seat, saves the picture in the build folder
// for a look, and checks that each image lies where its seat anchors it.
#include "Mahjong/LeftDirMahjong.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/RightDirMahjong.h"
#include "TileSheetFixture.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 2200;
constexpr int kHeight = 440;
constexpr int kMargin = 6; // how far outside or inside an edge a sample is taken
const MJ_STATUS kStatuses[] = {MJ_STATUS_NONE, MJ_STATUS_IN_HAND, MJ_STATUS_SHOW_OUT,
                               MJ_STATUS_PLAY_OUT, MJ_STATUS_COVERED};
const int kCodes[] = {31, 59, 71, -1};

using TileMaker = std::function<Mahjong*(MJ_STATUS, int)>;

struct SeatRow {
    TileMaker make;
    float fY;      // the row's tile origin height
    float fStep;   // between tiles of one state
    bool bCentred; // opponents' images are centred on the tile origin
};

class TileRowPictureTest : public TileSheetFixture {
protected:
    void SetUp() override
    {
        TileSheetFixture::SetUp();
        m_pScene->addChild(
            engine::LayerColor::create(engine::Color4B(70, 30, 70, 255), kWidth, kHeight), -1);
    }

    void addRow(const SeatRow& row)
    {
        float fX = 40;
        for (MJ_STATUS eStatus : kStatuses) {
            for (int nMjValue : kCodes) {
                Mahjong* pTile = adopt(row.make(eStatus, nMjValue));
                ASSERT_NE(pTile, nullptr);
                pTile->setPosition(engine::Vec2(fX, row.fY));
                addOriginMark(pTile->getPosition());
                m_vecTiles.push_back({pTile, row.bCentred});
                fX += row.fStep;
            }
            fX += 2 * row.fStep / 3;
        }
    }

    // A small red square on the tile origin, drawn above the tiles.
    void addOriginMark(const engine::Vec2& origin)
    {
        engine::LayerColor* pMark =
            engine::LayerColor::create(engine::Color4B(230, 20, 20, 255), 3, 3);
        pMark->setPosition(origin - engine::Vec2(1, 1));
        m_pScene->addChild(pMark, 1);
    }

    // Where the tile's image should be, in scene coordinates.
    static engine::Rect expectedBox(Mahjong* pTile, bool bCentred)
    {
        const engine::Size size = imageOf(pTile)->getContentSize();
        engine::Vec2 origin = pTile->getPosition();
        if (bCentred) origin = origin - engine::Vec2(size.width / 2, size.height / 2);
        return engine::Rect(origin, size);
    }

    struct PlacedTile {
        Mahjong* pTile;
        bool bCentred;
    };
    std::vector<PlacedTile> m_vecTiles;
};

TEST_F(TileRowPictureTest, EverySeatInEveryStateLooksRight)
{
    addRow({[](MJ_STATUS e, int n) -> Mahjong* { return MidDirMahjong::create(e, n); }, 270, 90,
            false});
    addRow({[](MJ_STATUS e, int n) -> Mahjong* { return LeftDirMahjong::create(e, n); }, 180, 56,
            true});
    addRow({[](MJ_STATUS e, int n) -> Mahjong* { return RightDirMahjong::create(e, n); }, 70, 56,
            true});

    std::unique_ptr<engine::Renderer> pRenderer =
        engine::Renderer::createOffscreen(kWidth, kHeight);
    ASSERT_NE(pRenderer, nullptr);
    pRenderer->drawScene(m_pScene);
    engine::Image* pPixels = pRenderer->readPixels();
    ASSERT_NE(pPixels, nullptr);
    std::filesystem::create_directories(std::filesystem::path(TILE_ROW_PICTURE).parent_path());
    EXPECT_TRUE(pPixels->saveToFile(TILE_ROW_PICTURE));

    const unsigned int nBackground = pPixels->getPixel(0, 0);
    // Samples in scene coordinates (y up); the picture counts rows from the top.
    auto isBackground = [&](float fX, float fY) {
        return pPixels->getPixel(int(fX), kHeight - 1 - int(fY)) == nBackground;
    };
    int nShown = 0;
    for (const PlacedTile& placed : m_vecTiles) {
        if (!imageOf(placed.pTile)) continue;
        ++nShown;
        const engine::Rect box = expectedBox(placed.pTile, placed.bCentred);
        SCOPED_TRACE(testing::Message() << "tile at " << placed.pTile->getPositionX() << ","
                                        << placed.pTile->getPositionY());
        const float fMidX = box.getMidX(), fMidY = box.getMidY();
        EXPECT_FALSE(isBackground(box.getMinX() + kMargin, fMidY));
        EXPECT_FALSE(isBackground(box.getMaxX() - kMargin, fMidY));
        EXPECT_FALSE(isBackground(fMidX, box.getMinY() + kMargin));
        EXPECT_FALSE(isBackground(fMidX, box.getMaxY() - kMargin));
        EXPECT_TRUE(isBackground(box.getMinX() - kMargin, fMidY));
        EXPECT_TRUE(isBackground(box.getMaxX() + kMargin, fMidY));
        EXPECT_TRUE(isBackground(fMidX, box.getMinY() - kMargin));
        EXPECT_TRUE(isBackground(fMidX, box.getMaxY() + kMargin));
    }
    // Local: 3 codes in 4 visible states; opponents: 3 codes face up twice, 4 backs, 4 covered.
    EXPECT_EQ(nShown, 12 + 2 * 14);
}

} // namespace
