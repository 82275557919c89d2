// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual thermostat's command handling, through its serial line: the input is any typed
// text, one command per CR. Every command is echoed (its printable characters, as far as the
// device holds them) and answered with one reply frame, followed only by whole notifications;
// the reply is either an error reply the link decodes to a non-zero code, or the answer to the
// command's code that the link's decoders read without a missing field.
#include "FakeEnvironment.h"
#include "FuzzCheck.h"
#include "ProgramRules.h"
#include "Protocol.h"

#include "CommandText.h"
#include "Thermostat.h"

#include <cstdint>
#include <string>

namespace {

using qm::sim::Thermostat;

const qm::test::FakeEnvironment kEnvironment;

std::string Echo(std::string_view command) {
    std::string echo;
    for (const char c : command) {
        if (c >= ' ' && c <= '~' && echo.size() < Thermostat::kInputCapacity) {
            echo += c;
        }
    }
    return echo;
}

bool IsDecimal(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void CheckErrorReply(const std::string& frame) {
    QM_FUZZ_REQUIRE(frame.size() == 10 && IsUpperHex(frame[7]) && IsUpperHex(frame[8]));
    QM_FUZZ_REQUIRE(qm::DecodeErrorReply(frame, kEnvironment).code != 0);
}

// The answer to a command that was taken, read as the link and the program editor read it.
void CheckAnswer(const std::string& frame, const std::string& code) {
    QM_FUZZ_REQUIRE(frame.starts_with("<" + code + " "));
    if (code == "02") {
        // 255 is both the longest period (25.5 s) and what the decoder gives for a field that is
        // not a number, so the field's digits are checked too.
        QM_FUZZ_REQUIRE(frame.size() == 11 && IsDecimal(frame.substr(7, 3)));
        QM_FUZZ_REQUIRE(qm::DecodeTelemetryPeriod(frame) >= 10);
    } else if (code == "05") {
        QM_FUZZ_REQUIRE(qm::IsProgramLineReply(frame));
        QM_FUZZ_REQUIRE(qm::ParseProgramLineText(frame, '.').allRead);
    } else if (code == "06") {
        const qm::StatusReport status = qm::DecodeStatusReport(frame, 2, '.');
        QM_FUZZ_REQUIRE(status.statusWord != qm::kMissingStatusWord);
        QM_FUZZ_REQUIRE(status.setPoint != qm::kMissingTemperature);
    } else if (code == "07") {
        const qm::ProgramState state = qm::DecodeProgramState(frame, 2, '.');
        QM_FUZZ_REQUIRE(state.progNum != qm::kMissingSmallInteger);
        QM_FUZZ_REQUIRE(state.lineCount != qm::kMissingSmallInteger);
    } else if (code == "14") {
        const qm::Limits limits = qm::DecodeLimits(frame, 2, '.');
        QM_FUZZ_REQUIRE(limits.minLimit <= limits.maxLimit);
    }
}

// What follows the reply: whole notifications, each on its own line.
void CheckNotifications(std::string_view rest) {
    while (!rest.empty()) {
        const std::size_t end = rest.find(";\r\n");
        QM_FUZZ_REQUIRE(end != std::string_view::npos);
        const std::string_view frame = rest.substr(0, end + 1);
        QM_FUZZ_REQUIRE(frame.front() == '$' || frame.front() == '@' || frame.front() == '#');
        if (frame.front() == '$') {
            QM_FUZZ_REQUIRE(qm::DecodeStatusReport(frame, 0, '.').statusWord !=
                            qm::kMissingStatusWord);
        }
        rest.remove_prefix(end + 3);
    }
}

void CheckCommand(Thermostat& device, std::string_view command) {
    device.receive(command);
    device.receive("\r");
    const std::string output = device.readAll();
    const std::string echo = Echo(command);
    if (echo.empty()) {
        QM_FUZZ_REQUIRE(output == ">"); // a bare CR wakes the device up
        return;
    }
    QM_FUZZ_REQUIRE(output.starts_with(echo + " <"));
    const std::size_t end = output.find(";\r\n", echo.size());
    QM_FUZZ_REQUIRE(end != std::string::npos);
    const std::string frame = output.substr(echo.size() + 1, end + 1 - echo.size() - 1);
    if (frame.starts_with("<ERROR-")) {
        CheckErrorReply(frame);
    } else {
        CheckAnswer(frame, qm::sim::splitCommand(echo).code);
    }
    CheckNotifications(std::string_view(output).substr(end + 3));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    qm::sim::ThermostatOptions options;
    options.localControl = size > 0 && data[0] == '!';
    Thermostat device(options);
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = std::min(input.find('\r', start), input.size());
        CheckCommand(device, input.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
