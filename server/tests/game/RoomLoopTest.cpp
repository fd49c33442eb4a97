// Work handed to room loops: it runs on the loop's own thread, in the order posted, answers
// come back to the posting loop the same way, and a loop that is stopped runs what it was
// given first. Real threads and event bases; run under ThreadSanitizer too.
#include "game/RoomLoop.h"
#include "game/LoopInbox.h"

#include <event2/event.h>
#include <event2/thread.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int kTasks = 20000;

class LoopHandOver : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(evthread_use_pthreads(), 0); }
};

TEST_F(LoopHandOver, TasksRunOnTheLoopThreadInTheOrderPosted)
{
    for (int loops : {1, 4}) {
        std::vector<std::unique_ptr<server::RoomLoop>> vecLoops;
        std::vector<std::vector<int>> seen(loops);
        std::vector<int> offThread(loops, 0);
        for (int i = 0; i < loops; ++i) vecLoops.push_back(server::RoomLoop::create(i));
        for (int n = 0; n < kTasks; ++n) {
            server::RoomLoop& loop = *vecLoops[n % loops];
            loop.post([&loop, &seen, &offThread, n] {
                offThread[loop.index()] += loop.inLoopThread() ? 0 : 1;
                seen[loop.index()].push_back(n);
            });
        }
        vecLoops.clear(); // joins: every task has run
        for (int i = 0; i < loops; ++i) {
            SCOPED_TRACE(testing::Message() << loops << " loops, loop " << i);
            EXPECT_EQ(offThread[i], 0);
            ASSERT_EQ(seen[i].size(), size_t(kTasks / loops));
            for (size_t k = 0; k < seen[i].size(); ++k) ASSERT_EQ(seen[i][k], int(k) * loops + i);
        }
    }
}

// A request goes to a room loop and its answer back to the main loop, as a room's messages do.
TEST_F(LoopHandOver, AnswersComeBackToThePostingLoopInOrder)
{
    event_base* mainBase = event_base_new();
    ASSERT_NE(mainBase, nullptr);
    {
        auto answers = std::make_unique<server::LoopInbox>(mainBase);
        auto loop = server::RoomLoop::create(0);
        ASSERT_TRUE(answers->valid());
        ASSERT_NE(loop, nullptr);
        std::vector<int> vecAnswers;
        int roomState = 0; // touched on the room loop only
        for (int n = 0; n < kTasks; ++n)
            loop->post([&, n] {
                roomState += n;
                int answer = roomState;
                answers->post([&, answer, n] {
                    vecAnswers.push_back(answer);
                    if (n == kTasks - 1) event_base_loopbreak(mainBase);
                });
            });
        event_base_loop(mainBase, EVLOOP_NO_EXIT_ON_EMPTY);
        ASSERT_EQ(vecAnswers.size(), size_t(kTasks));
        int sum = 0;
        for (int n = 0; n < kTasks; ++n) {
            sum += n;
            ASSERT_EQ(vecAnswers[n], sum);
        }
        loop.reset();
    }
    event_base_free(mainBase);
}

} // namespace
