#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Tcp/SyncQueue.h"

namespace {

// Spins (yielding) until the flag is set or a generous bound passes; never asserts on time.
bool waitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 2000000 && !flag.load(); ++i) {
        std::this_thread::yield();
    }
    return flag.load();
}

} // namespace

TEST(SyncQueue, ElementsComeOutInTheOrderTheyWentIn)
{
    SyncQueue<int> queue(32);
    EXPECT_TRUE(queue.IsEmpty());
    for (int i = 0; i < 32; ++i) {
        queue.Put(i);
    }
    EXPECT_TRUE(queue.IsFull());
    for (int i = 0; i < 32; ++i) {
        int n = -1;
        queue.Take(n);
        EXPECT_EQ(n, i);
    }
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(SyncQueue, ThirtyThirdPutBlocksUntilATakeAndLandsAtTheBack)
{
    SyncQueue<int> queue(32);
    for (int i = 0; i < 32; ++i) {
        queue.Put(i);
    }
    std::atomic<bool> bStarted{false}, bPut{false};
    std::thread putter([&] {
        bStarted = true;
        queue.Put(32);
        bPut = true;
    });
    ASSERT_TRUE(waitFor(bStarted));
    // The putter cannot get past a full queue; give it every chance to run.
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(bPut.load());
    int n = -1;
    queue.Take(n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(waitFor(bPut));
    putter.join();
    for (int i = 1; i <= 32; ++i) {
        queue.Take(n);
        EXPECT_EQ(n, i);
    }
}

TEST(SyncQueue, TakeFromEmptyBlocksUntilAPutAndGetsThatElement)
{
    SyncQueue<int*> queue(32);
    int value = 7;
    std::atomic<bool> bTaken{false};
    int* pGot = nullptr;
    std::thread taker([&] {
        queue.Take(pGot);
        bTaken = true;
    });
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(bTaken.load());
    queue.Put(&value);
    taker.join();
    EXPECT_EQ(pGot, &value);
}

TEST(SyncQueue, ManyPuttersOneTakerLoseNothing)
{
    SyncQueue<int> queue(4);
    std::vector<std::thread> vecPutters;
    for (int t = 0; t < 3; ++t) {
        vecPutters.emplace_back([&queue, t] {
            for (int i = 0; i < 500; ++i) {
                queue.Put(t * 1000 + i);
            }
        });
    }
    int lastOf[3] = {-1, -1, -1};
    for (int i = 0; i < 1500; ++i) {
        int n = 0;
        queue.Take(n);
        EXPECT_GT(n % 1000, lastOf[n / 1000]); // each putter's own order holds
        lastOf[n / 1000] = n % 1000;
    }
    for (std::thread& putter : vecPutters) {
        putter.join();
    }
    EXPECT_TRUE(queue.IsEmpty());
}

// A stop must end whatever the queue holds: blocked putters and takers all wake and fail,
// what is left can still be taken, and nothing is added after the close.
TEST(SyncQueue, CloseWakesEveryWaiterAndLeftElementsCanStillBeTaken)
{
    SyncQueue<int> full(2);
    full.Put(1);
    full.Put(2);
    SyncQueue<int> empty(2);
    std::atomic<int> nFailed{0};
    std::vector<std::thread> vecWaiters;
    for (int i = 0; i < 2; ++i) {
        vecWaiters.emplace_back([&] { nFailed += full.Put(3) ? 0 : 1; });
        vecWaiters.emplace_back([&] {
            int n = 0;
            nFailed += empty.Take(n) ? 0 : 1;
        });
    }
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    full.Close();
    empty.Close();
    for (std::thread& waiter : vecWaiters) {
        waiter.join();
    }
    EXPECT_EQ(nFailed.load(), 4);
    EXPECT_FALSE(empty.Put(4));
    EXPECT_TRUE(empty.IsEmpty());
    int n = 0;
    EXPECT_TRUE(full.Take(n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(full.Take(n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(full.Take(n));
}

// Handing over more than the capacity at once: the putter waits for room as often as needed,
// and the taker, taking whatever is there each time, sees everything in order.
TEST(SyncQueue, PutAllBeyondTheCapacityReachesTakeAllInOrder)
{
    SyncQueue<int> queue(4);
    std::vector<int> vecItems;
    for (int i = 0; i < 50; ++i) {
        vecItems.push_back(i);
    }
    std::size_t nPut = 0;
    std::thread putter([&] { nPut = queue.PutAll(vecItems); });
    std::vector<int> vecTaken;
    while (vecTaken.size() < vecItems.size()) {
        const std::size_t nBefore = vecTaken.size();
        ASSERT_TRUE(queue.TakeAll(vecTaken));
        EXPECT_GT(vecTaken.size(), nBefore);
        EXPECT_LE(vecTaken.size() - nBefore, 4u);
    }
    putter.join();
    EXPECT_EQ(nPut, vecItems.size());
    EXPECT_EQ(vecTaken, vecItems);
    EXPECT_TRUE(queue.IsEmpty());
}

// A stop ends a hand-over stuck on a full queue: it reports how many went in, and what went
// in can still be taken, then TakeAll fails.
TEST(SyncQueue, CloseEndsABlockedPutAllAndTakeAllGetsWhatIsLeft)
{
    SyncQueue<int> queue(3);
    const std::vector<int> vecItems = {1, 2, 3, 4, 5};
    std::atomic<std::size_t> nPut{0};
    std::thread putter([&] { nPut = queue.PutAll(vecItems); });
    // A loaded machine may take a while to run the putter; the bound only keeps a broken
    // queue from hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!queue.IsFull() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool bFull = queue.IsFull();
    queue.Close();
    putter.join();
    ASSERT_TRUE(bFull);
    EXPECT_EQ(nPut.load(), 3u);
    std::vector<int> vecTaken = {0};
    EXPECT_TRUE(queue.TakeAll(vecTaken));
    EXPECT_EQ(vecTaken, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(queue.TakeAll(vecTaken));
    EXPECT_EQ(vecTaken.size(), 4u);
}
