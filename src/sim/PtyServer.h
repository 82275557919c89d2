// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serves a device (the virtual thermostat, or the replay of an exchange log) on a
// pseudo-terminal, for qm7350-sim, with a control channel on standard input (ControlCommand.h)
// and, on request, a stable symbolic link to the current terminal.
//
// The device's output leaves its bounded transmit queue only as fast as the terminal takes it;
// at most one read's worth waits here, so a client that reads slowly loses whole frames in the
// model, never bytes in the middle of one. A purge of the client's receive queue drops what
// is on its way and what the device has queued, as the in-process driver's purge does. Each path of
// a terminal goes to standard output as one line; control messages go to standard error.
//
// Threads: one. The server sleeps in ppoll until the client or the control channel sends
// something, a client opens or closes the terminal, the terminal can take more, the device's next
// timed event is due or a pulled plug goes back in.

#include "Clock.h"
#include "ControlCommand.h"
#include "PseudoTerminal.h"
#include "SerialDevice.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm::sim {

// The device's front panel and faults as the control channel reaches them: every command but
// "pull" and "help", which the server carries out itself. False, with a message, when the
// device has no such switch.
using PanelSwitch = std::function<bool(const ControlCommand& command, std::string* error)>;

class PtyServer {
public:
    // linkPath: where to keep a symbolic link to the current terminal; empty for none.
    PtyServer(SerialDevice& device, const ScaledClock& clock, std::string linkPath,
              PanelSwitch panel);
    ~PtyServer(); // removes the link
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the first terminal and the link and prints the terminal's path; false with a
    // message on failure.
    bool open(std::string* error);

    // Serves until `stop` becomes non-zero. Signals are expected blocked outside the wait;
    // waitMask is the mask during it (so a signal can only arrive while waiting). Returns 0,
    // or 1 with a message on stderr when a terminal fails.
    int run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

private:
    using SteadyTime = std::chrono::steady_clock::time_point;

    bool plugIn(std::string* error);
    void pullPlug(double seconds);
    bool moveOutput();
    bool serveTerminal(short events);
    bool receiveFromClient();
    bool sendToClient();
    void readControl();
    void apply(const ControlCommand& command);
    std::chrono::milliseconds sleepTime() const;
    void removeLink();

    SerialDevice& device_;
    const ScaledClock& clock_;
    const std::string linkPath_;
    const PanelSwitch panel_;

    std::unique_ptr<PseudoTerminal> terminal_; // none while the plug is pulled
    std::optional<SteadyTime> plugBackAt_;
    std::string outgoing_; // taken from the device, not yet taken by the terminal
    std::size_t outgoingSent_ = 0;

    bool controlOpen_ = true;
    ControlLines controlLines_;
};

} // namespace qm::sim
