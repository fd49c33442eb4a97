#include "Mahjong/MahjongManager.h"

#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The shape of an opponent manager: it keeps the base's replay flag and also turns its hand
// face up for the replay.
class ReplayingManager : public MahjongManager {
public:
    void onSetMMStatus(MahjongManagerStatus eStatus) override { m_eStatus = eStatus; }
    MahjongManagerStatus onGetMMStatus() override { return m_eStatus; }
    void onGameBegin() override {}
    void onGetInHandMj(std::vector<int>&) override {}
    void onRefreshMj(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                     std::vector<int>&) override
    {
    }
    void onPlayOutOneMj(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                        std::vector<int>&, int, MahjongIndicate*) override
    {
    }
    void onGetOneMj(int) override {}
    void onPeng(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&, std::vector<int>&,
                int) override
    {
    }
    void onBePenged(int) override {}
    void onFangGang(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                    std::vector<int>&, int) override
    {
    }
    void onBeFangGanged(int) override {}
    void onMingGang(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                    std::vector<int>&, int) override
    {
    }
    void onAnGang(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                  std::vector<int>&, int) override
    {
    }
    void onLiangDao(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                    std::vector<int>&) override
    {
    }
    void onZiMoHu(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                  std::vector<int>&) override
    {
    }
    void onFangPaoHu(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                     std::vector<int>&) override
    {
    }
    void onBeFangPaoHued(int) override {}
    void onQiangGangHu(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                       std::vector<int>&) override
    {
    }
    void onGameOver() override {}
    void setPlayRecord() override
    {
        MahjongManager::setPlayRecord();
        m_eStatus = MM_STATUS_LIANG_DAO;
    }

private:
    MahjongManagerStatus m_eStatus = MM_STATUS_NORMAL;
};

TEST(MahjongManagerTest, ReplayModeReachesTheSeatThroughTheCommonBase)
{
    engine::EngineTestEnv env;
    ReplayingManager* pSeat = engine::createAutoreleased<ReplayingManager>();
    ASSERT_NE(pSeat, nullptr);
    MahjongManager* pManager = pSeat;
    EXPECT_FALSE(pManager->isPlayRecord());
    pManager->setPlayRecord();
    EXPECT_TRUE(pManager->isPlayRecord());
    EXPECT_EQ(pManager->onGetMMStatus(), MM_STATUS_LIANG_DAO);
}

} // namespace
