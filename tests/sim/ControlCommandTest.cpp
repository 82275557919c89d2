// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350-sim's control channel: reading its lines.
#include "ControlCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::sim {
namespace {

// Checks the text side of the control channel in two stages: ControlLines cuts incoming chunks
// into lines, and parseControlLine turns one line into a ControlCommand or refuses it with a
// message. Small builders make the expected commands, setting just the fields an action uses and
// leaving the others at their defaults, so that a parsed result can be compared as a whole.
// Accepted and refused lines are kept in tables, and a new command form needs a row in both.
ControlCommand command(ControlAction action) {
    ControlCommand c;
    c.action = action;
    return c;
}

ControlCommand withSwitch(ControlAction action, bool on) {
    ControlCommand c = command(action);
    c.on = on;
    return c;
}

ControlCommand pull(double seconds) {
    ControlCommand c = command(ControlAction::Pull);
    c.seconds = seconds;
    return c;
}

ControlCommand limits(int low, int high) {
    ControlCommand c = command(ControlAction::PanelLimits);
    c.low = low;
    c.high = high;
    return c;
}

ControlCommand fault(FaultKind kind, bool on) {
    ControlCommand c = withSwitch(ControlAction::Fault, on);
    c.fault = kind;
    return c;
}

ControlCommand error(std::uint8_t mask) {
    ControlCommand c = command(ControlAction::Error);
    c.mask = mask;
    return c;
}

ControlCommand busy(int ms, const char* text) {
    ControlCommand c = command(ControlAction::Busy);
    c.busyMs = ms;
    c.command = text;
    return c;
}

TEST(ControlCommand, readsEveryCommandAndItsArguments) {
    struct Case {
        const char* line;
        ControlCommand expected;
    };
    // The rows pin the edges: panel limits reach -99 and 99 and may be equal, and the error mask
    // is hexadecimal with or without 0x, so "80" gives 0x80. For busy, the first number is the
    // time and the rest is kept as text with its inner spaces, while the spaces before it are
    // skipped: "busy 0   06" yields "06".
    const Case cases[] = {
        {"", command(ControlAction::Nothing)},
        {"   ", command(ControlAction::Nothing)},
        {"pull 1", pull(1.0)},
        {"pull 0.5", pull(0.5)},
        {"  pull   0 ", pull(0.0)},
        {"local on", withSwitch(ControlAction::Local, true)},
        {"local off", withSwitch(ControlAction::Local, false)},
        {"panel-limits -50 60", limits(-50, 60)},
        {"panel-limits -99 99", limits(-99, 99)},
        {"panel-limits 5 5", limits(5, 5)},
        {"fault adc on", fault(FaultKind::Adc, true)},
        {"fault dcdc off", fault(FaultKind::DcDc, false)},
        {"fault heatsink on", fault(FaultKind::Heatsink, true)},
        {"error 80", error(0x80)},
        {"error 0x09", error(0x09)},
        {"error ff", error(0xFF)},
        {"error 0", error(0x00)},
        {"silent on", withSwitch(ControlAction::Silent, true)},
        {"noise off", withSwitch(ControlAction::Noise, false)},
        {"busy 1500 05 0 3", busy(1500, "05 0 3")},
        {"busy 0   06", busy(0, "06")},
        {"help", command(ControlAction::Help)},
    };
    for (const Case& c : cases) {
        // Starts from a mask that no row expects, so a parser that returns true without writing
        // its result fails the comparison.
        ControlCommand parsed = error(0x42);
        std::string message;
        EXPECT_TRUE(parseControlLine(c.line, &parsed, &message)) << c.line << ": " << message;
        EXPECT_TRUE(parsed == c.expected) << c.line;
    }
}

TEST(ControlCommand, refusesWithAOneLineMessage) {
    // Several rows sit just past a limit: 3601 seconds, -100 and 100 degrees of panel limit,
    // 3600001 ms, and "error 100", which read as hexadecimal no longer fits the 8-bit mask. Others
    // show that commands are case-sensitive and that surplus words are refused, not ignored.
    const char* refused[] = {
        "bogus",
        "PULL 1",
        "pull",
        "pull -1",
        "pull 3601",
        "pull soon",
        "pull 1 2",
        "pull nan",
        "local",
        "local yes",
        "local on off",
        "panel-limits 60 -50",
        "panel-limits -100 0",
        "panel-limits 0 100",
        "panel-limits 1.5 2",
        "panel-limits 1",
        "fault adc",
        "fault fan on",
        "fault adc maybe",
        "error",
        "error 100",
        "error 0x",
        "error g1",
        "error -1",
        "silent",
        "noise 1",
        "help me",
        "busy",
        "busy 1500",
        "busy -1 06",
        "busy soon 06",
        "busy 3600001 06",
    };
    for (const char* line : refused) {
        ControlCommand parsed;
        std::string message;
        EXPECT_FALSE(parseControlLine(line, &parsed, &message)) << line;
        EXPECT_FALSE(message.empty()) << line;
        EXPECT_EQ(message.find('\n'), std::string::npos) << line;
    }
}

TEST(ControlCommand, linesEndInLfOrCrLfAndOverlongOnesAreSkippedWhole) {
    ControlLines lines;
    // Maps an overlong line to a marker, so one vector comparison checks the count, order and kind
    // of the lines.
    auto texts = [](const std::vector<ControlLines::Line>& got) {
        std::vector<std::string> out;
        for (const auto& line : got) {
            out.push_back(line.tooLong ? "(too long)" : line.text);
        }
        return out;
    };
    // The unfinished "noi" is held back and completed by the next feed.
    EXPECT_EQ(texts(lines.feed("local on\r\nnoi")), std::vector<std::string>{"local on"});
    EXPECT_EQ(texts(lines.feed("se on\n")), std::vector<std::string>{"noise on"});
    // The overlong line must yield a single entry, and its line end must restore normal reading,
    // or "help" would be lost with it.
    const std::string longLine(ControlLines::kLongestLine + 50, 'x');
    EXPECT_EQ(texts(lines.feed(longLine + "\nhelp\n")),
              (std::vector<std::string>{"(too long)", "help"}));
    EXPECT_EQ(texts(lines.feed("pull 1")), std::vector<std::string>{});
    EXPECT_EQ(texts(lines.finish()), std::vector<std::string>{"pull 1"}) << "the end ends it";
}

} // namespace
} // namespace qm::sim
