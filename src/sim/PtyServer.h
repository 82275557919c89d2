#pragma once
// Serves a Thermostat on a pseudo-terminal, for qm7350-sim.
//
// The server keeps a descriptor of the slave side open itself, so the master never sees a
// hang-up while no client has the terminal open, and puts the slave in raw mode so CR and
// every other byte pass unchanged. It sleeps in ppoll until the client sends something or
// the model's next timed event is due.

#include "Clock.h"
#include "Thermostat.h"

#include <csignal>
#include <string>

namespace qm::sim {

class PtyServer {
public:
    PtyServer(Thermostat& model, const ScaledClock& clock) : model_(model), clock_(clock) {}
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the pseudo-terminal; false with a message on failure.
    bool open(std::string* error);
    const std::string& slavePath() const { return slavePath_; }

    // Serves until `stop` becomes non-zero. Signals are expected blocked outside the wait;
    // waitMask is the mask during it (so a signal can only arrive while waiting). Returns 0,
    // or 1 with a message on stderr when the terminal fails.
    int run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

private:
    bool receiveFromClient();
    void sendToClient();

    Thermostat& model_;
    const ScaledClock& clock_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace qm::sim
