// Pictures of the hands in each state, left in the build folder to look at, with the checks a
// player's eye makes: every tile on the 1280 x 720 table and no seat's tiles over another's.
#include "HandFixture.h"

#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MidDirMahjong.h"

#include "engine/render/Sprite.h"

namespace {

// The parentheses select the count-and-value constructor; braces would make a list of two
// elements. The tests pass -1 for tiles whose face is not known.
std::vector<int> repeat(int nMjValue, int nCount)
{
    return std::vector<int>(static_cast<std::size_t>(nCount), nMjValue);
}

// Twenty or twenty-four discards of mixed codes: two full lines.
std::vector<int> discards(int nCount)
{
    // The twelve codes repeat in order, so 14 discards are all twelve followed by 31 and 35 again.
    const int kCodes[] = {31, 35, 52, 59, 71, 36, 81, 53, 91, 38, 57, 33};
    std::vector<int> vecCodes;
    for (int n = 0; n < nCount; ++n) vecCodes.push_back(kCodes[n % 12]);
    return vecCodes;
}

// Each test puts the seats into a state through the managers' own calls and ends in save(), which
// lets everything come to rest, checks the layout and then draws it.
class HandPictureTest : public HandFixture {
protected:
    // The screen boxes of every tile image a manager shows, in design units.
    static std::vector<engine::Rect> tileBoxes(const engine::Node* pManager)
    {
        std::vector<engine::Rect> vecBoxes;
        for (const engine::Node* pChild : pManager->getChildren()) {
            if (!dynamic_cast<const Mahjong*>(pChild) || !pChild->isVisible()) continue;
            for (const engine::Node* pPart : pChild->getChildren()) {
                const auto* pImage = dynamic_cast<const engine::Sprite*>(pPart);
                if (!pImage) continue;
                // The box is the image's lower-left corner in the world plus its content size,
                // which is right for images drawn unscaled and unrotated.
                vecBoxes.emplace_back(pImage->convertToWorldSpace(engine::Vec2(0, 0)),
                                      pImage->getContentSize());
                // Only the first sprite counts, so each tile gives one box however many images it
                // carries.
                break;
            }
        }
        return vecBoxes;
    }

    // Every tile on the table, and no tile of one seat over a tile of another.
    void expectSeatsApart()
    {
        // The accessors create a seat the test has not used; it shows no tiles and so adds no
        // boxes.
        const engine::Node* pSeats[] = {left(), mid(), right()};
        std::vector<std::vector<engine::Rect>> vecSeatBoxes;
        for (const engine::Node* pSeat : pSeats) vecSeatBoxes.push_back(tileBoxes(pSeat));
        for (std::size_t s = 0; s < vecSeatBoxes.size(); ++s) {
            for (const engine::Rect& box : vecSeatBoxes[s]) {
                EXPECT_GE(box.getMinX(), 0) << "seat " << s;
                EXPECT_GE(box.getMinY(), 0) << "seat " << s;
                EXPECT_LE(box.getMaxX(), 1280) << "seat " << s;
                EXPECT_LE(box.getMaxY(), 720) << "seat " << s;
                // Starting at s + 1 compares each pair of seats once: 0-1, 0-2 and 1-2. Tiles of
                // the same seat are not compared, since stacked tiles may overlap.
                for (std::size_t t = s + 1; t < vecSeatBoxes.size(); ++t)
                    for (const engine::Rect& other : vecSeatBoxes[t])
                        EXPECT_FALSE(box.intersectsRect(other))
                            << "seat " << s << " at " << box.getMinX() << "," << box.getMinY()
                            << " over seat " << t << " at " << other.getMinX() << ","
                            << other.getMinY();
            }
        }
    }

    // Taken by value so a test can write the state as a braced list, while onRefreshMj still
    // receives named, modifiable vectors.
    static void refresh(MahjongManager* pSeat, SeatState state)
    {
        pSeat->onRefreshMj(state.forms, state.hand, state.discards, state.covered);
    }

