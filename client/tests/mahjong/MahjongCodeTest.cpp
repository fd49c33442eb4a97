/*
 * Checks which tile codes count as valid and how tiles are ordered by code. Validity is tested
 * twice: at chosen points on and just outside the ends of the ranges, then by counting over a wide
 * span, so that a stray extra code between the points also shows. The ordering part builds real
 * tile nodes under a scene and sorts them with the game's own comparison.
 */
#include "Mahjong/Mahjong.h"
#include "Mahjong/MidDirMahjong.h"

#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

struct CodeCase {
    int nMjValue;
    bool bValid;
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// CodeCase.
void PrintTo(const CodeCase& c, std::ostream* pOut)
{
    *pOut << c.nMjValue << (c.bValid ? " valid" : " invalid");
}

class ValidCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ValidCodeTest, OnlyTheDealtCodesAreValid)
{
    EXPECT_EQ(Mahjong::isValidMjValue(GetParam().nMjValue), GetParam().bValid);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ValidCodeTest,
    ::testing::Values(CodeCase{31, true}, CodeCase{35, true}, CodeCase{39, true},
                      CodeCase{51, true}, CodeCase{59, true}, CodeCase{71, true},
                      CodeCase{81, true}, CodeCase{91, true}, CodeCase{30, false},
                      CodeCase{40, false}, CodeCase{41, false}, CodeCase{50, false},
                      CodeCase{60, false}, CodeCase{70, false}, CodeCase{72, false},
                      CodeCase{80, false}, CodeCase{90, false}, CodeCase{92, false},
                      CodeCase{0, false}, CodeCase{-1, false}, CodeCase{131, false}));

TEST(ValidCodeCount, ExactlyTwentyOneCodes)
{
    int nValid = 0;
    for (int n = -200; n <= 200; ++n) nValid += Mahjong::isValidMjValue(n) ? 1 : 0;
    // 31 to 39 and 51 to 59 give nine each, and 71, 81 and 91 make 21.
    EXPECT_EQ(nValid, 21);
}

// Tiles with no sheet loaded: the codes are still stored and ordered.
TEST(MahjongCompTest, SortsTheLocalHandAscending)
{
    engine::EngineTestEnv env;
    engine::Scene* pScene = engine::Scene::create();
    std::vector<MidDirMahjong*> vecHand;
    for (int nMjValue : {59, 31, 91, 31, 51}) {
        MidDirMahjong* pTile = MidDirMahjong::create(MJ_STATUS_IN_HAND, nMjValue);
        ASSERT_NE(pTile, nullptr);
        pScene->addChild(pTile);
        vecHand.push_back(pTile);
    }
    std::sort(vecHand.begin(), vecHand.end(), MahjongComp);
    std::vector<int> vecCodes;
    for (MidDirMahjong* pTile : vecHand) vecCodes.push_back(pTile->getMjValue());
    EXPECT_EQ(vecCodes, (std::vector<int>{31, 31, 51, 59, 91}));
    // The two 31s now stand first. Equal tiles must compare false both ways, or std::sort has
    // undefined behaviour.
    EXPECT_FALSE(MahjongComp(vecHand[0], vecHand[1]));
    EXPECT_FALSE(MahjongComp(vecHand[1], vecHand[0]));
}

} // namespace
