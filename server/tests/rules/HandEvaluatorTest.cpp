/*
 * Feeds finished hands to evaluateWin and checks which hand types it finds and what multiplier
 * they give together. discardWin builds a plain win on a discard, with() changes single facts of
 * it, such as the kind of win or a last tile, and each table row pairs the result with the
 * expected keys and rate. Two further tests pin the order of the type keys and the answer for a
 * hand that does not win.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>

#include "TableSetup.h"
#include "rules/HandEvaluator.h"

namespace rules {
namespace {

using test::tiles;

// Each tile named in the string stands for a whole meld, so "31 52 57 81" gives four pengs.
std::vector<Meld> pengs(const char* pTiles)
{
    std::vector<Meld> vec;
    for (Tile tile : tiles(pTiles)) vec.push_back({tile, MeldKind::Peng, 1});
    return vec;
}

struct TypeCase {
    const char* pName;
    WinSituation situation;
    // A set, so the order in which types are found does not matter.
    std::set<std::string> setTypes;
    // The whole multiplier, including the doubling for Liang Dao, which has no key of its own in
    // setTypes.
    int nRate;

    friend void PrintTo(const TypeCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

// The hand must already contain the winning tile; nWin just tells which one it was. Concealed
// tiles, three for each peng and three for each covered triplet add up to 14.
WinSituation discardWin(const char* pHand, Tile nWin, std::vector<Meld> vecMelds = {})
{
    WinSituation s;
    s.vecConcealed = tiles(pHand);
    s.vecMelds = std::move(vecMelds);
    s.nWinTile = nWin;
    s.eKind = WinKind::Discard;
    return s;
}

// Takes the situation by value, so each row changes its own copy and a row can be read without the
// others.
template <typename F>
WinSituation with(WinSituation s, F&& change)
{
    change(s);
    return s;
}

// Four runs in two suits and a pair of 71, worth 1 with no hand type. A type found in a row built
// on it therefore comes from the changed facts.
const char* const kPlain = "31 32 33 34 35 36 52 53 54 57 58 59 71 71";

class HandTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(HandTypes, AreFoundWithTheirMultiplier)
{
    const TypeCase& c = GetParam();
    HandValue value = evaluateWin(c.situation);
    ASSERT_TRUE(value.bWin);
    std::set<std::string> setFound;
    // Goes through every type, so a type found but not expected fails the test just like a missing
    // one.
    for (int i = 0; i < kHandTypeCount; ++i)
        if (value.types.test(i)) setFound.insert(handTypeKey(handTypeAt(i)));
    EXPECT_EQ(setFound, c.setTypes);
    EXPECT_EQ(value.nRate, c.nRate);
}

// Rates multiply: qing_yi_se at 4 and peng_peng_hu at 2 make 8. The winning tile matters too: the
// same hand is tessaly when 35 fills the gap between 34 and 36, but worth 1 when 34 completes it.
// Where a hand reads in two ways the dearer reading counts, so two times 31 32 33, two times 51 52
// 53 and a pair score 4 as seven pairs, not 1 as runs.
INSTANTIATE_TEST_SUITE_P(
    Wins, HandTypes,
    ::testing::Values(
        TypeCase{"plain", discardWin(kPlain, 71), {}, 1},
        TypeCase{"liang_dao_doubles",
                 with(discardWin(kPlain, 71), [](auto& s) { s.bLiangDao = true; }),
                 {},
                 2},
        TypeCase{"peng_peng_hu",
                 discardWin("31 31 31 52 52 52 57 57 57 71 71 71 81 81", 81),
                 {"peng_peng_hu"},
                 2},
        TypeCase{
            "tessaly", discardWin("34 35 36 51 52 53 55 56 57 58 58 58 71 71", 35), {"tessaly"}, 2},
        TypeCase{"a_4_is_no_tessaly",
                 discardWin("34 35 36 51 52 53 55 56 57 58 58 58 71 71", 34),
                 {},
                 1},
        TypeCase{"gang_shang_pao",
                 with(discardWin(kPlain, 71), [](auto& s) { s.bDiscardAfterGang = true; }),
                 {"gang_shang_pao"},
                 2},
        TypeCase{"qiang_gang_hu",
                 with(discardWin(kPlain, 71), [](auto& s) { s.eKind = WinKind::RobbedGang; }),
                 {"qiang_gang_hu"},
                 2},
        TypeCase{"gang_kai",
                 with(discardWin(kPlain, 71),
                      [](auto& s) {
                          // Both facts are needed: with bReplacementDraw alone the win is still on
                          // a discard, and the next row expects a rate of 1.
                          s.eKind = WinKind::SelfDrawn;
                          s.bReplacementDraw = true;
                      }),
                 {"gang_kai"},
                 2},
        TypeCase{"replacement_tile_is_no_gang_kai_on_a_discard",
                 with(discardWin(kPlain, 71), [](auto& s) { s.bReplacementDraw = true; }),
                 {},
                 1},
        TypeCase{"ming_si_gui",
                 discardWin("51 52 53 31 32 33 35 36 37 71 71", 53, pengs("52")),
                 {"ming_si_gui"},
                 2},
        TypeCase{"hai_di_lao_yue",
                 with(discardWin(kPlain, 71),
                      [](auto& s) {
                          // The same last tile gives hai_di_lao_yue when drawn and hai_di_pao when
                          // won on a discard.
                          s.eKind = WinKind::SelfDrawn;
                          s.bLastTile = true;
                      }),
                 {"hai_di_lao_yue"},
                 2},
        TypeCase{"hai_di_pao",
                 with(discardWin(kPlain, 71), [](auto& s) { s.bLastTile = true; }),
                 {"hai_di_pao"},
                 2},
        TypeCase{"qing_yi_se",
                 discardWin("31 31 32 32 33 33 34 35 36 37 38 39 39 39", 38),
                 {"qing_yi_se"},
                 4},
        TypeCase{
            "qi_dui", discardWin("31 31 33 33 35 35 52 52 54 54 71 71 81 81", 81), {"qi_dui"}, 4},
        TypeCase{"xiao_san_yuan",
                 discardWin("71 71 71 81 81 81 91 91 31 32 33 52 53 54", 54),
                 {"xiao_san_yuan"},
                 4},
        TypeCase{"ang_si_gui",
                 discardWin("31 31 31 31 32 33 52 53 54 57 58 59 71 71", 71),
                 {"ang_si_gui"},
                 4},
        TypeCase{"ang_si_gui_with_a_covered_triplet",
                 with(discardWin("31 32 33 52 53 54 57 58 59 71 71", 71),
                      [](auto& s) { s.vecCovered = {31}; }),
                 {"ang_si_gui"},
                 4},
        TypeCase{"shou_zhua_yi",
                 discardWin("71 71", 71, pengs("31 52 57 81")),
                 {"shou_zhua_yi", "peng_peng_hu"},
                 8},
        TypeCase{"hao_hua_qi_dui",
                 discardWin("31 31 31 31 35 35 52 52 54 54 71 71 81 81", 81),
                 {"hao_hua_qi_dui"},
                 8},
        TypeCase{"da_san_yuan",
                 discardWin("71 71 71 81 81 81 91 91 91 31 32 33 52 52", 52),
                 {"da_san_yuan"},
                 8},
        TypeCase{"seven_pairs_beats_the_run_reading",
                 discardWin("31 31 32 32 33 33 51 51 52 52 53 53 71 71", 71),
                 {"qi_dui"},
                 4},
        TypeCase{"types_multiply",
                 discardWin("51 51 51 52 52 52 53 53 53 55 55 55 59 59", 59, {}),
                 {"qing_yi_se", "peng_peng_hu"},
                 8}),
    test::CaseName());

// The position of a key is also its bit in value.types, so moving or renaming a type fails here.
// The loop runs to kHandTypeCount, so a new type needs its key added to this array at the same
// place.
TEST(HandTypesKeys, AreTheWireNames)
{
    const char* const kKeys[] = {
        "peng_peng_hu",  "tessaly",        "gang_shang_pao", "qiang_gang_hu",  "gang_kai",
        "ming_si_gui",   "hai_di_lao_yue", "hai_di_pao",     "qing_yi_se",     "qi_dui",
        "xiao_san_yuan", "ang_si_gui",     "shou_zhua_yi",   "hao_hua_qi_dui", "da_san_yuan"};
    for (int i = 0; i < kHandTypeCount; ++i) EXPECT_STREQ(handTypeKey(handTypeAt(i)), kKeys[i]);
}

TEST(HandValue, NoWinForAnIncompleteHand)
{
    // Four runs are there, but 71 and 81 do not make a pair.
    EXPECT_FALSE(evaluateWin(discardWin("31 32 33 34 35 36 52 53 54 57 58 59 71 81", 81)).bWin);
}

} // namespace
} // namespace rules
