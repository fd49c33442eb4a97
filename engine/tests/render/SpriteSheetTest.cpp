// Sprite sheets in the XML property-list format: parsing, frame geometry (rotation, trim
// offsets, source sizes) and how frames draw.
#include <gtest/gtest.h>

#include <fstream>

#include "PixelTestSupport.h"
#include "engine/render/PropertyList.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

namespace engine::testing {
namespace {

// Checks sprite sheets from the text up: property lists parsed into a PlistValue tree, frames
// built from such lists, and finally the pixels those frames draw. The fixture paints a small
// sheet image into the test environment's writable directory, makes that directory a search path
// and generates matching lists as text. A test writes such a list to disk, loads it by file name
// through SpriteFrameCache and then looks at frames or sprites. The cache is a shared singleton,
// so it is emptied after each fixture test.
TEST(PropertyListTest, ReadsTheValueKinds)
{
    // The raw string opens directly before the XML declaration, because XML allows the declaration
    // only at the very start of a document.
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <!-- a comment -->
    <key>name</key><string>a &amp; b &lt;c&gt;</string>
    <key>count</key><integer>42</integer>
    <key>ratio</key><real>0.5</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>list</key><array><string>x</string><integer>1</integer></array>
    <key>empty</key><dict/>
</dict>
</plist>)";
    PlistValue root;
    std::string error;
    ASSERT_TRUE(PropertyList::parse(text, root, &error)) << error;
    EXPECT_EQ(root["name"].asString(), "a & b <c>");
    EXPECT_EQ(root["count"].asInt(), 42);
    EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 0.5);
    EXPECT_TRUE(root["on"].asBool());
    EXPECT_FALSE(root["off"].asBool());
    // Asserted, not just expected, because the next line indexes the second item.
    ASSERT_EQ(root["list"].items().size(), 2u);
    EXPECT_EQ(root["list"].items()[1].asInt(), 1);
    EXPECT_TRUE(root["empty"].isDict());
    // Looking up an absent key yields a null value instead of an error, so callers can test for
    // optional entries.
    EXPECT_TRUE(root["missing"].isNull());
    // Keys keep the order of the document: "name" comes first although "count" sorts before it.
    EXPECT_EQ(root.keys().front(), "name");
}

TEST(PropertyListTest, RejectsBrokenDocuments)
{
    // Covers empty input, plain text, a key without a value, a value without a key, unclosed
    // elements and an unknown element.
    const char* broken[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>a</key><string>unterminated</dict></plist>",
        "<plist><dict><key>a</key><mystery/></dict></plist>",
        "<plist><array><string>x</string></plist>",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        PlistValue root;
        std::string error;
        EXPECT_FALSE(PropertyList::parse(text, root, &error));
        // A refusal must also explain itself, so the message may not stay empty.
        EXPECT_FALSE(error.empty());
    }
}

TEST(PropertyListTest, DeepNestingIsRefusedNotOverflowed)
{
    std::string text = "<plist>";
    // The arrays are never closed, so the text is invalid in any case. What matters is that the
    // parser returns false at this depth instead of exhausting the stack.
    for (int i = 0; i < 10000; ++i) text += "<array>";
    PlistValue root;
    // Passing null for the error shows that the message is optional.
    EXPECT_FALSE(PropertyList::parse(text, root, nullptr));
}

