// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows a running session's states and tells when its link was lost, when it came back, and
// when the re-sync after that is done, so that a face that keeps telemetry running can look at
// the device's state again. A value; no threads.

#include "DeviceState.h"

namespace qm {

class ResyncWatch {
public:
    struct Step {
        bool lost = false;        // the link was lost just now
        bool reconnected = false; // it is open again
        bool resynced = false;    // the re-sync's requests are answered: the state is current
    };
    Step Feed(const DeviceState& state);

private:
    LinkState link_ = LinkState::Connected;
    bool reconnected_ = false; // the re-sync is awaited
    bool resyncing_ = false;
};

} // namespace qm
