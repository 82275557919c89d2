// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginThrottle.h"

#include <algorithm>

namespace qm {

// Counts failures per address and sets the time before which it must wait. Nothing here blocks a
// login: the caller asks WaitMs first and reports the outcome afterwards.
qint64 LoginThrottle::WaitMs(const QString& address, qint64 nowMs) const {
    const auto it = addresses_.constFind(address);
    if (it == addresses_.cend())
        return 0;
    return std::max<qint64>(0, it->allowedMs - nowMs);
}

void LoginThrottle::Failed(const QString& address, qint64 nowMs) {
    if (!addresses_.contains(address) && addresses_.size() >= kMostAddresses)
        Forget(nowMs);
    Record& r = addresses_[address];
    r.failures += 1;
    r.lastMs = nowMs;
    const int over = r.failures - kFreeFailures;
    // The 4th failure gives 1 s, the 5th 2 s, the 9th 32 s; the 10th would give 64 s and is cut to
    // 60 s. The capped shift keeps the value from overflowing.
    if (over > 0)
        r.allowedMs = nowMs + std::min<qint64>(kLongestPauseMs, 1000LL << std::min(over - 1, 16));
}

void LoginThrottle::Forget(qint64 nowMs) {
    for (auto it = addresses_.begin(); it != addresses_.end();)
        it = nowMs - it->lastMs > kForgetMs ? addresses_.erase(it) : std::next(it);
    if (addresses_.size() < kMostAddresses)
        return;
    const auto quietest =
        std::min_element(addresses_.begin(), addresses_.end(),
                         [](const Record& a, const Record& b) { return a.lastMs < b.lastMs; });
    addresses_.erase(quietest);
}

} // namespace qm
