// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One pseudo-terminal for qm7350-sim, closed when destroyed.
//
// The master is non-blocking and in packet mode, so that a purge of the client's receive queue
// reaches the server as a TIOCPKT_FLUSHREAD status byte. The server keeps a descriptor of the
// slave side open itself, so the master never sees a hang-up while no client has the terminal
// open, and puts the slave in raw mode so CR and every other byte pass unchanged. Closing the
// master hangs the terminal up for its client, like a pulled cable.
//
// Exclusive mode (TIOCEXCL) that a client set stays on the terminal after the client has gone,
// as long as the master is open, and an ordinary user's next open would be refused. A client
// that closes clears it itself; one that was killed cannot. So the server watches the slave's
// opens and closes (inotify) and clears exclusive mode when the last client has gone.
// inotify folds an event into an identical one that is still unread, so two opens in a row
// would count as one and a client still there would lose its exclusive mode. The folder of the
// slave is watched as well: the kernel reports each open and close to both watches, so no two
// events in a row are alike. Only the slave's own events are counted.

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

    // Readable when a client has opened or closed the slave side; -1 when the system offers no
    // watch (then exclusive mode is left as the clients leave it).
    int clientWatch() const { return watch_; }
    // Takes what the watch reported; once no client has the slave open, clears exclusive mode.
    void noteClients();

private:
    int master_ = -1;
    int slave_ = -1;
    int watch_ = -1;
    int slaveWatch_ = -1; // the slave's own watch descriptor
    long clients_ =
        0; // opens less closes of the slave since the watch began, the server's own not counted
    std::string slavePath_;
};

} // namespace qm::sim
