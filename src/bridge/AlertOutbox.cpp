// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertOutbox.h"

#include <algorithm>

namespace qm {

bool AlertOutbox::Add(const AlertRecord& alert) {
    kept_.push_back({alert, false, std::nullopt});
    // With 100 alerts kept, the 101st is added and the oldest dropped, even if it still awaits its
    // acknowledgement.
    if (kept_.size() <= kKept)
        return true;
    kept_.pop_front();
    return false;
}

void AlertOutbox::Flush(const Publish& publish) {
    auto it = kept_.begin();
    for (; it != kept_.end(); ++it) {
        // Already published and awaiting its acknowledgement: sending it here would duplicate it.
        if (it->mid)
            continue;
        it->mid = publish(AlertPayload(it->alert, it->late));
        if (!it->mid)
            break;
    }
    // Goes on from the alert that failed, so that one and the unpublished ones behind it become
    // late.
    for (; it != kept_.end(); ++it)
        if (!it->mid)
            it->late = true;
}

void AlertOutbox::Acknowledged(int mid) {
    // An alert without a message id matches no number, and an unknown id changes nothing.
    const auto it =
        std::find_if(kept_.begin(), kept_.end(), [mid](const Kept& k) { return k.mid == mid; });
    if (it != kept_.end())
        kept_.erase(it);
}

void AlertOutbox::ClientGone() {
    for (Kept& k : kept_) {
        if (k.mid) {
            k.mid.reset();
            k.late = true;
        }
    }
}

} // namespace qm
