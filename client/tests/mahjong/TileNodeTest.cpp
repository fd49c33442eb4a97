/*
 * Checks the single tile nodes of the three seats: which image frame a state and code give, how
 * the image is placed and sized, what an unknown code does, and how long the image sprite lives. A
 * tile is created or changed, then its frame, size and children are read back. The client's log is
 * caught in a shared list, so a test can tell a silent refusal from a logged one.
 */
#include "Mahjong/LeftDirMahjong.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/RightDirMahjong.h"
#include "TileSheetFixture.h"

#include "Utility/LogUtility.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

// Every line of the client's logger. The sink must be in place before the first line of the
// program creates the logger, and after static initialisation, which would reset it.
std::mutex s_logMutex;
// Filled by the sink and emptied by takeLogLines(), both under s_logMutex.
std::vector<std::string> s_vecLogLines;

void catchLogLines()
{
    // The static initialiser runs once per process, on the first call; later calls change nothing.
    // The value itself has no use beyond that.
    static const bool s_bSet = [] {
        LogUtility::setConsoleSink([](const char* pLine) {
            std::lock_guard<std::mutex> lock(s_logMutex);
            s_vecLogLines.emplace_back(pLine);
        });
        return true;
    }();
    (void)s_bSet;
}

// Swaps the list out, so each line is handed over once and the next call starts from none.
std::vector<std::string> takeLogLines()
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    std::vector<std::string> vecLines;
    vecLines.swap(s_vecLogLines);
    return vecLines;
}

bool endsWith(const std::string& strText, const std::string& strEnd)
{
    // The length is checked first: the sizes are unsigned, and with a shorter text the subtraction
    // would wrap to a huge position, on which compare() throws.
    return strText.size() >= strEnd.size() &&
        strText.compare(strText.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

class TileNodeTest : public TileSheetFixture {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp() so that the sink is in place for whatever that logs.
        // takeLogLines() then drops those lines, and a test counts just its own.
        catchLogLines();
        TileSheetFixture::SetUp();
        takeLogLines();
    }
};

struct FrameCase {
    MJ_STATUS eStatus;
    int nMjValue;
    const char* pMidFrame;
    const char* pLeftFrame;
    const char* pRightFrame;
};

// "" = no image; an opponent's back and covered tiles never look at the code.
const FrameCase kFrameCases[] = {
    {MJ_STATUS_NONE, 31, "", "", ""},
    {MJ_STATUS_IN_HAND, 31, "mid_in_hand_31.png", "left_in_hand.png", "right_in_hand.png"},
    {MJ_STATUS_IN_HAND, -1, "", "left_in_hand.png", "right_in_hand.png"},
    {MJ_STATUS_SHOW_OUT, 59, "mid_show_out_59.png", "left_playout_59.png", "right_playout_59.png"},
    {MJ_STATUS_PLAY_OUT, 71, "mid_playout_71.png", "left_playout_71.png", "right_playout_71.png"},
    {MJ_STATUS_PLAY_OUT, 0, "", "", ""},
    {MJ_STATUS_COVERED, 91, "mid_covered.png", "left_right_covered.png", "left_right_covered.png"},
    {MJ_STATUS_COVERED, -1, "", "left_right_covered.png", "left_right_covered.png"},
};

TEST_F(TileNodeTest, CreateShowsTheFrameOfItsStateAndCode)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(testing::Message() << "status " << c.eStatus << " code " << c.nMjValue);
        MidDirMahjong* pMid = adopt(MidDirMahjong::create(c.eStatus, c.nMjValue));
        LeftDirMahjong* pLeft = adopt(LeftDirMahjong::create(c.eStatus, c.nMjValue));
        RightDirMahjong* pRight = adopt(RightDirMahjong::create(c.eStatus, c.nMjValue));
        ASSERT_TRUE(pMid && pLeft && pRight);
        EXPECT_EQ(frameOf(pMid), c.pMidFrame);
        EXPECT_EQ(frameOf(pLeft), c.pLeftFrame);
        EXPECT_EQ(frameOf(pRight), c.pRightFrame);
        // The code is kept even where it gives no face, as with -1.
        EXPECT_EQ(pLeft->getMjValue(), c.nMjValue);
    }
}

TEST_F(TileNodeTest, LocalImageSitsOnTheOriginByItsCornerOpponentImagesByTheirCentre)
{
    MidDirMahjong* pMid = adopt(MidDirMahjong::create(MJ_STATUS_IN_HAND, 35));
    LeftDirMahjong* pLeft = adopt(LeftDirMahjong::create(MJ_STATUS_PLAY_OUT, 35));
    ASSERT_TRUE(imageOf(pMid) && imageOf(pLeft));
    EXPECT_EQ(imageOf(pMid)->getBoundingBox().origin, engine::Vec2(0, 0));
    const engine::Rect leftBox = imageOf(pLeft)->getBoundingBox();
    EXPECT_FLOAT_EQ(leftBox.getMidX(), 0.0f);
    EXPECT_FLOAT_EQ(leftBox.getMidY(), 0.0f);
    // Hit tests of the local hand use the image's size.
    EXPECT_EQ(pMid->getContentSize(), imageOf(pMid)->getContentSize());
    EXPECT_GT(pMid->getContentSize().width, 0.0f);
}

