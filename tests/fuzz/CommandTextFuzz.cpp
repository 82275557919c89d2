// SPDX-License-Identifier: GPL-3.0-or-later
// How the virtual thermostat reads typed commands, and how qm7350-sim reads its control lines.
// Any text: the words of a command are its non-blank runs, a number read from any word reads
// back from its plain form, a control line that reads has values in range, and control lines
// come out the same however the channel's bytes were cut. Values: the link's program-line
// command, the device's own number formats and every control command read back unchanged.
#include "FuzzCheck.h"
#include "Numbers.h"
#include "Protocol.h"

#include "CommandText.h"
#include "ControlCommand.h"
#include "DeviceTypes.h"
#include "Frames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using qm::sim::ControlAction;
using qm::sim::ControlCommand;
using qm::sim::ControlLines;

void CheckWords(std::string_view text) {
    const qm::sim::CommandLine line = qm::sim::splitCommand(text);
    std::string joined = line.code;
    std::size_t count = line.code.empty() ? 0 : 1;
    QM_FUZZ_REQUIRE(!line.code.empty() || line.args.empty());
    for (const std::string& arg : line.args) {
        QM_FUZZ_REQUIRE(!arg.empty());
        joined += arg;
        ++count;
    }
    QM_FUZZ_REQUIRE(!qm::fuzz::Contains(joined, " "));
    QM_FUZZ_REQUIRE(joined == qm::RemoveChar(text, ' '));
    std::size_t runs = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        runs += text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
    }
    QM_FUZZ_REQUIRE(count == runs);
}

void CheckNumbers(std::string_view word) {
    int value = 0;
    if (qm::sim::parseInteger(word, &value)) {
        int again = 0;
        QM_FUZZ_REQUIRE(qm::sim::parseInteger(std::to_string(value), &again) && again == value);
    }
    int tenths = 0;
    // Rounding may carry a number of six integer digits into seven, which no longer reads.
    if (qm::sim::parseTenths(word, &tenths) && std::abs(tenths) < 10'000'000) {
        int again = 0;
        QM_FUZZ_REQUIRE(qm::sim::parseTenths(qm::sim::plainTenths(tenths), &again));
        QM_FUZZ_REQUIRE(again == tenths);
    }
}

void CheckControlLine(std::string_view line) {
    ControlCommand command;
    std::string error;
    if (!qm::sim::parseControlLine(line, &command, &error)) {
        QM_FUZZ_REQUIRE(!error.empty());
        return;
    }
    QM_FUZZ_REQUIRE(command.seconds >= 0.0 && command.seconds <= qm::sim::kLongestPull);
    QM_FUZZ_REQUIRE(command.low <= command.high);
    QM_FUZZ_REQUIRE(command.low >= qm::sim::kDeviceLowest &&
                    command.high <= qm::sim::kDeviceHighest);
}

