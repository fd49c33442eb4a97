// The Liang Dao pick through real touches: only the offered tiles can be played with the
// declaration, then only the offered triplets can be covered, and the declaration (1006)
// carries the chosen tile and covers; the server's answer flies the chosen tile.
#include "HandFixture.h"

#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MidDirMahjong.h"

#include <algorithm>

namespace {

// Thirteen codes in ascending order. The 52s stand at indexes 4 to 6 and are the only triplet; the
// tests below reach for them by those indexes.
const std::vector<int> kHand{31, 32, 33, 35, 52, 52, 52, 56, 57, 58, 71, 81, 91};

// Puts a fourteen-tile hand on the table with the offers ready but does not start the pick. Each
// test calls open() itself, so it can replace m_vecChoices first, as DrawnCandidateCanBeChosen
// does.
class LiangDaoPickTest : public HandFixture {
protected:
    void SetUp() override
    {
        HandFixture::SetUp();
        ASSERT_NE(mid(), nullptr);
        SeatState state{{}, kHand, {}, {}};
        mid()->onRefreshMj(state.forms, state.hand, state.discards, state.covered);
        mid()->onGetOneMj(36);
        settle(0.5);
        // Each entry pairs a tile to play with the codes that may then be covered. 35 has none, so
        // picking it ends the choice; 71 allows the 52s, so picking it leads to a second step.
        m_vecChoices = {{35, {}}, {71, {52}}};
    }

    void open() { mid()->playerSelectLiang(&m_vecChoices); }

    // Gives the leftmost tile with the code, so for 52 the one at index 4, and nullptr when the
    // row has none.
    MidDirMahjong* tileShowing(int nMjValue) const
    {
        for (MidDirMahjong* pTile : const_cast<LiangDaoPickTest*>(this)->mid()->getInHandMjs())
            if (pTile->getMjValue() == nMjValue) return pTile;
        return nullptr;
    }

    // Null whenever the tip node is absent, as before open() and after the declaration. Tests that
    // dereference the result directly must do so while the prompt stands.
    engine::Node* prompt(const char* szName) const
    {
        LiangTipNode* pTip = const_cast<LiangDaoPickTest*>(this)->mid()->getLiangTipNode();
        return pTip ? pTip->findChild(szName) : nullptr;
    }

