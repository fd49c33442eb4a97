// Layout files: widgets built and found by name, bad files rejected with one clear line,
// and every layout shipped in content/ loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine::testing {
namespace {

// The names and numbers here are repeated in BuildsWidgetsFoundByName, so change both together.
// The widgets lie two levels below the root and the list rows three. The raw string ends at the
// first closing parenthesis followed by a double quote, so no value may contain that pair.
const char* kDialog = R"({
  "version": 1,
  "root": {
    "type": "Node", "name": "root", "size": [1280, 720],
    "children": [
      { "type": "Panel", "name": "panel_bg", "position": [100, 50], "size": [400, 300],
        "backgroundColor": [20, 30, 40], "backgroundOpacity": 200, "clipping": true,
        "children": [
          { "type": "Text", "name": "Text_Msg", "text": "你好", "font": "雅黑", "fontSize": 28,
            "textColor": [255, 220, 0], "position": [200, 250], "anchor": [0.5, 0.5] },
          { "type": "Button", "name": "Btn_confirm", "size": [120, 50], "position": [100, 40],
            "title": "OK", "titleSize": 22, "zOrder": 3, "tag": 7 },
          { "type": "CheckBox", "name": "ckb_8ju", "size": [40, 40], "selected": true },
          { "type": "Slider", "name": "Slider_Music", "size": [200, 20], "percent": 30 },
          { "type": "TextField", "name": "txt_username", "placeholder": "name", "maxLength": 6 },
          { "type": "LoadingBar", "name": "Loading_bar", "percent": 40, "direction": "right" },
          { "type": "Sprite", "name": "spr_tile", "image": "#mid_in_hand_31.png", "visible": false },
          { "type": "ImageView", "name": "iv_strip", "size": [300, 64], "scale9Enabled": true,
            "capInsets": [72, 16, 32, 30] },
          { "type": "ListView", "name": "lv_list", "size": [300, 100], "itemsMargin": 4,
            "children": [ { "type": "Panel", "name": "row0", "size": [300, 40] },
                          { "type": "Panel", "name": "row1", "size": [300, 40] } ] }
        ] }
    ]
  }
})";

// Lets a test write a layout into the environment's writable directory, load it by bare name and
// look at the error lines that were logged.
class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes files from write() findable by name alone.
        FileUtils::getInstance()->addSearchPath(m_env.writableDir(), true);
        // Only errors are kept, so lines of other levels do not upset the tests that expect
        // exactly one.
        setLogSink([this](LogLevel eLevel, const std::string& line) {
            if (eLevel == LogLevel::Error) m_vecErrors.push_back(line);
        });
    }

    // The sink holds a pointer to this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { setLogSink(nullptr); }

    void write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the reader opens it. An existing file is overwritten. The name is joined on as it
        // is, so the directory path must end with its own separator.
        std::ofstream(m_env.writableDir() + name) << text;
    }

    EngineTestEnv m_env;
    std::vector<std::string> m_vecErrors;
};

