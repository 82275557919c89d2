// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayScript.h"

#include <algorithm>

namespace qm::sim {

namespace {

// Splits a recorded log into what answers each command and what is sent by the clock.
// makeReplayScript walks the entries once, in log order: a written entry opens a step, and
// received ones join the latest step or beforeFirst, with times relative to timeBase.
Millis timeBase(const std::vector<ExchangeEntry>& entries) {
    const auto command = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.side == ExchangeSide::Written;
    });
    if (command != entries.end()) {
        return command->time;
    }
    return entries.empty() ? 0 : entries.front().time;
}

bool isReply(std::string_view frame) {
    return frame.starts_with('<');
}

} // namespace

std::string sentFrame(std::string_view logged) {
    return logged.starts_with('{') ? std::string(logged) : std::string(logged) + ";";
}

ReplayScript makeReplayScript(const ExchangeLog& log) {
    ReplayScript script;
    script.identity = log.identity;
    const Millis base = timeBase(log.entries);
    for (const ExchangeEntry& entry : log.entries) {
        if (entry.side == ExchangeSide::Written) {
            script.steps.push_back({entry.text, {}, {}});
            continue;
        }
        // Looked up afresh for each entry, since push_back may move the steps. It is null until
        // the first command, so even a '<' frame goes to beforeFirst then.
        ReplayStep* step = script.steps.empty() ? nullptr : &script.steps.back();
        // A telemetry line or a report may come between a command and its reply.
        if (step && isReply(entry.text)) {
            step->answer.push_back(sentFrame(entry.text));
        } else {
            (step ? step->unasked : script.beforeFirst)
                .push_back({entry.time - base, sentFrame(entry.text)});
        }
    }
    return script;
}

} // namespace qm::sim