    void pressDone()
    {
        // A failed ASSERT leaves only this helper, so the calling test goes on and fails again at
        // its request count.
        engine::Node* pButton = prompt("btn_select_done");
        ASSERT_NE(pButton, nullptr);
        const engine::Size size = pButton->getContentSize();
        tap(pButton->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    std::vector<LiangDaoSelection> m_vecChoices;
};

TEST_F(LiangDaoPickTest, OnlyTheOfferedTilesStandOut)
{
    open();
    ASSERT_NE(mid()->getLiangTipNode(), nullptr);
    EXPECT_TRUE(prompt("spr_selectHu")->isVisible());
    EXPECT_FALSE(prompt("spr_selectPai")->isVisible());
    EXPECT_FALSE(prompt("btn_select_done")->isVisible());
    EXPECT_EQ(mid()->getDrawnMj(), nullptr); // the drawn tile joined the row
    ASSERT_EQ(mid()->getInHandMjs().size(), 14u);
    for (MidDirMahjong* pTile : mid()->getInHandMjs()) {
        const bool bOffered = pTile->getMjValue() == 35 || pTile->getMjValue() == 71;
        // The drawn 36 is dimmed like the other tiles that were not offered: being fresh gives it
        // no exception.
        EXPECT_EQ(pTile->getOpacity(), bOffered ? 255 : 155) << pTile->getMjValue();
        EXPECT_EQ(pTile->getTag(), bOffered ? 100 : -1) << pTile->getMjValue();
    }
    // Other tiles cannot be picked, not even to raise them.
    MidDirMahjong* pOther = tileShowing(56);
    tap(on(pOther));
    EXPECT_EQ(pOther->getPositionY(), 13);
    EXPECT_TRUE(m_vecRequests.empty());
}

TEST_F(LiangDaoPickTest, TileWithoutCoversDeclaresAtOnce)
{
    open();
    MidDirMahjong* pChosen = tileShowing(35);
    tap(on(pChosen));
    // One tap is enough here, with no second tap and no done button, because 35 comes without
    // covers.
    const std::vector<Json::Value> vecSent = requests(1006);
    ASSERT_EQ(vecSent.size(), 1u);
    EXPECT_EQ(vecSent[0]["out_mj"].asInt(), 35);
    EXPECT_EQ(vecSent[0]["roomid"].asInt(), 654321);
    EXPECT_FALSE(vecSent[0].isMember("gai_mjs"));
    EXPECT_EQ(mid()->getLiangTipNode(), nullptr);
    EXPECT_EQ(pChosen->getPositionY(), 73);
    EXPECT_EQ(clickSounds(), 1);
    // Further touches pick nothing and send nothing.
    tap(on(tileShowing(71)));
    tap(on(tileShowing(52)));
    EXPECT_EQ(m_vecRequests.size(), 1u);

    // The server declares and discards the chosen tile, which flies; the hand lies face up.
    std::vector<int> vecLeft = kHand;
    // The search must succeed, since erasing end() is undefined. 35 stands in kHand once, which
    // leaves twelve codes before the 36 is added.
    vecLeft.erase(std::find(vecLeft.begin(), vecLeft.end(), 35));
    vecLeft.push_back(36);
    std::sort(vecLeft.begin(), vecLeft.end());
    SeatState after{{}, vecLeft, {35}, {}};
    // Both calls carry the same lists, with 35 already among the discards. The check after them
    // compares pointers, so the very tile that was tapped must fly, not a new one with the same
    // code.
    mid()->onLiangDao(after.forms, after.hand, after.discards, after.covered);
    mid()->onPlayOutOneMj(after.forms, after.hand, after.discards, after.covered, 35, indicate());
    EXPECT_EQ(mid()->getPlayOutMjs().back(), pChosen);
    settle();
    EXPECT_EQ(codesOf(mid()->getInHandMjs()), after.hand);
    EXPECT_EQ(frameOf(mid()->getInHandMjs()[0]), "mid_show_out_31.png");
    EXPECT_EQ(shownTiles(mid()), static_cast<int>(after.hand.size() + 1));
}

TEST_F(LiangDaoPickTest, CoversAreToggledPerTripletAndSentInOrder)
{
    open();
    tap(on(tileShowing(71)));
    EXPECT_TRUE(requests(1006).empty());
    EXPECT_FALSE(prompt("spr_selectHu")->isVisible());
    EXPECT_TRUE(prompt("spr_selectPai")->isVisible());
    EXPECT_TRUE(prompt("btn_select_done")->isVisible());
    for (MidDirMahjong* pTile : mid()->getInHandMjs()) {
        const bool bCoverable = pTile->getMjValue() == 52;
        // The second step marks the whole row anew: 102 and 103 replace 100 and -1, and even the
        // chosen 71 is now dimmed.
        EXPECT_EQ(pTile->getTag(), bCoverable ? 102 : 103) << pTile->getMjValue();
        EXPECT_EQ(pTile->getOpacity(), bCoverable ? 255 : 180) << pTile->getMjValue();
    }
    // Reads the row afresh on each call. A resting tile stands at y 13 and a raised one at 73, so
    // the result runs from 0 to 3.
    auto raised52 = [this] {
        int nRaised = 0;
        for (MidDirMahjong* pTile : mid()->getInHandMjs())
            if (pTile->getMjValue() == 52 && pTile->getPositionY() == 73) ++nRaised;
        return nRaised;
    };
    // Tiles that cannot be covered take no touch; the covered triplet rises as one.
    tap(on(tileShowing(56)));
    EXPECT_EQ(tileShowing(56)->getPositionY(), 13);
    tap(on(mid()->getInHandMjs()[5]));
    EXPECT_EQ(raised52(), 3);
    EXPECT_EQ(mid()->getLiangCoverSelection(), std::vector<int>{52});
    // Index 4 is another tile of the triplet than the one tapped before. It still lowers all
    // three, since the choice is kept per code and not per tile.
    tap(on(mid()->getInHandMjs()[4]));
    EXPECT_EQ(raised52(), 0);
    EXPECT_TRUE(mid()->getLiangCoverSelection().empty());
    pressDone();
    ASSERT_EQ(requests(1006).size(), 1u);
    EXPECT_EQ(requests(1006)[0]["out_mj"].asInt(), 71);
    EXPECT_FALSE(requests(1006)[0].isMember("gai_mjs"));
    EXPECT_EQ(mid()->getLiangTipNode(), nullptr);
}

TEST_F(LiangDaoPickTest, ChosenCoversGoWithTheDeclaration)
{
    open();
    tap(on(tileShowing(71)));
    tap(on(tileShowing(52)));
    pressDone();
    ASSERT_EQ(requests(1006).size(), 1u);
    // One code stands for the whole triplet, so three raised tiles give an array of one entry.
    const Json::Value gai = requests(1006)[0]["gai_mjs"];
    ASSERT_TRUE(gai.isArray());
    ASSERT_EQ(gai.size(), 1u);
    EXPECT_EQ(gai[0].asInt(), 52);
}

TEST_F(LiangDaoPickTest, KeysChooseTheTileThenTheCoversAndConfirm)
{
    open();
    EXPECT_FALSE(mid()->confirmLiangByKey()) << "no covers are being chosen yet";
    // Only the offered tiles take the choice: 35, then 71.
    ASSERT_TRUE(mid()->chooseByKey(1));
    // The second step goes from index 3 straight to index 10, passing over the tiles between that
    // were not offered.
    ASSERT_TRUE(mid()->chooseByKey(1));
    EXPECT_EQ(tileShowing(71)->getPositionY(), 73);
    EXPECT_EQ(tileShowing(35)->getPositionY(), 13);
    ASSERT_TRUE(mid()->playChosenByKey());
    ASSERT_TRUE(prompt("btn_select_done")->isVisible());
    EXPECT_TRUE(requests(1006).empty());

    // Among the covers the choice shows tinted, and playing it covers the whole triplet.
    ASSERT_TRUE(mid()->chooseByKey(-1));
    // The last of the three 52s, the first one met when stepping back through the row.
    MidDirMahjong* pChosen = mid()->getInHandMjs()[6];
    EXPECT_EQ(pChosen->getMjValue(), 52);
    EXPECT_NE(pChosen->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(pChosen->getOpacity(), 255);
    ASSERT_TRUE(mid()->playChosenByKey());
    drawAndSave("LiangDaoCoverByKey.png");
    for (MidDirMahjong* pTile : mid()->getInHandMjs())
        EXPECT_EQ(pTile->getPositionY(), pTile->getMjValue() == 52 ? 73 : 13)
            << pTile->getMjValue();
    ASSERT_TRUE(mid()->confirmLiangByKey());
    ASSERT_EQ(requests(1006).size(), 1u);
    EXPECT_EQ(requests(1006)[0]["out_mj"].asInt(), 71);
    ASSERT_EQ(requests(1006)[0]["gai_mjs"].size(), 1u);
    EXPECT_EQ(requests(1006)[0]["gai_mjs"][0].asInt(), 52);
    EXPECT_EQ(pChosen->getColor(), engine::Color3B::WHITE);
    EXPECT_FALSE(mid()->confirmLiangByKey());
    EXPECT_EQ(requests(1006).size(), 1u);
}

TEST_F(LiangDaoPickTest, DrawnCandidateCanBeChosen)
{
    m_vecChoices = {{36, {}}};
    open();
    // The drawn tile joins at the end of the row and not at its sorted place, so 36 stands after
    // 91.
    MidDirMahjong* pDrawn = mid()->getInHandMjs().back();
    EXPECT_EQ(pDrawn->getMjValue(), 36);
    EXPECT_EQ(pDrawn->getTag(), 100);
    tap(on(pDrawn));
    ASSERT_EQ(requests(1006).size(), 1u);
    EXPECT_EQ(requests(1006)[0]["out_mj"].asInt(), 36);
}

TEST_F(LiangDaoPickTest, DoneButtonDoesNothingInAReplay)
{
    open();
    tap(on(tileShowing(71)));
    // Replay is switched on only after 71 is picked, because a hand in replay takes no touch.
    mid()->setPlayRecord();
    LiangTipNode* pTip = mid()->getLiangTipNode();
    ASSERT_NE(pTip, nullptr);
    // Called directly, so the result rests on the handler itself and not on whether a replay lets
    // the touch through.
    pTip->onSelectDoneClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(m_vecRequests.empty());
    EXPECT_EQ(mid()->getLiangTipNode(), pTip);
}

TEST_F(LiangDaoPickTest, NewRoundTakesThePromptAway)
{
    open();
    mid()->onGameBegin();
    EXPECT_EQ(mid()->getLiangTipNode(), nullptr);
    EXPECT_EQ(mid()->getChildrenCount(), 0u);
}

} // namespace