// The sheet: 30x20 pixels. "plain" is red at (0,0) 10x10. "turned" is a 20x10 picture
// (red left half, blue right half) stored turned clockwise at (10,0) as 10x20. "trimmed" is
// green at (20,0) 10x10, offset (5,0) inside a 30x10 original.
class SpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lets the tests, and the texture name inside the list, use bare file names such as
        // "sheet.png".
        FileUtils::getInstance()->addSearchPath(m_env.writableDir(), true);
        // Image rows count downwards from the top. Turning a picture clockwise moves its left half
        // to the top, so the "turned" cell has red in rows 0 to 9 and blue in rows 10 to 19.
        Image* sheet = makeImage(30, 20, [](int x, int y) {
            if (x < 10) return y < 10 ? kRed : Rgba{0, 0, 0, 0};
            if (x < 20) return y < 10 ? kRed : kBlue;
            return y < 10 ? kGreen : Rgba{0, 0, 0, 0};
        });
        ASSERT_TRUE(sheet->saveToFile(m_env.writableDir() + "sheet.png"));
    }

    // Without this, frames loaded by one test would still be found by name in the next.
    void TearDown() override { SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    void writeFile(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader opens it.
        std::ofstream(m_env.writableDir() + name) << text;
    }

    // Builds one frame entry in the key names of the given format: format 3 uses textureRect,
    // spriteOffset and spriteSourceSize where the other branch uses frame, offset and sourceSize.
    // The same arguments therefore describe the same frame in both, and one set of expectations
    // serves both.
    static std::string frameEntry(int nFormat, const char* name, const char* rect, bool bRotated,
                                  const char* offset, const char* source)
    {
        std::string rotated = bRotated ? "<true/>" : "<false/>";
        if (nFormat == 3)
            return std::string("<key>") + name + "</key><dict><key>aliases</key><array/>" +
                "<key>spriteOffset</key><string>" + offset +
                "</string><key>spriteSize</key><string>{10,10}</string>" +
                "<key>spriteSourceSize</key><string>" + source +
                "</string><key>textureRect</key><string>" + rect +
                "</string><key>textureRotated</key>" + rotated + "</dict>";
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
            "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
            rotated +
            "<key>sourceColorRect</key><string>{{0,0},{10,10}}</string><key>sourceSize</"
            "key><string>" +
            source + "</string></dict>";
    }

    // The rectangle of "turned" gives its upright size, 20x10, although it fills 10x20 pixels of
    // the sheet. The order of the entries matters too, since a test compares the list of frame
    // names.
    static std::string sheetText(int nFormat)
    {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
            frameEntry(nFormat, "plain.png", "{{0,0},{10,10}}", false, "{0,0}", "{10,10}") +
            frameEntry(nFormat, "turned.png", "{{10,0},{20,10}}", true, "{0,0}", "{20,10}") +
            frameEntry(nFormat, "trimmed.png", "{{20,0},{10,10}}", false, "{5,0}", "{30,10}") +
            "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(nFormat) +
            "</integer><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    }

    EngineTestEnv m_env;
};

TEST_F(SpriteSheetTest, FramesOfFormatsTwoAndThree)
{
    for (int nFormat : {2, 3}) {
        SCOPED_TRACE(nFormat);
        auto* cache = SpriteFrameCache::getInstance();
        // Both rounds load the same file name, so the frames of the first must go before the
        // second format can be tested on its own.
        cache->removeSpriteFrames();
        writeFile("sheet.plist", sheetText(nFormat));
        ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
        EXPECT_EQ(cache->getSpriteFrameNamesOfFile("sheet.plist"),
                  (std::vector<std::string>{"plain.png", "turned.png", "trimmed.png"}));
        SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
        ASSERT_NE(turned, nullptr);
        EXPECT_TRUE(turned->isRotated());
        EXPECT_EQ(turned->getRect(), Rect(10, 0, 20, 10));
        // For a rotated frame the texture region swaps width and height: 20x10 upright is 10x20 in
        // the sheet, at the same corner (10,0).
        EXPECT_EQ(turned->getTextureRegion(), Rect(10, 0, 10, 20));
        SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
        ASSERT_NE(trimmed, nullptr);
        EXPECT_EQ(trimmed->getOffset(), Vec2(5, 0));
        EXPECT_EQ(trimmed->getOriginalSize(), Size(30, 10));
        // The offset is measured from the centre. A 10 wide picture centred in a 30 wide original
        // starts at (30 - 10) / 2 = 10, and the offset of 5 moves it to 15.
        EXPECT_EQ(trimmed->getTrimmedQuad(), Rect(15, 0, 10, 10));
    }
}

TEST_F(SpriteSheetTest, TurnedAndTrimmedFramesDrawUpright)
{
    writeFile("sheet.plist", sheetText(2));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Scene* root = Scene::create();
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    // With the anchor in the lower left corner the position is where the frame starts, which keeps
    // the pixel sums below simple.
    turned->setAnchorPoint(Vec2(0, 0));
    turned->setPosition(50, 50);
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    trimmed->setAnchorPoint(Vec2(0, 0));
    trimmed->setPosition(100, 100);
    root->addChild(turned);
    root->addChild(trimmed);
    // The content size is that of the upright, untrimmed original, so rotation and trimming in the
    // sheet do not affect layout.
    EXPECT_EQ(turned->getContentSize(), Size(20, 10));
    EXPECT_EQ(trimmed->getContentSize(), Size(30, 10));
    PixelTarget target;
    target.draw(root);
    // The sprite covers x 50 to 70, so 54 lies in the left, red half and 66 in the right, blue
    // half. A frame drawn without turning it back would fail here.
    EXPECT_TRUE(near(target.at(54, 55), kRed, 40));
    EXPECT_TRUE(near(target.at(66, 55), kBlue, 40));
    // The visible part starts at 100 + 15 = 115 and is 10 wide, so x 120 is green, while 105 falls
    // in the trimmed margin and shows the background.
    EXPECT_TRUE(near(target.at(120, 105), kGreen));
    EXPECT_TRUE(near(target.at(105, 105), kBlack));
}

TEST_F(SpriteSheetTest, SwitchingFramesChangesThePicture)
{
    writeFile("sheet.plist", sheetText(2));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    sprite->setSpriteFrame("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    // An unknown frame name empties the sprite; the previous picture does not stay.
    sprite->setSpriteFrame("gone.png");
    EXPECT_TRUE(sprite->isEmpty());
}

TEST_F(SpriteSheetTest, BadSheetsAreRefused)
{
    // The unknown-format case names the sheet.png that SetUp wrote, so a missing texture cannot be
    // the reason for its refusal.
    struct Case {
        const char* pszName;
        const char* pszText;
    } cases[] = {
        {"not a plist", "{\"json\": true}"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"missing texture",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
         "<string>nowhere.png</string></dict></dict></plist>"},
        {"unknown format",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</"
         "key><integer>9</integer>"
         "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each round overwrites the same file, so a case sees only its own text.
        writeFile("bad.plist", c.pszText);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist"));
    }
    // A list file that does not exist is refused in the same way, by returning false.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
}

} // namespace
} // namespace engine::testing
