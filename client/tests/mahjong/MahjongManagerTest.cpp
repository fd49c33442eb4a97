// The three seats through the common base, as the room holds them: the replay flag reaches each
// one, and the opponents (only they) also lay their hands open for the replay, round after round.
#include "HandFixture.h"

namespace {

class MahjongManagerTest : public HandFixture {};

TEST_F(MahjongManagerTest, ReplayModeReachesEverySeatThroughTheCommonBase)
{
    struct Seat {
        MahjongManager* pManager;
        MahjongManagerStatus eReplayStatus;
    };
    const Seat seats[] = {
        {left(), MM_STATUS_LIANG_DAO}, {mid(), MM_STATUS_NORMAL}, {right(), MM_STATUS_LIANG_DAO}};
    for (const Seat& seat : seats) {
        ASSERT_NE(seat.pManager, nullptr);
        EXPECT_FALSE(seat.pManager->isPlayRecord());
        EXPECT_EQ(seat.pManager->onGetMMStatus(), MM_STATUS_NORMAL);
        seat.pManager->setPlayRecord();
        EXPECT_TRUE(seat.pManager->isPlayRecord());
        EXPECT_EQ(seat.pManager->onGetMMStatus(), seat.eReplayStatus);
        seat.pManager->onSetMMStatus(MM_STATUS_OVER);
        seat.pManager->onGameBegin();
        EXPECT_EQ(seat.pManager->onGetMMStatus(), seat.eReplayStatus);
    }
}

TEST_F(MahjongManagerTest, LocalHandDroppedUnshownLeavesNoTouchHandlerBehind)
{
    ASSERT_NE(MidMahjongManager::create(), nullptr);
    engine::EngineTestEnv::step(); // the pool frees it
    tap(engine::Vec2(100, 40));    // would reach a freed listener owner
    SUCCEED();
}

} // namespace
