// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who is on one port: it is opened as a session's start opens it (its lock, the wake-up and the
// identity query) and closed again, and nothing else is sent. A port's name says nothing of
// what is behind it; only an answer does.
//
// Threads: blocks for up to the identity window; never on the window's thread.

#include "NXLInterface.h"

#include <string>

namespace qm {

struct PortAnswer {
    bool opened = false;
    DriverStatus status = DRV_OK; // why it did not open
    PortHolder holder;            // who holds it, when it is busy
    std::string identity;         // empty: nothing answered the identity query
};

PortAnswer ProbePort(Driver& driver, const LinkEnvironment& environment, const LinkTiming& timing);

} // namespace qm
