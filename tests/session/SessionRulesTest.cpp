// SPDX-License-Identifier: GPL-3.0-or-later
// The session's pure rules: how fresh the device's values are, the look of a status word, the
// pause between reopen attempts, what confirms a written program line, and the program's rules
// for set points in tenths and lines never read.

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

TEST(ReopenPause, DoublesFromTheFirstUpToTheLongest) {
    const std::pair<int, std::int64_t> cases[] = {{1, 50},  {2, 100},  {3, 200},  {4, 400},
                                                  {5, 800}, {6, 1500}, {7, 1500}, {1000000, 1500}};
    for (const auto& [failed, pause] : cases)
        EXPECT_EQ(ReopenPauseMs(failed, 50, 1500), pause) << failed;
    EXPECT_EQ(ReopenPauseMs(5, 0, 1500), 0);
    EXPECT_EQ(ReopenPauseMs(3, 2000, 1500), 1500);
}

TEST(WrittenLine, IsConfirmedByAReplyWithItsNumbersInTenths) {
    const ProgramRow written{3, 4, 25.6, 600, 5, 1};
    ProgramLineReply reply{3, 4, 25.6, 600, 5, 1, true};
    EXPECT_TRUE(ReplyConfirms(reply, 3, written));
    EXPECT_TRUE(ReplyConfirms(reply, 3, {3, 4, 25.6000000001, 600, 5, 1})) << "float noise";
    EXPECT_FALSE(ReplyConfirms(reply, 3, {3, 4, 25.55, 600, 5, 1}))
        << "25.55 written, 25.6 stored: the device did not keep what was written";
    ProgramLineReply other = reply;
    other.SetPoint = 25.5;
    EXPECT_FALSE(ReplyConfirms(other, 3, written));
    other = reply;
    other.NextLine = 6;
    EXPECT_FALSE(ReplyConfirms(other, 3, written));
    EXPECT_FALSE(ReplyConfirms(reply, 2, written));
    other = reply;
    other.allRead = false;
    EXPECT_FALSE(ReplyConfirms(other, 3, written));
}

TEST(ProgramRules, ASetPointMustBeWholeTenths) {
    const std::pair<double, bool> cases[] = {
        {25.5, true}, {-12.3, true}, {0.1 + 0.2, true}, {25.55, false}, {2.05, false}};
    for (const auto& [setPoint, ok] : cases) {
        const ProgramRow row{0, 0, setPoint, 10, 1, 0};
        const std::vector<RowFault> faults = RowFaults(row, -90.0f, 90.0f);
        const std::vector<RowFault> expected =
            ok ? std::vector<RowFault>{} : std::vector<RowFault>{RowFault::SetPointNotTenths};
        EXPECT_EQ(faults, expected) << setPoint;
    }
    ProgramRows rows = EmptyProgramRows();
    rows[0] = {0, 0, 25.5, 10, 0, 0};
    rows[1] = {0, 1, 25.55, 10, 0, 0};
    EXPECT_EQ(RowsToWrite(rows, -90.0f, 90.0f), std::vector<int>{0});
}

// A line whose reply did not come is unknown: the walk cannot say the program ends there, nor
// that the lines after it are unreachable.
TEST(ProgramRules, AWalkThatReachesALineNotReadDoesNotEndTheProgram) {
    ProgramRows rows = EmptyProgramRows();
    for (int line : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10})
        rows[line] = {0, line, 20.0 + line, 60, (line + 1) % kPrgLineCount, 0};
    EXPECT_TRUE(RowUnknown(rows[4]));
    EXPECT_FALSE(RowUnknown(rows[3]));
    const ProgramPreview walk = WalkProgram(rows, -90.0f, 90.0f);
    EXPECT_EQ(walk.end, ProgramPreview::End::UnknownLine);
    EXPECT_EQ(walk.endLine, 4);
    EXPECT_EQ(walk.steps.size(), 4u);
    EXPECT_TRUE(walk.unreachable.empty());

    rows[4] = {0, 4, 24.0, 60, 5, 0};
    const ProgramPreview whole = WalkProgram(rows, -90.0f, 90.0f);
    EXPECT_EQ(whole.end, ProgramPreview::End::Repeats);
    EXPECT_EQ(whole.steps.size(), std::size_t(kPrgLineCount));

    rows[4].Time = 0; // read, but it cannot run: the program ends there
    const ProgramPreview ends = WalkProgram(rows, -90.0f, 90.0f);
    EXPECT_EQ(ends.end, ProgramPreview::End::InvalidLine);
    EXPECT_EQ(ends.endLine, 4);
    EXPECT_EQ(ends.unreachable, (std::vector<int>{5, 6, 7, 8, 9, 10}));
}

} // namespace
} // namespace qm
