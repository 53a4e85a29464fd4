/*
 * Checks that CLoadThread runs posted jobs one at a time, in posting order, on one thread other
 * than the caller's. It also checks that destroying it still runs every job already queued before
 * the destructor returns. Each Post hands back a future that is ready once its job has run.
 */
#include "common/core/CLoadThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

TEST(CLoadThread, JobsRunInOrderOnOneOtherThread)
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<std::future<void>> done;
    {
        CLoadThread loads;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // The first job holds the thread: the later ones queue behind it.
        done.push_back(loads.Post([&, released] {
            released.wait();
            order.push_back(0);
            threads.push_back(std::this_thread::get_id());
        }));
        for (int i = 1; i < 4; ++i)
            done.push_back(loads.Post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            }));
        // The first job is blocked on the promise, so the last job cannot have finished within 20
        // ms; a pass shows jobs queue rather than run side by side.
        EXPECT_EQ(done.back().wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        release.set_value();
        done.back().wait();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(threads.size(), 4u);
        EXPECT_NE(threads[0], std::this_thread::get_id());
        for (const std::thread::id& id : threads)
            EXPECT_EQ(id, threads[0]);
    }
}

TEST(CLoadThread, EndingRunsWhatIsQueued)
{
    std::atomic<int> ran{0};
    std::vector<std::future<void>> done;
    {
        CLoadThread loads;
        for (int i = 0; i < 5; ++i)
            done.push_back(loads.Post([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ran;
            }));
    }
    // The count is read only after the scope has closed, so a pass shows the destructor ran all
    // five jobs rather than dropping them.
    EXPECT_EQ(ran.load(), 5);
    for (std::future<void>& f : done)
        EXPECT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}
