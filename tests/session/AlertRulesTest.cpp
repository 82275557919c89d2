// SPDX-License-Identifier: GPL-3.0-or-later
// The alert rules: what a status report or the link's state is news of, once per change.
#include "AlertRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qm {
namespace {

// Checks NextAlerts, which compares one observation with the AlertMemory left by the one before
// and gives the alerts that are new, plus the memory for the next call. An observation holds an
// optional device reading, whether the link is lost, and a time in milliseconds. The report table
// builds a memory for each case, while the other two tests feed step.memory back in, because rules
// that span several observations need that chain.
constexpr int kPid = 0;
constexpr int kProgram = 1;

AlertDeviceState Device(std::uint16_t word, int mode = kPid, bool running = false) {
    return {word, mode, running};
}

AlertMemory Knowing(std::optional<AlertDeviceState> device) {
    AlertMemory memory;
    memory.device = device;
    return memory;
}

Alert Alarm(std::uint16_t bits) {
    return {AlertKind::Alarm, bits};
}
const Alert kSetPoint{AlertKind::SetPointReached};
const Alert kProgramEnded{AlertKind::ProgramEnded};
const Alert kLinkLost{AlertKind::LinkLost};

struct ReportCase {
    const char* name;
    std::optional<AlertDeviceState> before; // none: the session's first report
    AlertDeviceState report;
    std::vector<Alert> alerts;
};

TEST(AlertRules, EachReportAlertsOnlyWhatChanged) {
    // An alarm alert carries the alarm bits now set, not just the added one: going from 0x0041 to
    // 0x0043 gives 0x0003. Bit 0x0100 is the set point being reached. The vectors are compared
    // element by element, so the order alarm, set point, program end is part of the rule.
    const ReportCase cases[] = {
        {"first report with an alarm", std::nullopt, Device(0x0041), {Alarm(0x0001)}},
        {"first report: set point and run are no news",
         std::nullopt,
         Device(0x0142, kProgram, true),
         {Alarm(0x0002)}},
        {"alarm that stays", Device(0x0041), Device(0x0041), {}},
        {"second alarm bit joins", Device(0x0041), Device(0x0043), {Alarm(0x0003)}},
        {"one alarm bit goes", Device(0x0043), Device(0x0042), {}},
        {"alarm ends", Device(0x0041), Device(0x0040), {}},
        {"set point reached", Device(0x0040, kPid, true), Device(0x0140, kPid, true), {kSetPoint}},
        {"set point held", Device(0x0140), Device(0x0140), {}},
        {"set point left", Device(0x0140), Device(0x0040), {}},
        {"program run ends",
         Device(0x0040, kProgram, true),
         Device(0x0040, kProgram, false),
         {kProgramEnded}},
        {"program run goes on", Device(0x0040, kProgram, true), Device(0x0040, kProgram, true), {}},
        {"stopped program stays stopped", Device(0x0040, kProgram), Device(0x0040, kProgram), {}},
        {"regulation (not a program) stops", Device(0x0040, kPid, true), Device(0x0040), {}},
        {"all at once, in order",
         Device(0x0040, kProgram, true),
         Device(0x0141, kProgram, false),
         {Alarm(0x0001), kSetPoint, kProgramEnded}},
        {"unreadable word is no alarm", Device(0x0040), Device(0xFFFF), {}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AlertStep step = NextAlerts(Knowing(c.before), {c.report, false, 0});
        EXPECT_EQ(step.alerts, c.alerts);
    }
}

TEST(AlertRules, AnUnreadableWordKeepsTheLastReadingForTheNextReport) {
    AlertStep step = NextAlerts(Knowing(Device(0x0040)), {Device(0xFFFF), false, 0});
    ASSERT_TRUE(step.memory.device);
    EXPECT_EQ(step.memory.device->statusWord, 0x0040);
    // Against the kept 0x0040, bit 0x0001 is new. Had 0xFFFF been remembered, that bit would
    // already count as set and the alarm would go untold.
    step = NextAlerts(step.memory, {Device(0x0041), false, 0});
    EXPECT_EQ(step.alerts, std::vector<Alert>{Alarm(0x0001)});
}

// One observation a row: the link's state at a time, and the alerts expected then.
struct LinkTick {
    bool lost;
    std::int64_t nowMs;
    bool alert;
};

TEST(AlertRules, ALinkLostTenSecondsAlertsOncePerLoss) {
    // The first loss starts at 1000 ms, so 10999 is 9999 ms in and silent, while 11000 completes
    // the ten seconds. The return at 75000 cancels the loss begun at 70000, so counting restarts
    // at 80000 and alerts at 90000.
    const LinkTick ticks[] = {
        {false, 0, false},     {true, 1000, false},  {true, 10999, false},
        {true, 11000, true},   {true, 11050, false}, {true, 60000, false},
        {false, 60050, false}, {true, 70000, false}, {false, 75000, false}, // back within 10 s
        {true, 80000, false},  {true, 89999, false}, {true, 90000, true},
    };
    AlertMemory memory;
    for (const LinkTick& tick : ticks) {
        SCOPED_TRACE(tick.nowMs);
        const AlertStep step = NextAlerts(memory, {std::nullopt, tick.lost, tick.nowMs});
        EXPECT_EQ(step.alerts, tick.alert ? std::vector<Alert>{kLinkLost} : std::vector<Alert>{});
        // Without this each tick would start from an empty memory, and the time since the loss
        // began could not build up.
        memory = step.memory;
    }
}

} // namespace
} // namespace qm