std::vector<ControlLines::Line> ControlChannel(std::string_view bytes, std::size_t cut) {
    ControlLines channel;
    std::vector<ControlLines::Line> lines;
    for (std::size_t at = 0; at < bytes.size(); at += cut) {
        for (auto& line : channel.feed(bytes.substr(at, cut))) {
            lines.push_back(std::move(line));
        }
    }
    for (auto& line : channel.finish()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

void CheckControlChannel(std::string_view bytes) {
    const auto whole = ControlChannel(bytes, std::max<std::size_t>(bytes.size(), 1));
    const auto single = ControlChannel(bytes, 1);
    QM_FUZZ_REQUIRE(whole.size() == single.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        QM_FUZZ_REQUIRE(whole[i].text == single[i].text && whole[i].tooLong == single[i].tooLong);
        QM_FUZZ_REQUIRE(whole[i].text.size() <= ControlLines::kLongestLine);
        QM_FUZZ_REQUIRE(!qm::fuzz::Contains(whole[i].text, "\n"));
    }
}

// What the device reads from the link's program-line command.
void RoundTripProgramLineCommand(FuzzedDataProvider& values) {
    const int program = values.ConsumeIntegral<int>();
    const int line = values.ConsumeIntegral<int>();
    const double setPoint = values.ConsumeFloatingPointInRange(-99999.0, 99999.0);
    const int time = values.ConsumeIntegral<int>();
    const int next = values.ConsumeIntegral<int>();
    const int mode = values.ConsumeIntegral<int>();
    const qm::sim::CommandLine read = qm::sim::splitCommand(
        qm::WriteProgramLineCommand(program, line, setPoint, time, next, mode));
    QM_FUZZ_REQUIRE(read.code == "05" && read.args.size() == 6);
    const int sent[] = {program, line, 0, time, next, mode};
    for (const std::size_t i : {0, 1, 3, 4, 5}) {
        int got = 0;
        // The device reads no "-2147483648": no value it keeps comes near.
        if (sent[i] != std::numeric_limits<int>::min()) {
            QM_FUZZ_REQUIRE(qm::sim::parseInteger(read.args[i], &got) && got == sent[i]);
        }
    }
    // Rounded twice: to hundredths by the link, to the tenths it keeps by the device.
    int tenths = 0;
    QM_FUZZ_REQUIRE(qm::sim::parseTenths(read.args[2], &tenths));
    QM_FUZZ_REQUIRE(std::fabs(tenths / 10.0 - setPoint) <= 0.005 + 0.05 + 1e-9);
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// One control command from the values, in the form its help text gives.
void RoundTripControlCommand(FuzzedDataProvider& values) {
    ControlCommand sent;
    std::string line;
    const char* const onOff[] = {"off", "on"};
    const char* const faults[] = {"adc", "dcdc", "heatsink"};
    switch (values.ConsumeIntegralInRange(0, 6)) {
    case 0:
        sent.action = ControlAction::Pull;
        sent.seconds = values.ConsumeIntegralInRange(0, 36000) / 10.0;
        line = "pull " + std::to_string(sent.seconds);
        break;
    case 1:
        sent.action = ControlAction::PanelLimits;
        sent.low = values.ConsumeIntegralInRange(qm::sim::kDeviceLowest, qm::sim::kDeviceHighest);
        sent.high = values.ConsumeIntegralInRange(sent.low, qm::sim::kDeviceHighest);
        line = "panel-limits " + std::to_string(sent.low) + "  " + std::to_string(sent.high);
        break;
    case 2:
        sent.action = ControlAction::Fault;
        sent.fault = static_cast<qm::sim::FaultKind>(values.ConsumeIntegralInRange(0, 2));
        sent.on = values.ConsumeBool();
        line = std::string("fault ") + faults[static_cast<int>(sent.fault)] + " " + onOff[sent.on];
        break;
    case 3:
        sent.action = ControlAction::Error;
        sent.mask = values.ConsumeIntegral<std::uint8_t>();
        line = (values.ConsumeBool() ? "error 0x" : "error ") + Hex(sent.mask);
        break;
    default: {
        const ControlAction switches[] = {ControlAction::Local, ControlAction::Silent,
                                          ControlAction::Noise};
        const char* const names[] = {"local", "silent", "noise"};
        const int which = values.ConsumeIntegralInRange(0, 2);
        sent.action = switches[which];
        sent.on = values.ConsumeBool();
        line = std::string(" ") + names[which] + " " + onOff[sent.on] + " ";
    }
    }
    ControlCommand got;
    std::string error;
    QM_FUZZ_REQUIRE(qm::sim::parseControlLine(line, &got, &error));
    QM_FUZZ_REQUIRE(got == sent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckWords(text);
    for (const std::string& word : qm::sim::splitCommand(text).args) {
        CheckNumbers(word);
    }
    CheckNumbers(text);
    CheckControlLine(text);
    CheckControlChannel(text);
    FuzzedDataProvider values(data, size);
    RoundTripProgramLineCommand(values);
    RoundTripControlCommand(values);
    return 0;
}
