// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350-sim: the virtual thermostat, or the replay of an exchange log, on a pseudo-terminal.
#include "Clock.h"
#include "ExchangeLog.h"
#include "PtyServer.h"
#include "ReplayDevice.h"
#include "ReplayScript.h"
#include "ServerOptions.h"
#include "Thermostat.h"
#include "ThermostatPanel.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Takes the program from its command line to its exit code. The options select the model or the
// replay of a log, and both paths hand their device and a callback for panel commands to one
// function, which opens a pseudo-terminal server on it and runs it with the stop flag below. A bad
// command line ends with code 2, an unreadable log or a server that cannot open with code 1;
// otherwise the server's own result is returned.
volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) {
    stopRequested = 1;
}

// SIGINT and SIGTERM stay blocked except inside the server's wait, so none is lost between
// a check of the flag and the wait. Returns the mask to wait with.
sigset_t catchStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    // The mask in force before the call is saved as the base of the wait mask, so other signals
    // that were blocked at start stay blocked during the wait.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The process may have been started with these two already blocked; left in the mask, they
    // could never interrupt the wait.
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

void complain(const std::string& text) {
    std::fprintf(stderr, "qm7350-sim: %s\n", text.c_str());
}

int serve(qm::sim::SerialDevice& device, const qm::sim::ServerOptions& options,
          qm::sim::PanelSwitch panel) {
    using namespace qm::sim;
    // Done before the server opens, so a stop signal during start-up stays pending instead of
    // ending the process by its default action.
    const sigset_t waitMask = catchStopSignals();
    ScaledClock clock(options.timeScale);
    PtyServer server(device, clock, options.linkPath, std::move(panel));
    std::string error;
    if (!server.open(&error)) {
        complain(error);
        return 1;
    }
    return server.run(stopRequested, waitMask);
}

int serveModel(const qm::sim::ServerOptions& options) {
    using namespace qm::sim;
    Thermostat model(options.device);
    // The callback holds a reference to the local model, which stays valid because serve returns
    // before the model is destroyed.
    return serve(model, options, [&model](const ControlCommand& command, std::string* error) {
        return switchThermostatPanel(model, command, error);
    });
}

std::string describe(const qm::sim::ReplayScript& script, std::size_t frames) {
    using qm::sim::ReplayDevice;
    const std::string identity =
        script.identity.empty() ? std::string(ReplayDevice::kReplayIdentity) + " (the log has none)"
                                : script.identity + " (from the log)";
    return std::to_string(script.steps.size()) + " commands, " + std::to_string(frames) +
           " frames; identity " + identity;
}

int serveReplay(const qm::sim::ServerOptions& options) {
    using namespace qm::sim;
    ExchangeLog log;
    std::string error;
    if (!readExchangeLog(options.replayLog, &log, &error)) {
        complain(error);
        return 1;
    }
    ReplayScript script = makeReplayScript(log);
    // Entries that did not become steps count as frames: 50 entries and 20 steps give 30. The
    // count and the description must come before the script is moved into the device.
    const std::size_t frames = log.entries.size() - script.steps.size();
    complain("replaying " + options.replayLog + ": " + describe(script, frames));
    ReplayDevice device(std::move(script),
                        [](const std::string& message) { complain("replay: " + message); });
    return serve(device, options, [](const ControlCommand&, std::string* refusal) {
        *refusal = "a replay has no front panel or faults; only pull and help work";
        return false;
    });
}

} // namespace

int main(int argc, char** argv) {
    using namespace qm::sim;
    ServerOptions options;
    std::string error;
    if (!parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "qm7350-sim: %s\n\n%s", error.c_str(), serverUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(serverUsage(), stdout);
        return 0;
    }
    return options.replayLog.empty() ? serveModel(options) : serveReplay(options);
}
