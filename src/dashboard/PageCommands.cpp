// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageCommands.h"

#include "BridgeTopics.h"
#include "DashboardText.h"
#include "DeviceNumbers.h"
#include "RegulationInput.h"

#include <cmath>

namespace qm {
namespace {

// Checks a value from the page and turns it into the bridge's payload or a reason for refusal.
// ReadPageRequest picks the check by command; the device's latest state supplies the limits and
// the telemetry period, with defaults where it lacks them. The kCommands table links each command
// to its page name and its bridge command.
constexpr int kDefaultPeriodTenths = 10;

struct CommandInfo {
    PageCommand command;
    const char* name;
    BridgeCommand bridge;
};
// Rows must follow the order of PageCommand, because Info uses the enum's value as the index: Run
// is 1 and stands in row 1. A new command needs its row here and a larger kPageCommandCount.
constexpr CommandInfo kCommands[] = {
    {PageCommand::SetPoint, "setpoint", BridgeCommand::SetPoint},
    {PageCommand::Run, "run", BridgeCommand::Run},
    {PageCommand::Telemetry, "telemetry", BridgeCommand::Telemetry},
    {PageCommand::Program, "program", BridgeCommand::Program},
};

const CommandInfo& Info(PageCommand command) {
    return kCommands[static_cast<int>(command)];
}

PageRequest Refused(const QString& why) {
    return {{}, why};
}

// Takes exactly "1" or "0"; the caller trims first, so " 1 " still passes.
std::optional<bool> Switch(const QString& value) {
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return std::nullopt;
}

PageRequest SetPoint(const QString& value, const QLocale& locale, const LabState* state) {
    // Each limit falls back on its own: a known low with no high is paired with
    // kDeviceHighestLimit.
    const double low = state && state->low ? *state->low : kDeviceLowestLimit;
    const double high = state && state->high ? *state->high : kDeviceHighestLimit;
    const CheckedInput<double> input = RegulationInput::SetPoint(value, locale, low, high);
    if (!input.value)
        return Refused(input.reason);
    return {SetPointCommandPayload(*input.value), {}};
}

PageRequest Telemetry(bool on, const LabState* state) {
    // Switching off is sent as period 0; switching on asks for the period the device last
    // reported.
    if (!on)
        return {TelemetryCommandPayload(0), {}};
    const std::optional<double> period = state ? state->telemetryPeriod : std::nullopt;
    // A period of 2.5 gives 25, an unknown one 10. Rounding keeps a product just below a whole
    // number from losing a tenth.
    const int tenths = period ? static_cast<int>(std::lround(*period * 10)) : kDefaultPeriodTenths;
    return {TelemetryCommandPayload(tenths), {}};
}

} // namespace

std::optional<PageCommand> PageCommandOf(const QString& name) {
    for (const CommandInfo& info : kCommands)
        if (name == QLatin1String(info.name))
            return info.command;
    return std::nullopt;
}

const char* PageCommandName(PageCommand command) {
    return Info(command).name;
}

const char* PageCommandLeaf(PageCommand command) {
    return CommandLeaf(Info(command).bridge);
}

PageRequest ReadPageRequest(PageCommand command, const QString& value, const QLocale& locale,
                            const LabState* state) {
    switch (command) {
    case PageCommand::SetPoint:
        return SetPoint(value, locale, state);
    case PageCommand::Program: {
        const CheckedInput<int> input = RegulationInput::ProgramNumber(value);
        return input.value ? PageRequest{ProgramCommandPayload(*input.value), {}}
                           : Refused(input.reason);
    }
    case PageCommand::Run:
    case PageCommand::Telemetry:
        // Both are switches and share the reading of 1 or 0 below.
        break;
    }
    const std::optional<bool> on = Switch(value.trimmed());
    if (!on)
        return Refused(DashboardText::tr("ожидается 1 (включить) или 0 (выключить)"));
    if (command == PageCommand::Run)
        return {RunCommandPayload(*on), {}};
    return Telemetry(*on, state);
}

} // namespace qm
