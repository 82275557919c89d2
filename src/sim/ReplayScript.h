// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the replay of an exchange log answers, and what it sends unasked. Pure functions.
//
// Each recorded command is answered with the reply frames ('<') that the log has after it and
// before the next command. Every other received frame (notifications, telemetry, anything
// before the first command) came unasked: it goes out at its recorded time, counted from the
// first command.

#include "Clock.h"
#include "ExchangeLog.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm::sim {

struct UnaskedFrame {
    Millis at = 0;     // device time after the first command (negative: before it)
    std::string frame; // as the device sent it, without a line end
    bool operator==(const UnaskedFrame&) const = default;
};

struct ReplayStep {
    std::string command;
    std::vector<std::string> answer;   // frames as the device sent them
    std::vector<UnaskedFrame> unasked; // after the command, until the next one
    bool operator==(const ReplayStep&) const = default;
};

struct ReplayScript {
    std::vector<UnaskedFrame> beforeFirst; // unasked frames before the first command
    std::vector<ReplayStep> steps;
    std::string identity; // from the log's loss or recovery entries; empty for none
};

// The time base is the first command, or the first frame when the log has no command.
ReplayScript makeReplayScript(const ExchangeLog& log);

// The log drops the ';' that ends a '<', '$', '@' or '#' frame; a '{' frame is logged whole.
std::string sentFrame(std::string_view logged);

} // namespace qm::sim
