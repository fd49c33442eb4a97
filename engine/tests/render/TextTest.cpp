// Labels: system font names, Chinese text, sizes that follow the text, cached rendering,
// and digit-atlas labels.
#include <gtest/gtest.h>

#include "PixelTestSupport.h"
#include "engine/render/FontResolver.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

// Counts the pixels in a box that are not the black background.
int litPixels(const PixelTarget& target, int x0, int y0, int x1, int y1)
{
    int nLit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba c = target.at(x, y);
            // The three channels add up to at most 765. The threshold of 60 keeps almost black
            // pixels from counting as ink.
            nLit += (c.r + c.g + c.b) > 60 ? 1 : 0;
        }
    return nLit;
}

// Covers a Latin name, a Chinese name, a family name with a space and a generic one; each has to
// resolve to some font path.
TEST(TextTest, SystemFontNamesMapToInstalledFonts)
{
    for (const char* name : {"Arial", "雅黑", "Microsoft YaHei", "sans-serif"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FontResolver::getInstance()->pathForName(name).empty());
    }
}

TEST(TextTest, WidthGrowsWithTheText)
{
    EngineTestEnv env;
    Label* label = Label::createWithSystemFont("a", "Arial", 24);
    ASSERT_NE(label, nullptr);
    // Carries the last width forward, so each text is compared with the one before it and not only
    // with the first.
    float fPrevious = label->getContentSize().width;
    EXPECT_GT(fPrevious, 0);
    for (const char* text : {"ab", "abc def", "abc def ghi jkl"}) {
        label->setString(text);
        EXPECT_GT(label->getContentSize().width, fPrevious) << text;
        fPrevious = label->getContentSize().width;
    }
    label->setString("");
    // An empty string is valid and gives a width of exactly zero.
    EXPECT_EQ(label->getContentSize().width, 0);
}

TEST(TextTest, ChineseTextRendersUnderEveryFontName)
{
    EngineTestEnv env;
    for (const char* font : {"Arial", "雅黑"}) {
        SCOPED_TRACE(font);
        Scene* root = Scene::create();
        Label* label = Label::createWithSystemFont("中文测试", font, 30);
        label->setPosition(100, 100);
        root->addChild(label);
        // Four full-width characters at size 30 should take about 120 units; 90 leaves room for
        // differences between fonts.
        EXPECT_GT(label->getContentSize().width, 90);
        PixelTarget target;
        // The box checked next is 120x40 around the label's position, 4800 pixels, of which more
        // than 300 must be lit.
        target.draw(root);
        // Real glyphs, not replacement boxes: a good share of the box is ink.
        EXPECT_GT(litPixels(target, 40, 80, 160, 120), 300);
    }
}

TEST(TextTest, ColourAndTintApply)
{
    EngineTestEnv env;
    Scene* root = Scene::create();
    // Full block characters make the label a solid area, so the single pixel sampled later hits
    // ink and not a gap between strokes.
    Label* label = Label::createWithSystemFont("██████", "DejaVu Sans", 40);
    label->setTextColor(Color4B(255, 255, 0, 255));
    // The tint multiplies the text colour per channel: (255,255,0) by (255,0,255) leaves only red.
    label->setColor(Color3B(255, 0, 255));
    label->setPosition(100, 100);
    root->addChild(label);
    PixelTarget target;
    target.draw(root);
    // Yellow text under a magenta tint is red.
    EXPECT_TRUE(near(target.at(100, 100), kRed, 10));
}

TEST(TextTest, UnchangedTextIsRenderedOnce)
{
    EngineTestEnv env;
    Scene* root = Scene::create();
    Label* label = Label::createWithSystemFont("score 100", "Arial", 24);
    root->addChild(label);
    // Read after creation, so the test counts only renders caused by drawing or by setting text.
    unsigned int nRenders = label->getRenderCount();
    PixelTarget target;
    for (int i = 0; i < 5; ++i) target.draw(root);
    // Setting an equal string must not render again, just as the five draws above must not.
    label->setString("score 100");
    EXPECT_EQ(label->getRenderCount(), nRenders);
    label->setString("score 200");
    EXPECT_EQ(label->getRenderCount(), nRenders + 1);
}

TEST(TextTest, WrapWidthMakesMoreLines)
{
    EngineTestEnv env;
    Label* label = Label::createWithSystemFont("one two three four five six", "Arial", 20);
    float fOneLine = label->getContentSize().height;
    // The width of 80 forces wrapping; a height of 0 lets the label grow with its lines.
    label->setDimensions(80, 0);
    // A wrapped label reports the wrap width itself, not the width of its longest line.
    EXPECT_EQ(label->getContentSize().width, 80);
    EXPECT_GT(label->getContentSize().height, fOneLine * 2);
}

TEST(TextTest, AtlasLabelDrawsCellsFromTheStartCharacter)
{
    EngineTestEnv env;
    FileUtils::getInstance()->addSearchPath(env.writableDir(), true);
    // Ten 10x10 cells for '0'..'9'; cell n has red = 20 * n.
    Image* atlas = makeImage(50, 20, [](int x, int y) {
        // The atlas has two rows of five cells. Cell 7 lies at x 20 to 29, y 10 to 19, which gives
        // (1 * 5 + 2) * 20 = 140.
        return Rgba{(y / 10 * 5 + x / 10) * 20, 0, 255, 255};
    });
    ASSERT_TRUE(atlas->saveToFile(env.writableDir() + "digits.png"));
    LabelAtlas* label = LabelAtlas::create("27", "digits.png", 10, 10, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    Scene* root = Scene::create();
    root->addChild(label);
    PixelTarget target;
    target.draw(root);
    // "27" picks cells 2 and 7, so the reds are 40 and 140, read at the middle of each 10 wide
    // character.
    EXPECT_TRUE(near(target.at(105, 105), Rgba{40, 0, 255, 255}));
    EXPECT_TRUE(near(target.at(115, 105), Rgba{140, 0, 255, 255}));
    // An atlas whose last cells hold signs: cell n is the n-th character of the order.
    label->setCharacterOrder("0123456789+-");
    // In this order the minus sign has index 11, while the image holds only cells 0 to 9.
    label->setString("-3");
    target.draw(root);
    EXPECT_TRUE(near(target.at(105, 105), kBlack)); // cell 11 is past the ten cells: empty
    // The text stays "-3", but its cells become 0 and 4, so the reds are 0 and 80. The new order
    // takes effect without setting the string again.
    label->setCharacterOrder("-0123456789");
    target.draw(root);
    EXPECT_TRUE(near(target.at(105, 105), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(near(target.at(115, 105), Rgba{80, 0, 255, 255}));
    EXPECT_EQ(LabelAtlas::create("1", "missing-digits.png", 10, 10, '0'), nullptr);
    // A cell width of zero is refused with null, as is the missing image above.
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 10, '0'), nullptr);
}

} // namespace
} // namespace engine::testing
