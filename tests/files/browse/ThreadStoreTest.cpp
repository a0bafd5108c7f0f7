/*
 * Tests CThreadStore, which keeps a quit token for each registered thread id, and CWhenZero, a
 * counter whose two events follow its passes through zero. CountedToken counts live tokens, so the
 * tests can see when the last handle deletes one.
 */
#include "files/browse/ThreadStore.h"
#include "files/browse/WhenZero.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Token = CThreadStore::Token;

namespace {

struct CountedToken : CThreadStore::CQuitThread {
    // Shared by every test, so counts are compared with a baseline rather than with zero.
    static inline std::atomic<int> alive{0};
    CountedToken() { ++alive; }
    ~CountedToken() override { --alive; }
};

} // namespace

TEST(ThreadStore, QuitAllFlagsEveryTokenAndForgetsIt) {
    CThreadStore store;
    Token a(new CountedToken), b(new CountedToken);
    // A default thread id, which belongs to no thread, is accepted as a key.
    store.Register(std::thread::id(), a);
    std::thread other([] {});
    store.Register(other.get_id(), b);
    other.join();
    // One handle belongs to the test and one to the store.
    EXPECT_EQ(a.UseCount(), 2);
    store.QuitAll();
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_TRUE(a->ShouldQuit());
    EXPECT_TRUE(b->ShouldQuit());
    EXPECT_EQ(a.UseCount(), 1) << "the store let go of its handle";
    // After QuitAll no store holds the token, and the call is expected to do nothing.
    CThreadStore::UnregisterFromOwner(a); // no owner any more: nothing happens
}

TEST(ThreadStore, UnregisterRemovesOnlyThatJobAndTheLastHandleDeletesTheToken) {
    const int before = CountedToken::alive;
    {
        CThreadStore store;
        std::thread t1([] {}), t2([] {});
        Token first(new CountedToken), second(new CountedToken);
        store.Register(t1.get_id(), first);
        store.Register(t2.get_id(), second);
        t1.join();
        t2.join();
        CThreadStore::UnregisterFromOwner(first);
        // Only the test's handle remains, so the store has let go of the first token.
        EXPECT_EQ(first.UseCount(), 1);
        EXPECT_FALSE(first->ShouldQuit()) << "unregistering is not quitting";
        EXPECT_FALSE(store.IsEmpty());
        first.Reset();
        // Of the two tokens, only the one still registered is alive.
        EXPECT_EQ(CountedToken::alive, before + 1);
    } // the store's destructor quits the rest
    EXPECT_EQ(CountedToken::alive, before);
}

TEST(WhenZero, EventsFollowTheTransitionsThroughZero) {
    CWhenZero<unsigned char> running;
    EXPECT_TRUE(running.IsZeroEvent().IsSet());
    EXPECT_FALSE(running.IsNonZeroEvent().IsSet());
    // Increment and Decrement return the value before the change: 0 and 1 going up, then 2, 1 and
    // 0 coming down.
    EXPECT_EQ(running.Increment(), 0);
    EXPECT_FALSE(running.IsZeroEvent().IsSet());
    EXPECT_TRUE(running.IsNonZeroEvent().IsSet());
    EXPECT_EQ(running.Increment(), 1);
    EXPECT_EQ(running.Decrement(), 2);
    EXPECT_FALSE(running.IsZeroEvent().IsSet());
    EXPECT_EQ(running.Decrement(), 1);
    // The zero event is set again when the value goes from 1 to 0.
    EXPECT_TRUE(running.IsZeroEvent().IsSet());
    EXPECT_FALSE(running.IsNonZeroEvent().IsSet());
    EXPECT_EQ(running.Decrement(), 0);
    // Decrementing from 0 wraps to 255; the events are not checked after that.
    EXPECT_EQ(running.Value(), 255) << "8-bit unsigned arithmetic";
}

TEST(WhenZero, AWaiterWakesWhenTheLastJobEnds) {
    CWhenZero<unsigned char> running;
    std::vector<std::thread> jobs;
    for (int i = 0; i < 8; ++i) {
        // All eight increments happen before any job starts, so the zero event cannot be set
        // early.
        running.Increment();
    }
    for (int i = 0; i < 8; ++i) {
        jobs.emplace_back([&, i] {
            // Staggered by 0 to 7 ms, so the decrements arrive at different times.
            std::this_thread::sleep_for(std::chrono::milliseconds(i));
            running.Decrement();
        });
    }
    EXPECT_TRUE(running.IsZeroEvent().Wait(10s));
    EXPECT_EQ(running.Value(), 0);
    for (auto& job : jobs) {
        job.join();
    }
}
