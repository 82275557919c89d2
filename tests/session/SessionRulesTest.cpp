// SPDX-License-Identifier: GPL-3.0-or-later
// The session's pure rules: how fresh the device's values are, the look of a status word and
// what confirms a written program line.

#include "DeviceState.h"
#include "ProgramTransfer.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Silence, ThreeReportingPeriodsAndNeverLessThanTheFloor) {
    struct Case {
        bool telemetryOn;
        int periodTenths;
        std::int64_t expected;
    };
    for (const Case& c : {Case{false, 10, 30000}, Case{true, 10, 10000}, Case{true, 50, 15000},
                          Case{true, 255, 30000}, Case{true, 0, 30000}})
        EXPECT_EQ(SilenceLimitMs(c.telemetryOn, c.periodTenths, 10000, 10000), c.expected)
            << c.telemetryOn << " " << c.periodTenths;
}

TEST(Freshness, FollowsTheLinkAndTheLastFrame) {
    const std::int64_t limit = 10000;
    EXPECT_EQ(FreshnessOf(LinkState::Connected, 5000, 0, 15000, limit), Freshness::Current);
    EXPECT_EQ(FreshnessOf(LinkState::Connected, 5000, 0, 15001, limit), Freshness::Silent);
    // Nothing heard yet: counted from the connection.
    EXPECT_EQ(FreshnessOf(LinkState::Connected, std::nullopt, 1000, 11000, limit),
              Freshness::Current);
    EXPECT_EQ(FreshnessOf(LinkState::Connected, std::nullopt, 1000, 11001, limit),
              Freshness::Silent);
    // Frames from before a reconnection do not count against the new link.
    EXPECT_EQ(FreshnessOf(LinkState::Connected, 100, 20000, 25000, limit), Freshness::Current);
    EXPECT_EQ(FreshnessOf(LinkState::Lost, 5000, 0, 5001, limit), Freshness::Old);
    EXPECT_EQ(FreshnessOf(LinkState::Reconnecting, 5000, 0, 5001, limit), Freshness::Old);
    EXPECT_EQ(FreshnessOf(LinkState::Closed, 0, 0, 99999, limit), Freshness::Current);
}

TEST(Look, AnAlarmBitWinsThenTheControlBit) {
    EXPECT_EQ(LookOf(0x0040), StatusLook::Remote);
    EXPECT_EQ(LookOf(0x0000), StatusLook::Local);
    EXPECT_EQ(LookOf(0x0041), StatusLook::Alarm);
    EXPECT_EQ(LookOf(0x0002), StatusLook::Alarm);
    EXPECT_EQ(LookOf(0x0180), StatusLook::Local);
}

TEST(WrittenLine, IsConfirmedByAReplyWithItsNumbers) {
    const ProgramRow written{3, 4, 25.55, 600, 5, 1};
    ProgramLineReply reply{3, 4, 25.6, 600, 5, 1, true};
    EXPECT_TRUE(ReplyConfirms(reply, 3, written)); // the device keeps tenths
    ProgramLineReply other = reply;
    other.SetPoint = 25.4;
    EXPECT_FALSE(ReplyConfirms(other, 3, written));
    other = reply;
    other.NextLine = 6;
    EXPECT_FALSE(ReplyConfirms(other, 3, written));
    EXPECT_FALSE(ReplyConfirms(reply, 2, written));
    other = reply;
    other.allRead = false;
    EXPECT_FALSE(ReplyConfirms(other, 3, written));
}

} // namespace
} // namespace qm
