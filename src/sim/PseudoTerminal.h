#pragma once
// One pseudo-terminal for qm7350-sim, closed when destroyed.
//
// The master is non-blocking and in packet mode, so that a purge of the client's receive queue
// reaches the server as a TIOCPKT_FLUSHREAD status byte. The server keeps a descriptor of the
// slave side open itself, so the master never sees a hang-up while no client has the terminal
// open, and puts the slave in raw mode so CR and every other byte pass unchanged. Closing the
// master hangs the terminal up for its client, like a pulled cable.

#include <string>

namespace qm::sim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False with a message on failure.
    bool open(std::string* error);
    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace qm::sim
