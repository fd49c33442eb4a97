#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Tcp/TcpFreeList.h"

namespace {

std::vector<Json::Value*> someValues(int nCount)
{
    std::vector<Json::Value*> vecValues;
    for (int i = 0; i < nCount; ++i) {
        vecValues.push_back(new Json::Value(Json::objectValue));
        (*vecValues.back())["cmd"] = 2005 + i;
    }
    return vecValues;
}

} // namespace

// The sanitizer builds check what matters here: every value freed exactly once, on whichever
// thread, with no race between the handing and the freeing thread.
TEST(TcpFreeList, ValuesHandedOverAreFreedOnceWhereverTheyEnd)
{
    struct Case {
        int m_nBatches;
        int m_nFreeOnesPerBatch; // one-by-one frees after each batch, more than it holds too
        bool m_bFreeOnOtherThread;
        bool m_bLeaveForDestructor;
    };
    const Case cases[] = {
        {0, 0, false, false}, {1, 0, false, false}, {3, 0, true, false}, {2, 0, true, true},
        {1, 0, false, true},  {3, 3, false, false}, {2, 6, false, true}, {3, 1, true, false},
    };
    for (const Case& c : cases) {
        TcpFreeList freeList;
        for (int i = 0; i < c.m_nBatches; ++i) {
            std::vector<Json::Value*> vecValues = someValues(4);
            freeList.giveBack(vecValues);
            EXPECT_TRUE(vecValues.empty());
            for (int j = 0; j < c.m_nFreeOnesPerBatch; ++j) {
                freeList.freeOne();
            }
        }
        if (c.m_bLeaveForDestructor) {
            continue;
        }
        if (c.m_bFreeOnOtherThread) {
            std::thread([&freeList] { freeList.freeAll(); }).join();
        } else {
            freeList.freeAll();
        }
        freeList.freeAll(); // nothing left: harmless
    }
}

TEST(TcpFreeList, HandingOverWhileAnotherThreadFrees)
{
    TcpFreeList freeList;
    std::thread freer([&freeList] {
        for (int i = 0; i < 200; ++i) {
            freeList.freeOne();
            if (i % 3 == 0) {
                freeList.freeAll();
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        std::vector<Json::Value*> vecValues = someValues(2);
        freeList.giveBack(vecValues);
    }
    freer.join();
}