// Layouts and hit tests see tiles as plain nodes: the size must be the node's own.
TEST_F(TileNodeTest, LocalTileSeenAsAPlainNodeHasItsImageSizeAndBoundingBox)
{
    MidDirMahjong* pMid = adopt(MidDirMahjong::create(MJ_STATUS_IN_HAND, 35));
    engine::Node* pNode = pMid;
    for (MJ_STATUS eStatus :
         {MJ_STATUS_IN_HAND, MJ_STATUS_SHOW_OUT, MJ_STATUS_PLAY_OUT, MJ_STATUS_COVERED}) {
        SCOPED_TRACE(eStatus);
        // The size has to follow the image through each change of state, and drops to zero with
        // the image at MJ_STATUS_NONE.
        pMid->changeStatus(eStatus);
        ASSERT_NE(imageOf(pMid), nullptr);
        const engine::Size imageSize = imageOf(pMid)->getContentSize();
        EXPECT_GT(imageSize.width, 0.0f);
        EXPECT_EQ(pNode->getContentSize(), imageSize);
        EXPECT_EQ(pNode->getBoundingBox().size, imageSize);
    }
    pMid->changeStatus(MJ_STATUS_NONE);
    EXPECT_EQ(pNode->getContentSize(), engine::Size());
}

TEST_F(TileNodeTest, LocalTileIgnoresAnUnknownCodeSilently)
{
    MidDirMahjong* pMid = adopt(MidDirMahjong::create(MJ_STATUS_SHOW_OUT, 52));
    pMid->setMjValue(-1);
    EXPECT_EQ(frameOf(pMid), "mid_show_out_52.png");
    // With -1 as the code the image stays, but the new state is remembered. That is why the valid
    // code 53, set next, removes the image instead of showing a face.
    pMid->changeStatus(MJ_STATUS_NONE);
    EXPECT_EQ(frameOf(pMid), "mid_show_out_52.png");
    EXPECT_EQ(pMid->getMjValue(), -1);
    pMid->setMjValue(53);
    EXPECT_EQ(imageOf(pMid), nullptr);
    EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(TileNodeTest, OpponentFaceUpWithAnUnknownCodeLogsAndKeepsTheBack)
{
    struct SideCase {
        Mahjong* pTile;
        const char* pBack;
        const char* pMessage;
    };
    const SideCase cases[] = {
        {adopt(LeftDirMahjong::create(MJ_STATUS_IN_HAND, -1)), "left_in_hand.png",
         "##################  LeftDirMahjong get a invalid mj : -1\n"},
        {adopt(RightDirMahjong::create(MJ_STATUS_IN_HAND, -1)), "right_in_hand.png",
         "##################  RightDirMahjong get a invalid mj : -1\n"},
    };
    for (const SideCase& c : cases) {
        ASSERT_NE(c.pTile, nullptr);
        // Backs need no code, so creation with -1 logged nothing; the first line comes from asking
        // for a face. The list is emptied for each case, hence one line apiece.
        c.pTile->changeStatus(MJ_STATUS_SHOW_OUT);
        EXPECT_EQ(frameOf(c.pTile), c.pBack);
        const std::vector<std::string> vecLines = takeLogLines();
        ASSERT_EQ(vecLines.size(), 1u);
        // Just the end is compared, as the logger puts its own text before the message.
        EXPECT_TRUE(endsWith(vecLines[0], std::string(" \t") + c.pMessage)) << vecLines[0];
        EXPECT_NE(vecLines[0].find("\tFUNCTION: "), std::string::npos) << vecLines[0];
    }
}

TEST_F(TileNodeTest, OpponentTileWithoutImageStaysEmptyOnAnUnknownCode)
{
    RightDirMahjong* pRight = adopt(RightDirMahjong::create(MJ_STATUS_PLAY_OUT, 72));
    EXPECT_EQ(imageOf(pRight), nullptr);
    // 72 gives no discard image, so the tile stays empty and one line is logged. The state is
    // still kept, and setting 81 alone is enough to show the face.
    EXPECT_EQ(takeLogLines().size(), 1u);
    pRight->setMjValue(81);
    EXPECT_EQ(frameOf(pRight), "right_playout_81.png");
}

// The image sprite lives from the first visible state to MJ_STATUS_NONE.
TEST_F(TileNodeTest, ImageIsReusedWhileVisibleAndMadeAfreshAfterNone)
{
    MidDirMahjong* pMid = adopt(MidDirMahjong::create(MJ_STATUS_IN_HAND, 33));
    LeftDirMahjong* pLeft = adopt(LeftDirMahjong::create(MJ_STATUS_IN_HAND, 33));
    // The list type is spelled out because two different pointer types leave no single one to
    // deduce.
    for (Mahjong* pTile : std::initializer_list<Mahjong*>{pMid, pLeft}) {
        engine::Sprite* pFirst = imageOf(pTile);
        ASSERT_NE(pFirst, nullptr);
        pFirst->retain(); // keeps its address from being handed to the next sprite
        pTile->changeStatus(MJ_STATUS_PLAY_OUT);
        EXPECT_EQ(imageOf(pTile), pFirst);
        pTile->changeStatus(MJ_STATUS_COVERED);
        EXPECT_EQ(imageOf(pTile), pFirst);
        pTile->changeStatus(MJ_STATUS_NONE);
        EXPECT_EQ(pTile->getChildrenCount(), 0u);
        pTile->changeStatus(MJ_STATUS_IN_HAND);
        ASSERT_NE(imageOf(pTile), nullptr);
        EXPECT_NE(imageOf(pTile), pFirst);
        // The old sprite is still alive through the extra reference but detached, so the tile
        // holds just the new one.
        EXPECT_EQ(pFirst->getParent(), nullptr);
        pFirst->release();
    }
}

} // namespace
