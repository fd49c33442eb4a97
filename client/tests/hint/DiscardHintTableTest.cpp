// The discard hint on a table of real hands: a raise reads what the local player sees, the
// strip shows the advice for the raised tile, the warning when a laid-down opponent wins on
// it, and the mark when another discard keeps more; the other seats' hidden tiles never
// change it. Pictures of each are left in the build folder.
#include "HandFixture.h"

#include "Layer/Hall/DiscardHintSetting.h"
#include "Layer/Room/DiscardHintStrip.h"
#include "Layer/Room/DiscardHintWatch.h"
#include "Mahjong/MidDirMahjong.h"

#include <memory>

namespace {

// "听牌", "向听 %d", "此牌会点炮", "有更优", "%d张" in UTF-8.
const std::string kReady = "\xE5\x90\xAC\xE7\x89\x8C";
// The trailing space lets the number follow directly, so kShanten + "2" is the whole text for a
// hand two steps from ready.
const std::string kShanten = "\xE5\x90\x91\xE5\x90\xAC ";
const std::string kDealsIn = "\xE6\xAD\xA4\xE7\x89\x8C\xE4\xBC\x9A\xE7\x82\xB9\xE7\x82\xAE";
const std::string kBetter = "\xE6\x9C\x89\xE6\x9B\xB4\xE4\xBC\x98";
std::string copies(int n) { return std::to_string(n) + "\xE5\xBC\xA0"; }

// Four complete runs and a lone 71, thirteen tiles in all. With a drawn 91 the hand can stay ready
// in two ways: discard 71 and wait for a second 91, or discard 91 and wait for a second 71.
const std::vector<int> kReadyHand{31, 32, 33, 34, 35, 36, 52, 53, 54, 57, 58, 59, 71};

class DiscardHintTableTest : public HandFixture {
protected:
    void SetUp() override
    {
        HandFixture::SetUp();
        DiscardHintSetting::setOn(true);
        mid()->onGameBegin();
        m_pStrip = DiscardHintStrip::create();
        ASSERT_NE(m_pStrip, nullptr);
        m_pScene->addChild(m_pStrip, 50);
        m_pStandsIn = engine::Node::create();
        m_pScene->addChild(m_pStandsIn);
        m_pWatch = std::make_unique<DiscardHintWatch>(
            DiscardHintWatch::Hands{mid(), left(), right()}, m_pStrip, [this] { return m_bReplay; },
            m_pStandsIn);
    }
    void TearDown() override
    {
        // The watch goes before the fixture tears down the seats and nodes it was given. The
        // setting is static and would outlast this test, so it is put back on for whichever test
        // runs next.
        m_pWatch.reset();
        DiscardHintSetting::setOn(true);
        HandFixture::TearDown();
    }

    // The state is taken by value, so the shared constant kLeftOpen is copied and each test starts
    // from the same seat.
    static void refresh(MahjongManager* pSeat, SeatState state)
    {
        pSeat->onRefreshMj(state.forms, state.hand, state.discards, state.covered);
    }
    // My hand and a drawn tile, the others' seats, and my turn.
    void lay(const std::vector<int>& vecMine, int nDrawn, const SeatState& leftSeat,
             const SeatState& rightSeat)
    {
        // My thirteen tiles come first and the fourteenth arrives as a draw, so it becomes the
        // drawn tile that tileOf looks at first. The turn is given only when all three seats are
        // laid, and settle runs before a test taps anything.
        refresh(mid(), {{}, vecMine, {}, {}});
        mid()->onGetOneMj(nDrawn);
        refresh(left(), leftSeat);
        refresh(right(), rightSeat);
        mid()->setCanPlayOut();
        settle(1.0);
    }
    // Looks at the drawn tile before the hand, so with equal codes the drawn one is returned; null
    // when neither has the code. The const_cast is there because mid() cannot be called on a const
    // fixture.
    MidDirMahjong* tileOf(int nCode) const
    {
        MidMahjongManager* pMid = const_cast<DiscardHintTableTest*>(this)->mid();
        if (pMid->getDrawnMj() && pMid->getDrawnMj()->getMjValue() == nCode)
            return pMid->getDrawnMj();
        for (MidDirMahjong* pTile : pMid->getInHandMjs())
            if (pTile->getMjValue() == nCode) return pTile;
        return nullptr;
    }
    // One tap raises the tile; a second tap on the same raised tile would play it. A hidden strip
    // reads as an empty list, which is how the tests below recognise that no advice is shown.
    std::vector<std::string> raiseAndRead(int nCode)
    {
        MidDirMahjong* pTile = tileOf(nCode);
        EXPECT_NE(pTile, nullptr) << nCode;
        if (pTile == nullptr) return {};
        tap(on(pTile));
        return m_pStrip->isVisible() ? m_pStrip->texts() : std::vector<std::string>{};
    }

