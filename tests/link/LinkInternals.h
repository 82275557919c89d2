// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand-shake signals of a link, which only its own threads use, for tests that check their
// state at each step.

#include "NXLInterface.h"

namespace qm {

struct LinkInternals {
    static Event& CommandPending(NXLInterface& link) { return link.hCommandPending; }
    static Event& WakeSent(NXLInterface& link) { return link.hWakeSent; }
    static Event& PromptSeen(NXLInterface& link) { return link.hPromptSeen; }
};

} // namespace qm