    // Settles first, because tiles still moving would be measured and drawn in passing places. The
    // assertion leaves only this helper; a test goes on after it.
    void save(const std::string& strName)
    {
        settle();
        expectSeatsApart();
        ASSERT_NE(drawAndSave(strName), nullptr);
    }
};

TEST_F(HandPictureTest, DealtHands)
{
    // Fourteen unsorted tiles for the local seat against thirteen backs for each opponent.
    std::vector<int> vecHand{59, 31, 91, 35, 52, 33, 57, 71, 52, 32, 81, 58, 56, 36};
    mid()->onGetInHandMj(vecHand);
    std::vector<int> vecBacks = repeat(-1, 13);
    left()->onGetInHandMj(vecBacks);
    right()->onGetInHandMj(vecBacks);
    save("HandDealt.png");
}

TEST_F(HandPictureTest, RaisedTileAndDrawnTile)
{
    refresh(mid(), {{}, {31, 32, 33, 35, 36, 52, 52, 56, 57, 58, 71, 81, 91}, {33, 59}, {}});
    mid()->onGetOneMj(39);
    settle();
    // The tap comes after settling, so the point is computed from the tile's resting place. The
    // check at the end shows that the tile is still raised after the picture.
    tap(on(mid()->getInHandMjs()[5]));
    refresh(left(), {{}, repeat(-1, 13), {31, 52}, {}});
    refresh(right(), {{}, repeat(-1, 13), {71}, {}});
    save("HandRaised.png");
    EXPECT_EQ(mid()->getInHandMjs()[5]->getPositionY(), 73);
}

TEST_F(HandPictureTest, EverySeatMidRound)
{
    // A meld takes the place of three hand tiles: 2 x 3 + 7 = 13, and the 39 drawn next is the
    // fourteenth.
    refresh(mid(), {{{52, 0}, {57, 3}}, {31, 32, 33, 35, 36, 37, 71}, discards(20), {}});
    mid()->onGetOneMj(39);
    // The status goes in before the refresh, so the tiles are laid out with it already in force.
    left()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    refresh(left(), {{{53, 0}}, {34, 35, 36, 58, 58}, discards(20), {91}});
    refresh(right(), {{{81, 1}, {38, 0}}, repeat(-1, 7), discards(20), {}});
    right()->onGetOneMj(-1);
    save("HandsMidRound.png");
}

TEST_F(HandPictureTest, FullestHands)
{
    // Four melds leave 13 - 12 = 1 tile in the hand, and the drawn one makes two. Each seat shows
    // all four form values from 0 to 3, beside two full lines of discards.
    refresh(mid(), {{{52, 1}, {57, 3}, {31, 0}, {81, 2}}, {36}, discards(24), {}});
    mid()->onGetOneMj(39);
    refresh(left(), {{{53, 1}, {54, 3}, {55, 0}, {71, 2}}, {34}, discards(24), {}});
    left()->onGetOneMj(-1);
    refresh(right(), {{{33, 1}, {34, 3}, {35, 0}, {91, 2}}, {-1}, discards(24), {}});
    right()->onGetOneMj(-1);
    save("HandsFourMelds.png");
}

TEST_F(HandPictureTest, FourteenStandingAndLaidDownColumns)
{
    // The longest standing row of the local seat, dealt at once, between two laid-down columns of
    // eleven tiles plus a drawn one.
    std::vector<int> vecHand{31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52, 53, 54, 55};
    mid()->onGetInHandMj(vecHand);
    left()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    refresh(left(), {{}, {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52}, discards(14), {}});
    left()->onGetOneMj(-1);
    right()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    refresh(right(), {{}, {51, 52, 53, 54, 55, 56, 57, 58, 59, 71, 81}, discards(14), {}});
    right()->onGetOneMj(91);
    save("HandsFourteenAndLaidDown.png");
}

TEST_F(HandPictureTest, LaidDownHandsWithCoveredTriplets)
{
    mid()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    // The covered 52 stands for three tiles: 3 in the meld + 7 in the hand + 3 covered = 13. The
    // right seat adds up the same way with its 57.
    refresh(mid(), {{{53, 0}}, {31, 32, 33, 35, 36, 37, 71}, discards(15), {52}});
    mid()->onGetOneMj(39);
    right()->onSetMMStatus(MM_STATUS_LIANG_DAO);
    refresh(right(), {{{38, 1}}, {51, 52, 53, 81, 81, 91, 91}, discards(16), {57}});
    right()->onGetOneMj(59);
    refresh(left(), {{}, repeat(-1, 13), discards(13), {}});
    save("HandsLaidDownWithCovers.png");
}

TEST_F(HandPictureTest, OpponentsRevealedAtTheEnd)
{
    refresh(mid(), {{}, {31, 32, 33, 35, 36, 52, 52, 56, 57, 58, 71, 81, 91}, discards(9), {}});
    // The winner holds 3 + 11 = 14 tiles, while the right seat has 3 + 10 = 13. The state is a
    // named variable because its four parts are passed one by one.
    SeatState won{{{53, 0}}, {31, 32, 33, 35, 36, 37, 56, 57, 58, 91, 91}, discards(8), {}};
    left()->onZiMoHu(won.forms, won.hand, won.discards, won.covered);
    refresh(right(), {{{38, 3}}, {51, 52, 53, 54, 55, 56, 57, 58, 59, 71}, discards(7), {}});
    right()->onGameOver();
    mid()->onGameOver();
    save("HandsRevealed.png");
}

TEST_F(HandPictureTest, LiangDaoPickOpen)
{
    refresh(mid(), {{}, {31, 32, 33, 35, 52, 52, 52, 56, 57, 58, 71, 81, 91}, discards(6), {}});
    mid()->onGetOneMj(36);
    refresh(left(), {{}, repeat(-1, 13), discards(5), {}});
    refresh(right(), {{}, repeat(-1, 13), discards(5), {}});
    settle();
    // Two choices: 35 with nothing to cover, and 71 with 52 to cover. The list is passed by
    // address, so it has to live until the picking is over.
    std::vector<LiangDaoSelection> vecChoices{{35, {}}, {71, {52}}};
    mid()->playerSelectLiang(&vecChoices);
    save("LiangPickTile.png");
    // Indexes count from 0 in the refreshed hand: 71 is at 10 and the three 52s are at 4 to 6. The
    // tile is picked first, because the 52 can be covered only under the choice of 71.
    tap(on(mid()->getInHandMjs()[10])); // 71
    tap(on(mid()->getInHandMjs()[4]));  // the 52 triplet
    save("LiangPickCovers.png");
    ASSERT_NE(mid()->getLiangTipNode(), nullptr);
    EXPECT_TRUE(mid()->getLiangTipNode()->findChild("btn_select_done")->isVisible());
}

} // namespace
