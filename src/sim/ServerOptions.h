// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of qm7350-sim. Pure functions.

#include "Thermostat.h"

#include <string>
#include <vector>

namespace qm::sim {

struct ServerOptions {
    ThermostatOptions device;
    double timeScale = 1.0;
    std::string linkPath;  // a symbolic link to the current terminal; empty for none
    std::string replayLog; // an exchange log to serve instead of the model; empty for none
    bool help = false;
};

// Reads the arguments after the program name. False, with a message in *error, on an unknown
// option, a missing or unreadable value, a value out of range, or an option of the model
// together with --replay (the log decides what the device sends).
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions* options,
                        std::string* error);

const char* serverUsage();

} // namespace qm::sim
