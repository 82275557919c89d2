// SPDX-License-Identifier: GPL-3.0-or-later
// The commands the thermostat understands, each answered with one reply frame.
#include "CommandText.h"
#include "Frames.h"
#include "Thermostat.h"

#include <limits>

namespace qm::sim {

namespace {

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
constexpr int kMinTelemetryPeriod = 10; // tenths of a second
constexpr int kMaxTelemetryPeriod = 255;
constexpr int kMaxLineTime = 65535;

std::string badParameters() {
    return errorReply(kErrorBadParameters);
}

bool parseInRange(const std::string& text, int low, int high, int* value) {
    return parseInteger(text, value) && *value >= low && *value <= high;
}

bool withinLimits(int tenths, const Limits& limits) {
    return tenths >= limits.low * 10 && tenths <= limits.high * 10;
}

} // namespace

struct Thermostat::CommandHandler {
    const char* code;
    // With this many arguments or more the command changes the regulation, which only the
    // computer in control may do; with fewer it is a read.
    std::size_t controlFromArgs;
    std::string (Thermostat::*run)(const Args&);
};

const Thermostat::CommandHandler Thermostat::kHandlers[] = {
    {"02", kNever, &Thermostat::telemetrySwitch}, {"03", kNever, &Thermostat::identity},
    {"05", 3, &Thermostat::programLineCommand},   {"06", 1, &Thermostat::regulation},
    {"07", 1, &Thermostat::programSelect},        {"08", 0, &Thermostat::setPointCommand},
    {"14", kNever, &Thermostat::limitsCommand},
};

std::string Thermostat::execute(const std::string& text) {
    const CommandLine command = splitCommand(text);
    for (const CommandHandler& handler : kHandlers) {
        if (command.code != handler.code) {
            continue;
        }
        if (command.args.size() >= handler.controlFromArgs && !computerControl_) {
            return errorReply(kErrorLocalControl);
        }
        return (this->*handler.run)(command.args);
    }
    return errorReply(kErrorUnknownCommand);
}

// "02" reads; "02 s" and "02 s p" switch telemetry on (1) or off (0), p in tenths of a second.
std::string Thermostat::telemetrySwitch(const Args& args) {
    int on = telemetryOn_ ? 1 : 0;
    int period = telemetryPeriod_;
    if (args.size() > 2 || (!args.empty() && !parseInRange(args[0], 0, 1, &on)) ||
        (args.size() == 2 &&
         !parseInRange(args[1], kMinTelemetryPeriod, kMaxTelemetryPeriod, &period))) {
        return badParameters();
    }
    if (!args.empty()) {
        telemetryPeriod_ = period;
        telemetryOn_ = on == 1;
        nextTelemetry_ = now_ + period * 100;
    }
    return telemetrySwitchReply(telemetryOn_, telemetryPeriod_);
}

std::string Thermostat::identity(const Args& args) {
    return args.empty() ? identityReply(options_.identity) : badParameters();
}

// "05 p l" reads a program line; "05 p l sp time next mode" writes it.
std::string Thermostat::programLineCommand(const Args& args) {
    int program = 0;
    int line = 0;
    if ((args.size() != 2 && args.size() != 6) ||
        !parseInRange(args[0], 0, kProgramCount - 1, &program) ||
        !parseInRange(args[1], 0, kLineCount - 1, &line)) {
        return badParameters();
    }
    if (args.size() == 6) {
        ProgramLine value;
        if (!parseTenths(args[2], &value.setPointTenths) ||
            !withinLimits(value.setPointTenths, limits_) ||
            !parseInRange(args[3], 1, kMaxLineTime, &value.time) ||
            !parseInRange(args[4], 0, kLineCount - 1, &value.next) ||
            !parseInRange(args[5], 0, 1, &value.mode)) {
            return badParameters();
        }
        programs_[program][line] = value;
    }
    return programLineReply(program, line, programs_[program][line]);
}

// "06" reads the status; "06 1" starts, "06 0" stops the regulation.
std::string Thermostat::regulation(const Args& args) {
    int run = 0;
    if (args.size() > 1 || (args.size() == 1 && !parseInRange(args[0], 0, 1, &run))) {
        return badParameters();
    }
    if (args.size() == 1) {
        if (run == 1 && !running_) {
            start();
        } else if (run == 0) {
            running_ = false;
        }
    }
    return reply("06", statusFields(statusReport()));
}

// "07" reads the program state; "07 n" selects program n and program mode.
std::string Thermostat::programSelect(const Args& args) {
    int program = 0;
    if (args.size() > 1 ||
        (args.size() == 1 && !parseInRange(args[0], 0, kProgramCount - 1, &program))) {
        return badParameters();
    }
    if (args.size() == 1) {
        program_ = program;
        mode_ = 1;
        line_ = 0;
        lineCounter_ = 0;
        programLineError_ = false;
        if (running_) {
            start(); // a running device goes on with the new program from its first line
        }
    }
    return reply("07", programStateFields(programState()));
}

// "08 x" sets the set point (decimal point or comma) and temperature regulation.
std::string Thermostat::setPointCommand(const Args& args) {
    int tenths = 0;
    if (args.size() != 1 || !parseTenths(args[0], &tenths) || !withinLimits(tenths, limits_)) {
        return badParameters();
    }
    setPointTenths_ = tenths;
    mode_ = 0;
    return setPointReply(tenths);
}

// "14" reads the limits; "14 a b" sets them, whole degrees.
std::string Thermostat::limitsCommand(const Args& args) {
    Limits limits;
    if (args.size() == 2) {
        if (!parseInRange(args[0], kDeviceLowest, kDeviceHighest, &limits.low) ||
            !parseInRange(args[1], kDeviceLowest, kDeviceHighest, &limits.high) ||
            limits.low > limits.high) {
            return badParameters();
        }
        limits_ = limits;
    } else if (!args.empty()) {
        return badParameters();
    }
    return reply("14", limitsFields(limits_));
}

} // namespace qm::sim
