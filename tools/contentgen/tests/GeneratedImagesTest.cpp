// Checks the images the content target generated: every file the game names exists and
// decodes, the sprite sheets list every frame inside their atlas, and the tile frames fit the
// table's layout steps.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PlistReader.h"

namespace {

// The build supplies this macro as a string literal. Paths are joined to it with a "/" in load and
// readSheet, so the names in the lists below stay relative to the content root.
const std::string kContent = TESSALY_GENERATED_CONTENT_DIR;

// Yields 31-39 and 51-59 from the two bases, then 71, 81 and 91: 21 codes. The list is written out
// separately from tileCodes() in TileArt, so a code added to the generator has to be added here
// too.
std::vector<int> tileCodes()
{
    std::vector<int> codes;
    for (int base : {30, 50}) {
        for (int rank = 1; rank <= 9; ++rank) {
            codes.push_back(base + rank);
        }
    }
    codes.insert(codes.end(), {71, 81, 91});
    return codes;
}

// Four frames that carry no code plus five views of 21 codes give 109 names. The list has to be
// complete, because the sheet test also compares the number of frames.
std::vector<std::string> tileFrameNames()
{
    std::vector<std::string> names = {"mid_covered.png", "left_in_hand.png", "right_in_hand.png",
                                      "left_right_covered.png"};
    for (int code : tileCodes()) {
        for (const char* kind :
             {"mid_in_hand_", "mid_show_out_", "mid_playout_", "left_playout_", "right_playout_"}) {
            names.push_back(kind + std::to_string(code) + ".png");
        }
    }
    return names;
}

// Both ends are included and numbers are not padded: ("signal", 0, 5, ".png") gives six names,
// signal0.png to signal5.png. With nFrom above nTo the result is empty.
std::vector<std::string> numbered(const std::string& strPrefix, int nFrom, int nTo,
                                  const std::string& strSuffix)
{
    std::vector<std::string> names;
    for (int i = nFrom; i <= nTo; ++i) {
        names.push_back(strPrefix + std::to_string(i) + strSuffix);
    }
    return names;
}

// The spellings are the paths looked up on disk, so changing one here alone makes the test ask for
// a different file.
std::vector<std::string> namedImages()
{
    std::vector<std::string> files = {"loading/img_loading.png",
                                      "hall/male_head.png",
                                      "room/coordinate.png",
                                      "room/xian.png",
                                      "room/changeCardBg.png",
                                      "room/roomAnim/peng.png",
                                      "room/roomAnim/gang.png",
                                      "room/roomAnim/ming.png",
                                      "room/roomAnim/hu.png",
                                      "room/roomAnim/commonMojiBg.png",
                                      "room/table_bg.png",
                                      "hall/bg.png",
                                      "login/bg.png",
                                      "common/btn_green.png",
                                      "common/btn_yellow.png",
                                      "common/dialog_bg.png",
                                      "common/panel.png"};
    for (const std::string& digit : numbered("hall/number/", 0, 9, ".png")) {
        files.push_back(digit);
    }
    // No separator is added before the state, so "peng_btn" becomes peng_btnnormal.png and
    // peng_btnpress.png.
    for (const char* op : {"peng_btn", "gang_btn", "hu_btn", "ming-btn", "pass_btn"}) {
        files.push_back(std::string("room/gameOpeation/") + op + "normal.png");
        files.push_back(std::string("room/gameOpeation/") + op + "press.png");
    }
    return files;
}

// IMG_Load returns null for a file that is missing or does not decode and leaves the reason in
// IMG_GetError(). Nothing is asserted here; the tests check the image's size or empty()
// themselves. The canvas holds its own copy of the pixels, so the surface can be freed at once.
contentgen::Canvas load(const std::string& strRelative)
{
    SDL_Surface* pSurface = IMG_Load((kContent + "/" + strRelative).c_str());
    contentgen::Canvas image = contentgen::Canvas::fromSurface(pSurface);
    SDL_FreeSurface(pSurface);
    return image;
}

struct SheetCase {
    std::string strPlist;
    std::string strPng;
    std::vector<std::string> vecFrames;
};

std::vector<SheetCase> sheets()
{
    return {{"room/mahjong.plist", "room/mahjong.png", tileFrameNames()},
            {"room/singal.plist", "room/singal.png", numbered("signal", 0, 5, ".png")},
            {"chat/emoji.plist", "chat/emoji.png", numbered("expression_button", 1, 15, ".png")}};
}

// Uses EXPECT because gtest's ASSERT macros only work in functions returning void. After a failed
// read the calling test therefore carries on with whatever the sheet holds.
PlistSheet readSheet(const std::string& strPlist)
{
    PlistSheet sheet;
    EXPECT_TRUE(readPlist(kContent + "/" + strPlist, sheet)) << strPlist;
    return sheet;
}

// The strict comparisons let frames touch: one at x 0 with width 80 and one at x 80 do not
// overlap, since 80 < 80 is false.
bool overlaps(const PlistFrame& a, const PlistFrame& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

TEST(GeneratedImages, EveryNamedImageExistsAndDecodes)
{
    for (const std::string& file : namedImages()) {
        const contentgen::Canvas image = load(file);
        EXPECT_FALSE(image.empty()) << file << ": " << IMG_GetError();
    }
    // These literals repeat kDesignWidth and kDesignHeight from Backgrounds.h, so a new design
    // size has to be changed in both places.
    for (const char* file : {"room/table_bg.png", "hall/bg.png", "login/bg.png"}) {
        const contentgen::Canvas image = load(file);
        EXPECT_EQ(image.width(), 1280) << file;
        EXPECT_EQ(image.height(), 720) << file;
    }
}

TEST(GeneratedImages, TheDesktopIconFitsItsIconFolder)
{
    // Installed to share/icons/hicolor/256x256/apps: the folder names its exact size.
    const contentgen::Canvas icon = load("icon/tessaly.png");
    // Canvas::at() indexes the pixels without a bounds check, so this assertion has to end the
    // test before the reads below when the icon did not load.
    ASSERT_EQ(icon.width(), 256) << IMG_GetError();
    EXPECT_EQ(icon.height(), 256);
    EXPECT_EQ(icon.at(0, 0).a, 0) << "rounded corners stay transparent on any panel";
    EXPECT_EQ(icon.at(128, 128).a, 255);
}

TEST(GeneratedImages, SheetsListEveryFrameInsideTheirAtlas)
{
    for (const SheetCase& sheetCase : sheets()) {
        SCOPED_TRACE(sheetCase.strPlist);
        const PlistSheet sheet = readSheet(sheetCase.strPlist);
        const contentgen::Canvas atlas = load(sheetCase.strPng);
        EXPECT_EQ(sheet.nFormat, 2);
        // The plist names its texture by bare file name, so "room/mahjong.png" is expected as
        // "mahjong.png".
        EXPECT_EQ(sheet.strTexture, std::filesystem::path(sheetCase.strPng).filename().string());
        EXPECT_EQ(sheet.nWidth, atlas.width());
        EXPECT_EQ(sheet.nHeight, atlas.height());
        // Equal counts, together with finding each expected name below, also rule out extra frames
        // in the sheet.
        EXPECT_EQ(sheet.mapFrames.size(), sheetCase.vecFrames.size());
        for (const std::string& name : sheetCase.vecFrames) {
            const auto it = sheet.mapFrames.find(name);
            // The iterator is dereferenced next, so a missing frame has to end the test here; the
            // sheets after it are then not checked.
            ASSERT_NE(it, sheet.mapFrames.end()) << name;
            const PlistFrame& f = it->second;
            EXPECT_FALSE(f.bRotated) << name;
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.w > 0 && f.h > 0 && f.x + f.w <= atlas.width() &&
                        f.y + f.h <= atlas.height())
                << name;
            // A zero offset and a source size equal to the frame size mean the frame was not
            // trimmed. An 80 x 118 frame must read exactly "{80,118}", without a space.
            EXPECT_EQ(f.strOffset, "{0,0}") << name;
            EXPECT_EQ(f.strSourceSize, "{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}")
                << name;
        }
        // Starting b just after a visits each pair once and never compares a frame with itself.
        for (auto a = sheet.mapFrames.begin(); a != sheet.mapFrames.end(); ++a) {
            for (auto b = std::next(a); b != sheet.mapFrames.end(); ++b) {
                EXPECT_FALSE(overlaps(a->second, b->second)) << a->first << " and " << b->first;
            }
        }
    }
}

TEST(GeneratedImages, TileFramesFitTheTableLayout)
{
    const PlistSheet sheet = readSheet("room/mahjong.plist");
    // A missing name gives a default PlistFrame instead of dereferencing end().
    auto frame = [&](const std::string& name) {
        const auto it = sheet.mapFrames.find(name);
        return it != sheet.mapFrames.end() ? it->second : PlistFrame{};
    };
    struct Rule {
        const char* szKind;
        std::function<bool(int w, int h)> fits;
        const char* szWhy;
    };
    // With the sizes in TileArt.h, a hand tile of 80 x 118 ends at 1160 + 80 = 1240, within 1280.
    // A discard of 38 x 54 covers its 42 step yet stays under two steps (84), and a side discard
    // of 44 x 34 likewise lies between 25 and 50.
    const Rule rules[] = {
        {"mid_in_hand_",
         [](int w, int h) { return w <= 82 && w >= 74 && h > 60 && 1160 + w <= 1280; },
         "hand step 82, raised by 60, drawn tile at x 1160"},
        {"mid_show_out_", [](int w, int h) { return w <= 82 && h > 28; },
         "meld step 82, gang tile 28 higher"},
        {"mid_playout_", [](int w, int h) { return w <= 38 && w >= 34 && h >= 42 && h < 84; },
         "discard grid 38 x 42, result rows step 38"},
        {"left_playout_", [](int w, int h) { return w <= 44 && h >= 25 && h < 50; },
         "columns step 25, lines 44"},
        {"right_playout_", [](int w, int h) { return w <= 44 && h >= 25 && h < 50; },
         "columns step 25, lines 44"},
    };
    for (const Rule& rule : rules) {
        // Code 31 stands for its view: only its size is tested against the rule, and the loop
        // below holds the other codes to that same size.
        const PlistFrame first = frame(rule.szKind + std::to_string(31) + ".png");
        EXPECT_TRUE(rule.fits(first.w, first.h))
            << rule.szKind << " " << first.w << "x" << first.h << ": " << rule.szWhy;
        for (int code : tileCodes()) {
            const PlistFrame f = frame(rule.szKind + std::to_string(code) + ".png");
            EXPECT_TRUE(f.w == first.w && f.h == first.h)
                << rule.szKind << code << " differs in size";
        }
    }
    // Face-down tiles stand in for face-up ones of the same view.
    const PlistFrame covered = frame("mid_covered.png"), shown = frame("mid_show_out_31.png");
    EXPECT_TRUE(covered.w == shown.w && covered.h == shown.h);
    const PlistFrame sideCovered = frame("left_right_covered.png"),
                     sideShown = frame("left_playout_31.png");
    EXPECT_TRUE(sideCovered.w == sideShown.w && sideCovered.h == sideShown.h);
    // Standing opponent tiles step 17 down the column at x 200, clear of the discards from x 250.
    for (const char* name : {"left_in_hand.png", "right_in_hand.png"}) {
        const PlistFrame f = frame(name);
        // Both tiles are taken as centred on their column. With widths 26 and 44 this is 200 + 13
        // = 213 against 250 - 22 = 228. A height of at least 17 leaves no gap between standing
        // tiles.
        EXPECT_TRUE(f.h >= 17 && 200 + f.w / 2 <= 250 - sideShown.w / 2)
            << name << " " << f.w << "x" << f.h;
    }
}

TEST(GeneratedImages, EveryTileFaceLooksDifferent)
{
    const PlistSheet sheet = readSheet("room/mahjong.plist");
    const contentgen::Canvas atlas = load("room/mahjong.png");
    ASSERT_FALSE(atlas.empty());
    for (const char* kind :
         {"mid_in_hand_", "mid_show_out_", "mid_playout_", "left_playout_", "right_playout_"}) {
        std::set<std::string> faces;
        for (int code : tileCodes()) {
            const PlistFrame& f = sheet.mapFrames.at(kind + std::to_string(code) + ".png");
            // The raw RGBA bytes of the frame serve as the set key. Zero bytes are kept because
            // std::string stores its length.
            std::string pixels;
            for (int y = f.y; y < f.y + f.h; ++y) {
                for (int x = f.x; x < f.x + f.w; ++x) {
                    const contentgen::Rgba c = atlas.at(x, y);
                    pixels += {static_cast<char>(c.r), static_cast<char>(c.g),
                               static_cast<char>(c.b), static_cast<char>(c.a)};
                }
            }
            faces.insert(pixels);
        }
        // The set drops identical pictures, so two codes sharing one would leave 20 entries
        // instead of 21. Only exact matches count; a single differing byte makes two faces
        // distinct.
        EXPECT_EQ(faces.size(), tileCodes().size()) << kind << ": two codes share a picture";
    }
}

TEST(GeneratedImages, DigitAtlasesHoldTheirCharactersInEqualCells)
{
    struct Atlas {
        const char* szFile;
        int nChars, nCharW, nCharH;
    };
    // The cell sizes the layouts' digit-atlas labels are written against.
    const Atlas atlases[] = {{"common/num_clock.png", 10, 26, 36},
                             {"common/num_gold.png", 10, 22, 30},
                             {"common/num_white.png", 10, 18, 26},
                             {"common/num_score.png", 12, 22, 30}};
    for (const Atlas& a : atlases) {
        const contentgen::Canvas image = load(a.szFile);
        EXPECT_EQ(image.width(), a.nChars * a.nCharW) << a.szFile;
        EXPECT_EQ(image.height(), a.nCharH) << a.szFile;
        // The empty() test skips the pixel reads when the atlas did not load, as at() would index
        // an empty vector.
        for (int i = 0; i < a.nChars && !image.empty(); ++i) {
            int nInk = 0;
            for (int y = 0; y < a.nCharH; ++y) {
                for (int x = i * a.nCharW; x < (i + 1) * a.nCharW; ++x) {
                    // Only pixels more than half opaque count, so faint edge pixels alone cannot
                    // make a cell pass. For num_clock, cell 3 spans columns 78 to 103.
                    nInk += image.at(x, y).a > 128 ? 1 : 0;
                }
            }
            EXPECT_GT(nInk, 10) << a.szFile << " cell " << i << " is empty";
        }
    }
}

TEST(GeneratedImages, TheLoginNoticeLineCrossesNoBackgroundOutline)
{
    // Where the login screen's notice line is drawn (its layout's text box, top-down rows):
    // the background there is the plain gradient, which never steps between neighbours.
    const contentgen::Canvas bg = load("login/bg.png");
    ASSERT_FALSE(bg.empty());
    int nWorst = 0, nAtX = 0, nAtY = 0;
    for (int y = 664; y < 708; ++y) {
        for (int x = 240; x < 1040; ++x) {
            // The last x is 1039, so the right-hand neighbour reaches column 1040, still inside
            // the 1280-wide image. Comparing along the row only keeps the gradient's change from
            // row to row out of the measure.
            const contentgen::Rgba a = bg.at(x, y), b = bg.at(x + 1, y);
            // The step is the largest change in any one channel: (10, 50, 60) beside (11, 50, 58)
            // gives 2. The uint8_t values are promoted to int, so the differences can go negative
            // before abs.
            const int nStep =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            // The strict comparison keeps the first position of the largest step, which the
            // failure message reports.
            if (nStep > nWorst) {
                nWorst = nStep;
                nAtX = x;
                nAtY = y;
            }
        }
    }
    EXPECT_LE(nWorst, 2) << "an outline at " << nAtX << "," << nAtY;
}
