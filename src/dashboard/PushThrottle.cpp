// SPDX-License-Identifier: GPL-3.0-or-later
#include "PushThrottle.h"

#include <algorithm>

namespace qm {

// Limits how often an id is sent by keeping its last send time and a set of ids held back. Offer
// either records a send or parks the id; the caller must then call TakeDue at the time NextDueMs
// gives, because Offer refuses a parked id until TakeDue or Forget removes it.
bool PushThrottle::Offer(const QString& id, qint64 nowMs) {
    if (waiting_.contains(id))
        return false;
    const auto sent = sentMs_.constFind(id);
    if (sent != sentMs_.cend() && nowMs - *sent < kGapMs) {
        waiting_.insert(id);
        return false;
    }
    sentMs_.insert(id, nowMs);
    return true;
}

QStringList PushThrottle::TakeDue(qint64 nowMs) {
    QStringList due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // An id sent at 1000 and offered again at 1100 is due at 1250.
        if (nowMs - sentMs_.value(*it) >= kGapMs) {
            due << *it;
            sentMs_.insert(*it, nowMs);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

std::optional<qint64> PushThrottle::NextDueMs() const {
    std::optional<qint64> next;
    for (const QString& id : waiting_) {
        const qint64 due = sentMs_.value(id) + kGapMs;
        next = next ? std::min(*next, due) : due;
    }
    return next;
}

void PushThrottle::Forget(const QString& id) {
    sentMs_.remove(id);
    waiting_.remove(id);
}

} // namespace qm
