// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResyncWatch.h"

namespace qm {

// Compares each state's link with the previous one, so a loss or return is told once, then waits
// for starting to be seen set and later cleared while connected before telling resynced; states
// must come in order.
ResyncWatch::Step ResyncWatch::Feed(const DeviceState& state) {
    Step step;
    if (state.link != link_) {
        step.lost = state.link == LinkState::Lost;
        step.reconnected = state.link == LinkState::Connected && link_ != LinkState::Connected;
        reconnected_ = reconnected_ || step.reconnected;
        link_ = state.link;
    }
    if (reconnected_ && state.starting) {
        reconnected_ = false;
        resyncing_ = true;
    } else if (resyncing_ && state.link == LinkState::Connected && !state.starting) {
        resyncing_ = false;
        step.resynced = true;
    }
    return step;
}

} // namespace qm
