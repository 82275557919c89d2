// SPDX-License-Identifier: GPL-3.0-or-later
#include "Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

TEST(Event, SetResetAndWaitFollowTheLastCallWithinOneThread) {
    enum Op { Set, Reset };
    const struct {
        std::vector<Op> ops;
        bool isSet;
    } cases[] = {
        {{}, false},           {{Set}, true},        {{Set, Set}, true},
        {{Set, Reset}, false}, {{Reset, Set}, true}, {{Set, Reset, Set}, true},
    };
    for (const auto& c : cases) {
        EventGroup group;
        Event e(group), other(group);
        for (const Op op : c.ops) {
            op == Set ? e.Set() : e.Reset();
        }
        EXPECT_EQ(e.IsSet(), c.isSet) << c.ops.size();
        EXPECT_EQ(e.Wait(0), c.isSet) << c.ops.size();
        EXPECT_EQ(WaitAny({&other, &e}, 0), c.isSet) << c.ops.size();
        EXPECT_FALSE(other.IsSet()); // events of one group stay apart
    }
}

TEST(Event, SetCountShowsASetThatWasResetBeforeAnyoneLooked) {
    EventGroup group;
    Event e(group);
    const unsigned long before = e.SetCount();
    e.Reset();
    EXPECT_EQ(e.SetCount(), before) << "a reset is no set";
    e.Set();
    e.Reset();
    EXPECT_FALSE(e.IsSet());
    EXPECT_EQ(e.SetCount(), before + 1);
}

TEST(Event, WaitAnyReturnsForTheFirstOfSeveralAndTimesOutOtherwise) {
    EventGroup group;
    Event a(group), b(group);
    EXPECT_FALSE(WaitAny({&a, &b}, 0));
    b.Set();
    EXPECT_TRUE(WaitAny({&a, &b}, 5000));
    EXPECT_TRUE(b.Wait(0));
    EXPECT_FALSE(a.Wait(0));
}

// A Set that is reset at once, before the waiting thread wakes, must still release it. The
// pulses repeat until the waiter returns, so the test never depends on when it started waiting;
// a waiter that only looks at the current state would time out.
template <class WaitFn> bool ReleasedByPulses(Event& e, WaitFn wait) {
    std::atomic<bool> done{false};
    bool released = false;
    std::thread waiter([&] {
        released = wait();
        done = true;
    });
    while (!done) {
        e.Set();
        e.Reset();
        std::this_thread::yield();
    }
    waiter.join();
    return released;
}

TEST(Event, SetFollowedAtOnceByResetStillReleasesAWaiter) {
    constexpr int kLongMs = 60000;
    EventGroup group;
    Event e(group), other(group);
    EXPECT_TRUE(ReleasedByPulses(e, [&] { return e.Wait(kLongMs); }));
    EXPECT_TRUE(ReleasedByPulses(e, [&] { return WaitAny({&other, &e}, kLongMs); }));
    EXPECT_TRUE(ReleasedByPulses(e, [&] { return e.Wait(kWaitForever); }));
    EXPECT_TRUE(ReleasedByPulses(e, [&] { return WaitAny({&other, &e}, kWaitForever); }));
}

} // namespace
} // namespace qm
