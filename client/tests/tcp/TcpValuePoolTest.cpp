/*
 * Exercises TcpValuePool with heap-allocated Json values, first through a table of give and take
 * counts, then with one thread giving while another takes. Values go in through giveBack, which
 * empties the caller's vector, and come out through take, after which the caller owns and deletes
 * them. What is still inside at the end goes through freeAll or is left to the pool's destructor.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Tcp/TcpValuePool.h"

namespace {

std::vector<Json::Value*> someValues(int nCount)
{
    std::vector<Json::Value*> vecValues;
    for (int i = 0; i < nCount; ++i) {
        // Each value is filled with members, so the isNull check after take shows that the pool
        // has emptied it.
        vecValues.push_back(new Json::Value(Json::objectValue));
        (*vecValues.back())["cmd"] = 2005 + i;
        (*vecValues.back())["out_mjs"].append(31 + i);
    }
    return vecValues;
}

} // namespace

// The sanitizer builds check the rest: every value freed exactly once, on whichever thread, with
// no race between the giving and the taking thread.
TEST(TcpValuePool, ValuesGivenBackComeOutEmptyOldestFirstThenNewOnes)
{
    struct Case {
        int m_nGiven;
        int m_nTaken; // more than given: new values
        bool m_bFreeRest;
    };
    // With {2, 5, true} the first two takes return the two given pointers and the other three
    // return new values; {3, 1, false} leaves two values for the destructor.
    const Case cases[] = {{0, 0, false}, {0, 2, true}, {3, 3, false},
                          {3, 1, false}, {2, 5, true}, {4, 2, true}};
    for (const Case& c : cases) {
        TcpValuePool pool;
        std::vector<Json::Value*> vecGiven = someValues(c.m_nGiven);
        // Copied before giveBack, which clears vecGiven, so that the order can still be compared.
        const std::vector<Json::Value*> vecOrder = vecGiven;
        pool.giveBack(vecGiven);
        EXPECT_TRUE(vecGiven.empty());
        for (int i = 0; i < c.m_nTaken; ++i) {
            Json::Value* pValue = pool.take();
            ASSERT_NE(pValue, nullptr);
            EXPECT_TRUE(pValue->isNull()) << "taken value " << i;
            if (i < c.m_nGiven) {
                EXPECT_EQ(pValue, vecOrder[std::size_t(i)]) << "taken value " << i;
            }
            delete pValue;
        }
        if (c.m_bFreeRest) {
            pool.freeAll();
            Json::Value* pFresh = pool.take();
            EXPECT_TRUE(pFresh != nullptr && pFresh->isNull());
            delete pFresh;
        }
    }
}

TEST(TcpValuePool, GivingBackWhileAnotherThreadTakesAndFrees)
{
    TcpValuePool pool;
    std::thread taker([&pool] {
        for (int i = 0; i < 200; ++i) {
            delete pool.take();
            if (i % 3 == 0) {
                pool.freeAll();
            }
        }
    });
    // Gives 400 values against 200 takes, so the outcome depends on timing and no count is
    // checked.
    for (int i = 0; i < 200; ++i) {
        std::vector<Json::Value*> vecValues = someValues(2);
        pool.giveBack(vecValues);
    }
    taker.join();
}
