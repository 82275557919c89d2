// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerOptions.h"

#include "Clock.h"

#include <cerrno>
#include <cstdlib>

namespace qm::sim {

namespace {

// Turns the command line into a ServerOptions, or into one message saying why it cannot.
// parseServerOptions walks the arguments once, passing values to the small readers and checks
// above it, and stops at the first error. Each value is stored as soon as it is read, so after a
// failure *options may already hold the earlier arguments. The clash between --replay and the
// model's options is judged only after the walk, which makes their order irrelevant.
bool readScale(const std::string& text, double* scale) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so a value left from an earlier
    // call would look like a failure.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The test for empty text is needed because end then points at the terminator, just as after a
    // full parse. "2x" fails as end stops at the x. The comparison is negated so that NaN, which
    // compares false with everything, is refused too.
    if (text.empty() || *end != '\0' || errno != 0 || !(value >= ScaledClock::kMinScale)) {
        return false;
    }
    *scale = value;
    return true;
}

bool readLatency(const std::string& text, Millis* latency) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // "250" passes; "2.5" stops at the point, "-1" is negative, and a number too large for long
    // long sets errno. *latency is written only on success.
    if (text.empty() || *end != '\0' || errno != 0 || value < 0) {
        return false;
    }
    *latency = value;
    return true;
}

// The identity travels inside a reply frame: it must not end the frame or the line.
bool validIdentity(const std::string& text) {
    for (char c : text) {
        // Bytes above 0x7F are refused whether char is signed or not: they are either negative,
        // and so below 0x20, or above 0x7E. Empty text passes.
        if (c < 0x20 || c > 0x7E || c == ';') {
            return false;
        }
    }
    return true;
}

bool isModelOption(const std::string& arg) {
    return arg == "--master" || arg == "--local" || arg == "--noise" || arg == "--identity" ||
           arg == "--latency";
}

} // namespace

bool parseServerOptions(const std::vector<std::string>& args, ServerOptions* options,
                        std::string* error) {
    std::string modelOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // Only the first model option is kept, to be named in the message: "--noise --master
        // --replay x" complains about --noise.
        if (isModelOption(arg) && modelOption.empty()) {
            modelOption = arg;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad argument behind it still makes the call fail.
            options->help = true;
        } else if (arg == "--master") {
            options->device.masterMode = true;
        } else if (arg == "--local") {
            options->device.localControl = true;
        } else if (arg == "--noise") {
            options->device.noise = true;
        } else if (arg == "--identity" && hasValue) {
            // The next argument is taken as the value whatever it looks like: "--identity --noise"
            // sets the identity to "--noise" and leaves noise off.
            options->device.identity = args[++i];
            if (!validIdentity(options->device.identity)) {
                *error = "--identity takes printable text without ';'";
                return false;
            }
        } else if (arg == "--time-scale" && hasValue) {
            if (!readScale(args[++i], &options->timeScale)) {
                *error = "--time-scale takes a number of at least 0.1";
                return false;
            }
        } else if (arg == "--latency" && hasValue) {
            if (!readLatency(args[++i], &options->device.latency)) {
                *error = "--latency takes a whole number of milliseconds, 0 or more";
                return false;
            }
        } else if (arg == "--link" && hasValue && !args[i + 1].empty()) {
            options->linkPath = args[++i];
        } else if (arg == "--replay" && hasValue && !args[i + 1].empty()) {
            options->replayLog = args[++i];
        } else if (arg == "--identity" || arg == "--time-scale" || arg == "--latency" ||
                   arg == "--link" || arg == "--replay") {
            *error = arg + " needs a value";
            // Reached when the option is the last argument, and also for an empty path after
            // --link or --replay, because an empty string in those fields already means none.
            return false;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (!options->replayLog.empty() && !modelOption.empty()) {
        *error =
            modelOption + " cannot be used with --replay: the log decides what the device sends";
        return false;
    }
    return true;
}

// The minimum scale is spelled out here and in the error message, apart from
// ScaledClock::kMinScale, so a change must touch all three.
const char* serverUsage() {
    return "Usage: qm7350-sim [options]\n"
           "Serves a virtual QM7350 thermostat on a pseudo-terminal. The first line of output\n"
           "is the terminal's path; open it with qm7350 --port PATH or any serial terminal\n"
           "(CR ends a command). Runs until interrupted (Ctrl+C) or terminated.\n"
           "Standard input takes control commands, one a line (\"help\" lists them); each\n"
           "new terminal after a \"pull\" prints its path as another line.\n"
           "\n"
           "Options:\n"
           "  --identity TEXT   identity text (default \"QM7350 FW 2.14 SN 004711\")\n"
           "  --time-scale X    device seconds per real second, at least 0.1 (default 1)\n"
           "  --master          start in master mode (extended telemetry)\n"
           "  --local           start under local (front-panel) control\n"
           "  --latency MS      hold every answer back by MS milliseconds of device time\n"
           "  --noise           stray bytes between frames\n"
           "  --link PATH       keep a symbolic link PATH to the current terminal\n"
           "  --replay LOG      serve the device's side of an exchange log (Log/qm7350.log)\n"
           "                    instead of the model: each command gets the answer the log\n"
           "                    has, other frames come at their recorded times (scaled by\n"
           "                    --time-scale); a command that differs is reported here\n"
           "  --help            this text\n";
}

} // namespace qm::sim