TEST_F(LayoutReaderTest, BuildsWidgetsFoundByName)
{
    write("Dialog.csb", kDialog);
    Node* root = LayoutReader::createNodeWithFile("Dialog.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(1280, 720));
    // The panel is a direct child of the root. The widgets inside it are looked up from the root
    // with findChild(), which must search deeper levels too.
    Node* panel = root->getChildByName("panel_bg");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), Vec2(100, 50));

    // The cast checks the type as well as the name: a node of another class gives null.
    auto* text = dynamic_cast<ui::Text*>(panel->getChildByName("Text_Msg"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "你好");
    // The file gives this text no size, so the width has to come from measuring the string.
    EXPECT_GT(text->getContentSize().width, 0);
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto* button = dynamic_cast<ui::Button*>(root->findChild("Btn_confirm"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getContentSize(), Size(120, 50));
    EXPECT_EQ(button->getLocalZOrder(), 3);
    EXPECT_EQ(button->getTag(), 7);
    // The file says nothing about touch; a button must accept it by default.
    EXPECT_TRUE(button->isTouchEnabled());

    auto* box = dynamic_cast<ui::CheckBox*>(root->findChild("ckb_8ju"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    auto* slider = dynamic_cast<ui::Slider*>(root->findChild("Slider_Music"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    auto* field = dynamic_cast<ui::TextField*>(root->findChild("txt_username"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "name");
    EXPECT_EQ(field->getMaxLength(), 6);
    auto* bar = dynamic_cast<ui::LoadingBar*>(root->findChild("Loading_bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    // A frame not loaded leaves an empty sprite, not a failed layout.
    auto* tile = dynamic_cast<Sprite*>(root->findChild("spr_tile"));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->isVisible());
    auto* strip = dynamic_cast<ui::ImageView*>(root->findChild("iv_strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isScale9Enabled());
    // The four numbers are x, y, width and height: [72, 16, 32, 30] becomes origin (72, 16) and
    // size (32, 30).
    EXPECT_EQ(strip->getCapInsets().origin, Vec2(72, 16));
    EXPECT_EQ(strip->getCapInsets().size, Size(32, 30));
    EXPECT_EQ(strip->getContentSize(), Size(300, 64));
    auto* list = dynamic_cast<ui::ListView*>(root->findChild("lv_list"));
    ASSERT_NE(list, nullptr);
    // Children of a list become its items. This must hold before item 1 is read below.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "row1");
    // The rows need 40 + 4 + 40 = 84, less than the list's own height of 100, so the inner
    // container stays at 100.
    EXPECT_EQ(list->getInnerContainerSize().height, 100);
}

TEST_F(LayoutReaderTest, BadFilesGiveOneLineAndNull)
{
    // Pairs a broken layout with a fragment its error line must contain, not the whole message.
    // For a nested node the fragment is the path to it, with children counted from 0. The
    // oversized numbers, 5e46 and -1e39, fit a double but pass the float limit of about 3.4e38, so
    // they must be caught before they are narrowed.
    struct Case {
        const char* pszText;
        const char* pszProblem;
    } cases[] = {
        {"{ \"root\": { \"type\": \"Node\", ", "not valid JSON"},
        {"[1, 2]", "\"root\""},
        {"{ \"root\": { \"name\": \"x\" } }", "\"type\""},
        {"{ \"root\": { \"type\": \"Spaceship\" } }", "unknown node type \"Spaceship\""},
        {"{ \"root\": { \"type\": \"Node\", \"children\": [ { \"type\": \"Wobble\" } ] } }",
         "root/children[0]"},
        {"{ \"root\": { \"type\": \"Node\", \"position\": \"here\" } }",
         "\"position\" must be [x, y]"},
        {"{ \"root\": { \"type\": \"Node\", \"opacity\": 300 } }", "\"opacity\" must be 0-255"},
        {"{ \"root\": { \"type\": \"Node\", \"children\": {} } }", "\"children\" must be an array"},
        {"{ \"root\": { \"type\": \"Text\", \"hAlign\": \"middle\" } }",
         "\"hAlign\" must be one of"},
        {"{ \"root\": { \"type\": \"ListView\", \"children\": [ { \"type\": \"Node\" } ] } }",
         "must be widgets"},
        {"{ \"version\": 2, \"root\": { \"type\": \"Node\" } }", "version"},
        {"{ \"root\": { \"type\": \"ImageView\", \"capInsets\": [1, 2, 3] } }",
         "\"capInsets\" must be [x, y, width, height]"},
        {"{ \"root\": { \"type\": \"ImageView\", \"scale9Enabled\": 1 } }",
         "\"scale9Enabled\" must be true or false"},
        // Finite numbers, but beyond a float.
        {"{ \"root\": { \"type\": \"Text\", \"areaSize\": [5e46, 30] } }",
         "\"areaSize\" must be [width, height]"},
        {"{ \"root\": { \"type\": \"Node\", \"rotation\": -1e39 } }",
         "\"rotation\" must be a number"},
        // Drawing a text this large would take gigabytes.
        {"{ \"root\": { \"type\": \"Text\", \"text\": \"A\", \"fontSize\": 16000 } }",
         "\"fontSize\" must be a font size of 1-720"},
        {"{ \"root\": { \"type\": \"TextField\", \"fontSize\": 0 } }", "\"fontSize\""},
        {"{ \"root\": { \"type\": \"Button\", \"title\": \"OK\", \"titleSize\": 3300 } }",
         "\"titleSize\" must be a font size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        // Emptied for each case so that the count below belongs to this file alone.
        m_vecErrors.clear();
        write("Bad.csb", c.pszText);
        EXPECT_EQ(LayoutReader::createNodeWithFile("Bad.csb"), nullptr);
        // An ASSERT because the first line is read next; a failure here ends the test and skips
        // the remaining cases.
        ASSERT_EQ(m_vecErrors.size(), 1u);
        // The line must name the file as well as the problem, so that it is useful on its own in a
        // log.
        EXPECT_NE(m_vecErrors[0].find("Bad.csb"), std::string::npos) << m_vecErrors[0];
        EXPECT_NE(m_vecErrors[0].find(c.pszProblem), std::string::npos) << m_vecErrors[0];
    }
    m_vecErrors.clear();
    // A file that cannot be found keeps to the same contract: null and one error line with its
    // name.
    EXPECT_EQ(LayoutReader::createNodeWithFile("Missing.csb"), nullptr);
    ASSERT_EQ(m_vecErrors.size(), 1u);
    EXPECT_NE(m_vecErrors[0].find("Missing.csb"), std::string::npos);
}

TEST_F(LayoutReaderTest, DeepNestingIsRefused)
{
    std::string text = "{ \"root\": ";
    // Opens 200 nodes, each inside the children array of the one before, then puts in a leaf and
    // closes them all. The result is well-formed JSON with known types, so the depth is the only
    // ground for refusing it.
    for (int i = 0; i < 200; ++i) text += "{ \"type\": \"Node\", \"children\": [";
    text += "{ \"type\": \"Node\" }";
    for (int i = 0; i < 200; ++i) text += "] }";
    text += " }";
    // Parses text directly, with no file written; the name passed is only a label here.
    EXPECT_EQ(LayoutReader::createNodeWithText(text, "Deep.csb"), nullptr);
    EXPECT_NE(LayoutReader::getLastError().find("deeper"), std::string::npos);
}

TEST_F(LayoutReaderTest, EveryShippedLayoutLoads)
{
    namespace fs = std::filesystem;
    // This test takes its messages from getLastError(), so no log lines need collecting.
    setLogSink(nullptr);
    int nFiles = 0;
    // The iterator throws if the directory does not exist, which gtest reports as a failure.
    for (const auto& entry : fs::recursive_directory_iterator(TESSALY_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".csb") continue;
        ++nFiles;
        // The reader is given a path relative to the content directory, so that directory must be
        // on the search path.
        std::string relative = fs::relative(entry.path(), TESSALY_CONTENT_DIR).string();
        // An EXPECT, so one run lists each layout that fails and not just the first.
        EXPECT_NE(LayoutReader::createNodeWithFile(relative), nullptr)
            << relative << ": " << LayoutReader::getLastError();
    }
    // Puts the number of layouts tried into the test report.
    RecordProperty("layouts", nFiles);
}

} // namespace
} // namespace engine::testing
