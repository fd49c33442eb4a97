// The hu tips strip: its width follows its tiles and its ends keep their shape.
#include "GameNode/HuTips.h"
#include "GameNodeFixture.h"

#include "Mahjong/MidDirMahjong.h"

#include "engine/scene/LayerColor.h"
#include "engine/ui/ImageView.h"

#include <vector>

namespace {

class HuTipsTest : public GameNodeFixture {
protected:
    HuTips* addTips(float fX, float fY)
    {
        HuTips* pTips = HuTips::create();
        if (pTips == nullptr) return nullptr;
        pTips->setPosition(fX, fY);
        m_pScene->addChild(pTips);
        return pTips;
    }
};

TEST_F(HuTipsTest, WidthAndTilesFollowTheCodes)
{
    HuTips* pTips = addTips(100, 300);
    ASSERT_NE(pTips, nullptr);
    EXPECT_FALSE(pTips->isVisible());
    const float fHeight = pTips->getStrip()->getContentSize().height;
    const struct {
        std::vector<int> codes;
        float fWidth;
    } cases[] = {{{35, 36, 39}, 204}, {{71}, 116}, {{31, 34, 37, 52, 55}, 292}, {{33, 36}, 160}};
    for (const auto& c : cases) {
        std::vector<int> codes = c.codes;
        pTips->setTipsMj(codes);
        EXPECT_EQ(pTips->getStrip()->getContentSize(), engine::Size(c.fWidth, fHeight));
        const auto& children = pTips->getStrip()->getChildren();
        ASSERT_EQ(children.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            auto* pTile = dynamic_cast<MidDirMahjong*>(children[i]);
            ASSERT_NE(pTile, nullptr);
            EXPECT_EQ(pTile->getMahjongValue(), codes[i]);
            EXPECT_EQ(pTile->getPosition(), engine::Vec2(72.0f + 44.0f * float(i), 2.0f));
        }
    }
    // Showing is the table's business.
    EXPECT_FALSE(pTips->isVisible());
}

TEST_F(HuTipsTest, AnEmptyListHidesTheView)
{
    HuTips* pTips = addTips(100, 300);
    ASSERT_NE(pTips, nullptr);
    std::vector<int> codes{35, 36};
    pTips->setTipsMj(codes);
    pTips->setVisible(true);
    std::vector<int> none;
    pTips->setTipsMj(none);
    EXPECT_FALSE(pTips->isVisible());
    EXPECT_TRUE(pTips->getStrip()->getChildren().empty());
}

TEST_F(HuTipsTest, PictureOfStripsWithOneAndFiveTiles)
{
    // The strip is translucent: an even backdrop lets its two ends be compared.
    m_pScene->addChild(engine::LayerColor::create(engine::Color4B(30, 60, 70, 255), 600, 200));
    HuTips* pOne = addTips(200, 120);
    HuTips* pFive = addTips(200, 20);
    ASSERT_NE(pOne, nullptr);
    ASSERT_NE(pFive, nullptr);
    std::vector<int> one{71}, five{31, 34, 37, 52, 81};
    pOne->setTipsMj(one);
    pFive->setTipsMj(five);
    pOne->setVisible(true);
    pFive->setVisible(true);
    // And as the table shows them, over the cloth.
    HuTips* pOver = addTips(300, 420);
    ASSERT_NE(pOver, nullptr);
    std::vector<int> three{35, 36, 39};
    pOver->setTipsMj(three);
    pOver->setVisible(true);
    engine::Image* pImage = drawAndSave("HuTipsOneAndFive.png");
    ASSERT_NE(pImage, nullptr);
    // Both strips end in the same rounded corner: their last columns match although one
    // strip is 176 units wider.
    const int nOneEnd = 200 + 116, nFiveEnd = 200 + 292;
    for (int dx = 1; dx <= 5; ++dx) {
        for (int dy : {0, 1, 3, 6, 32, 58, 61, 63}) {
            const Rgb a = pixelAt(*pImage, nOneEnd - dx, 120 + dy);
            const Rgb b = pixelAt(*pImage, nFiveEnd - dx, 20 + dy);
            EXPECT_NEAR(a.r, b.r, 2) << dx << "," << dy;
            EXPECT_NEAR(a.g, b.g, 2) << dx << "," << dy;
        }
    }
}

} // namespace
