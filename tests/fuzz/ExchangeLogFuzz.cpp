// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange log read back for a replay. Any text:
//   - every entry is a command or a frame that opens with a frame character;
//   - the entries written out again as log lines read back the same, at the same times of day
//     (the days they fall on may differ: the lines between them that were no entries count too);
//   - the replay script keeps every entry: one step per command, every frame either the answer
//     of the command before it or unasked;
//   - the replay device answers each recorded command, sent as typed, with its echo and exactly
//     the recorded answer, and reports no difference.
#include "FuzzCheck.h"

#include "ExchangeLog.h"
#include "LineDiscipline.h"
#include "ReplayDevice.h"
#include "ReplayScript.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qm::sim::ExchangeEntry;
using qm::sim::ExchangeLog;
using qm::sim::ExchangeSide;
using qm::sim::Millis;

constexpr Millis kDay = 24 * 60 * 60 * 1000;

std::string TimeOfDay(Millis time) {
    const Millis t = ((time % kDay) + kDay) % kDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(t / 3600000),
                  static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 % 60),
                  static_cast<int>(t % 1000));
    return text;
}

std::string Rewritten(const ExchangeLog& log) {
    std::string text;
    for (const ExchangeEntry& entry : log.entries) {
        text += TimeOfDay(entry.time) +
                (entry.side == ExchangeSide::Written ? "\t[INTERFACE\\NXLWrite line 34]  ("
                                                     : "\t[INTERFACE\\NXLRead line 180]  (") +
                entry.text + ")\r\n";
    }
    return text;
}

void CheckEntries(const ExchangeLog& log) {
    for (const ExchangeEntry& entry : log.entries) {
        QM_FUZZ_REQUIRE(!entry.text.empty());
        if (entry.side == ExchangeSide::Received) {
            QM_FUZZ_REQUIRE(std::string_view("<$@#{").find(entry.text.front()) !=
                            std::string_view::npos);
        }
    }
    const ExchangeLog again = qm::sim::parseExchangeLog(Rewritten(log));
    QM_FUZZ_REQUIRE(again.entries.size() == log.entries.size());
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        QM_FUZZ_REQUIRE(again.entries[i].side == log.entries[i].side);
        QM_FUZZ_REQUIRE(again.entries[i].text == log.entries[i].text);
        QM_FUZZ_REQUIRE((again.entries[i].time - log.entries[i].time) % kDay == 0);
    }
}

void CheckScript(const ExchangeLog& log, const qm::sim::ReplayScript& script) {
    std::size_t commands = 0;
    for (const ExchangeEntry& entry : log.entries) {
        commands += entry.side == ExchangeSide::Written ? 1 : 0;
    }
    QM_FUZZ_REQUIRE(script.steps.size() == commands);
    std::size_t frames = script.beforeFirst.size();
    for (const qm::sim::ReplayStep& step : script.steps) {
        frames += step.answer.size() + step.unasked.size();
        for (const std::string& answer : step.answer) {
            QM_FUZZ_REQUIRE(answer.starts_with('<') && answer.ends_with(';'));
        }
    }
    QM_FUZZ_REQUIRE(frames == log.entries.size() - commands);
}

// What the device echoes of a command typed in full: all of it when it is printable and fits.
bool EchoedWhole(const std::string& command) {
    if (command.size() > qm::sim::LineDiscipline::kInputCapacity) {
        return false;
    }
    for (const char c : command) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

void CheckServed(const qm::sim::ReplayScript& script) {
    std::vector<std::string> reports;
    qm::sim::ReplayDevice device(script,
                                 [&reports](const std::string& text) { reports.push_back(text); });
    for (const qm::sim::ReplayStep& step : script.steps) {
        if (!EchoedWhole(step.command)) {
            return; // the rest of the log no longer lines up with what the device took
        }
        device.receive("\r" + step.command + "\r");
        const std::string output = device.readAll();
        std::string answer;
        for (std::size_t i = 0; i < step.answer.size(); ++i) {
            answer += i == 0 ? qm::sim::LineDiscipline::answerLine(step.answer[i])
                             : step.answer[i] + "\r\n";
        }
        // Unasked frames whose time has come may come before the first answer and after each
        // (the device's clock stands at the first command).
        const std::string echo = ">" + step.command;
        QM_FUZZ_REQUIRE(output.starts_with(echo));
        QM_FUZZ_REQUIRE(output.find(answer, echo.size()) != std::string::npos);
        for (const std::string& report : reports) {
            QM_FUZZ_REQUIRE(!qm::fuzz::Contains(report, "differs"));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ExchangeLog log = qm::sim::parseExchangeLog(input);
    CheckEntries(log);
    const qm::sim::ReplayScript script = qm::sim::makeReplayScript(log);
    CheckScript(log, script);
    CheckServed(script);
    return 0;
}
