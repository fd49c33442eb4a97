// Nine-slice pictures: a strip whose width follows its content keeps the shape of its ends.
#include <gtest/gtest.h>

#include "../render/PixelTestSupport.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/ImageView.h"

namespace engine::testing {
namespace {

// A 30 x 30 picture of nine 10 x 10 cells, each its own colour; row 0 is the top.
Rgba cellColour(int nColumn, int nRow)
{
    return Rgba{40 + 100 * nColumn, 40 + 100 * nRow, 90, 255};
}

class NineSliceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::getInstance()->addSearchPath(m_env.writableDir(), true);
        makeImage(30, 30, [](int x, int y) {
            return cellColour(x / 10, y / 10);
        })->saveToFile(m_env.writableDir() + "cells.png");
        m_pScene = Scene::create();
        m_pView = ui::ImageView::create("cells.png");
        m_pView->setAnchorPoint(Vec2(0, 0));
        m_pScene->addChild(m_pView);
    }

    // The cell of the picture seen at (x, y) of the drawn view (y up).
    void expectCell(int x, int y, int nColumn, int nRow)
    {
        EXPECT_TRUE(near(m_target.at(x, y), cellColour(nColumn, nRow)))
            << "at (" << x << ", " << y << ") expected cell " << nColumn << "," << nRow;
    }

    EngineTestEnv m_env;
    Scene* m_pScene = nullptr;
    ui::ImageView* m_pView = nullptr;
    PixelTarget m_target;
};

TEST_F(NineSliceTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch)
{
    m_pView->setScale9Enabled(true);
    m_pView->setCapInsets(Rect(10, 10, 10, 10));
    m_pView->setContentSize(Size(150, 60));
    m_target.draw(m_pScene);
    // Bottom row of the view is the picture's bottom row (row 2).
    expectCell(1, 1, 0, 2);
    expectCell(9, 9, 0, 2);
    expectCell(11, 5, 1, 2);
    expectCell(139, 5, 1, 2);
    expectCell(141, 5, 2, 2);
    expectCell(149, 9, 2, 2);
    expectCell(5, 30, 0, 1);
    expectCell(75, 30, 1, 1);
    expectCell(145, 49, 2, 1);
    expectCell(1, 51, 0, 0);
    expectCell(75, 58, 1, 0);
    expectCell(148, 58, 2, 0);
}

TEST_F(NineSliceTest, AreaSmallerThanTwoCornersShrinksThemTogether)
{
    m_pView->setScale9Enabled(true);
    m_pView->setCapInsets(Rect(10, 10, 10, 10));
    m_pView->setContentSize(Size(10, 10));
    m_target.draw(m_pScene);
    expectCell(2, 2, 0, 2);
    expectCell(7, 2, 2, 2);
    expectCell(2, 7, 0, 0);
    expectCell(7, 7, 2, 0);
}

TEST_F(NineSliceTest, EmptyInsetsTakeTheMiddleThirdAndPlainViewsStretchWhole)
{
    m_pView->setScale9Enabled(true);
    m_pView->setContentSize(Size(90, 30));
    m_target.draw(m_pScene);
    expectCell(12, 15, 1, 1);
    expectCell(85, 15, 2, 1);

    m_pView->setScale9Enabled(false);
    m_target.draw(m_pScene);
    expectCell(25, 15, 0, 1);
    expectCell(35, 15, 1, 1);
}

TEST_F(NineSliceTest, ANewPictureKeepsTheSlicing)
{
    m_pView->setScale9Enabled(true);
    m_pView->setCapInsets(Rect(10, 10, 10, 10));
    m_pView->loadTexture("cells.png");
    m_pView->setContentSize(Size(100, 30));
    m_target.draw(m_pScene);
    EXPECT_TRUE(m_pView->isScale9Enabled());
    expectCell(12, 15, 1, 1);
    expectCell(95, 15, 2, 1);
}

TEST_F(NineSliceTest, SlicesMeetWithoutASeamAtFractionalPlaces)
{
    // Half-transparent over the black target: a gap shows black, an overlap brighter.
    makeImage(30, 30, [](int, int) {
        return Rgba{200, 100, 50, 128};
    })->saveToFile(m_env.writableDir() + "half.png");
    m_pView->loadTexture("half.png");
    m_pView->setScale9Enabled(true);
    m_pView->setCapInsets(Rect(10, 10, 10, 10));
    m_pView->setPosition(10.6f, 20.6f);
    m_pView->setContentSize(Size(101.7f, 57.7f));
    m_target.draw(m_pScene);
    const int nHalf = m_target.at(60, 50).r;
    EXPECT_NEAR(nHalf, 100, 4);
    for (int x = 12; x <= 110; ++x) EXPECT_EQ(m_target.at(x, 50).r, nHalf) << "x " << x;
    for (int y = 22; y <= 76; ++y) EXPECT_EQ(m_target.at(60, y).r, nHalf) << "y " << y;
}

} // namespace
} // namespace engine::testing
