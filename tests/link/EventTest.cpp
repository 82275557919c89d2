#include "Event.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Event, WaitAnyReturnsForTheFirstOfSeveralAndTimesOutOtherwise) {
    EventGroup group;
    Event a(group), b(group);
    EXPECT_FALSE(WaitAny({&a, &b}, 0));
    b.Set();
    EXPECT_TRUE(WaitAny({&a, &b}, 5000));
    EXPECT_TRUE(b.Wait(0));
    EXPECT_FALSE(a.Wait(0));
}

} // namespace
} // namespace qm