    DiscardHintStrip* m_pStrip = nullptr;
    engine::Node* m_pStandsIn = nullptr; // the table's winning-tile hint in the strip's place
    std::unique_ptr<DiscardHintWatch> m_pWatch;
    bool m_bReplay = false;
};

// Left has discarded two 71 and shows a peng of 35; right's hidden hand holds the last 71.
const SeatState kLeftOpen{{{35, 0}}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {71, 71, 39}, {}};

TEST_F(DiscardHintTableTest, ARaisedTileThatLeavesTheHandReadyShowsItsWaitsAndUnseenCopies)
{
    // Right holds two 91 out of sight. Discarding 71 must still count three copies of 91, four
    // less my own one; counting right's tiles would give one.
    lay(kReadyHand, 91, kLeftOpen,
        {{}, {71, 81, 81, 52, 52, 53, 53, 55, 55, 56, 56, 91, 91}, {38}, {}});
    EXPECT_EQ(raiseAndRead(71), (std::vector<std::string>{kReady, "91", copies(3)}));
    EXPECT_EQ(raiseAndRead(91), (std::vector<std::string>{kReady, "71", copies(1), kBetter}))
        << "one 71 mine, two discarded, right's hidden one not seen; giving up 71 keeps more";
    ASSERT_NE(drawAndSave("hint_ready.png"), nullptr);
}

TEST_F(DiscardHintTableTest, NotReadyShowsTheShantenAndTheHelpingTilesAndMarksAWorseDiscard)
{
    lay({31, 32, 33, 35, 37, 52, 53, 54, 57, 59, 81, 81, 91}, 38, kLeftOpen,
        {{}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {}, {}});
    // Giving up 31 breaks the run 31 32 33 and leaves the hand two steps away, while giving up the
    // lone 91 keeps it at one. The step count is the first text and the mark for a worse discard
    // the last.
    const std::vector<std::string> vecWorse = raiseAndRead(31);
    ASSERT_FALSE(vecWorse.empty());
    EXPECT_EQ(vecWorse.front(), kShanten + "2");
    EXPECT_EQ(vecWorse.back(), kBetter);
    const std::vector<std::string> vecBest = raiseAndRead(91);
    ASSERT_GE(vecBest.size(), 3u);
    EXPECT_EQ(vecBest.front(), kShanten + "1");
    EXPECT_NE(vecBest.back(), kBetter);
    ASSERT_NE(drawAndSave("hint_not_ready.png"), nullptr);
}

TEST_F(DiscardHintTableTest, ATileALaidDownOpponentWinsOnIsWarnedOfInRed)
{
    // Left must count as laid down before the tile is raised, or its waits would bring no warning.
    // Its 52 53 71 71 is completed by my 54, which makes 52 53 54 beside the pair of 71, and not
    // by 91.
    left()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    lay({31, 32, 33, 34, 35, 36, 52, 53, 54, 54, 57, 58, 59}, 91,
        {{{81, 0}}, {52, 53, 71, 71}, {39}, {}},
        {{}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {}, {}});
    const std::vector<std::string> vecTexts = raiseAndRead(54);
    ASSERT_FALSE(vecTexts.empty());
    EXPECT_EQ(vecTexts.front(), kDealsIn);
    ASSERT_NE(drawAndSave("hint_deals_in.png"), nullptr);
    EXPECT_NE(raiseAndRead(91).front(), kDealsIn);
}

TEST_F(DiscardHintTableTest, TheStripNeverChangesWhenOnlyHiddenTilesChange)
{
    // Three versions of right's thirteen hidden tiles: only backs, a mixed hand, and one with
    // three 91. If they were counted, the copies of 91 shown for discarding 71 would drop from
    // three to one and then to none.
    const std::vector<std::vector<int>> vecHidden = {
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {71, 81, 81, 52, 52, 53, 53, 55, 55, 56, 56, 91, 91},
        {91, 91, 91, 39, 39, 39, 38, 38, 38, 37, 37, 37, 33},
    };
    std::vector<std::vector<std::string>> vecStrips;
    for (const std::vector<int>& vecRight : vecHidden) {
        lay(kReadyHand, 91, kLeftOpen, {{}, vecRight, {38}, {}});
        vecStrips.push_back(raiseAndRead(91));
        // The separator keeps the two readings apart, so a text that moved from one strip to the
        // other would not pass as equal.
        vecStrips.back().push_back("|");
        for (const std::string& s : raiseAndRead(71)) vecStrips.back().push_back(s);
    }
    EXPECT_EQ(vecStrips[1], vecStrips[0]);
    EXPECT_EQ(vecStrips[2], vecStrips[0]);
}

TEST_F(DiscardHintTableTest, NoStripWhenTheSettingIsOffInAReplayOrOnceThePlayerDiscards)
{
    // The hand is laid once, and the setting and the replay flag change between taps, so both have
    // to take effect on the next raise. The taps alternate between 91 and 71 because tapping the
    // tile that is already up would discard it.
    lay(kReadyHand, 91, kLeftOpen, {{}, {}, {}, {}});
    DiscardHintSetting::setOn(false);
    EXPECT_TRUE(raiseAndRead(91).empty()) << "setting off";
    DiscardHintSetting::setOn(true);
    m_bReplay = true;
    EXPECT_TRUE(raiseAndRead(71).empty()) << "replay";
    m_bReplay = false;
    EXPECT_FALSE(raiseAndRead(91).empty());
    EXPECT_FALSE(m_pStandsIn->isVisible()) << "the strip takes the winning-tile hint's place";
    EXPECT_FALSE(raiseAndRead(71).empty());
    tap(on(tileOf(71)));
    EXPECT_FALSE(m_pStrip->isVisible()) << "played";
    EXPECT_TRUE(m_pStandsIn->isVisible()) << "given back";
}

TEST_F(DiscardHintTableTest, AHiddenWinningTileHintStaysHiddenAfterTheStrip)
{
    lay(kReadyHand, 91, kLeftOpen, {{}, {}, {}, {}});
    // The node is hidden before the strip ever appears. When the discard takes the strip away, the
    // node must return to the state it had and not simply be shown.
    m_pStandsIn->setVisible(false);
    EXPECT_FALSE(raiseAndRead(91).empty());
    tap(on(tileOf(91)));
    EXPECT_FALSE(m_pStandsIn->isVisible());
}

} // namespace
