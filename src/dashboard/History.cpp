// SPDX-License-Identifier: GPL-3.0-or-later
#include "History.h"

#include <algorithm>

namespace qm {

// Keeps the points in time order, so Since can find its start by binary search; Add replaces,
// appends or drops a point.
void History::Add(const HistoryPoint& point) {
    if (!points_.empty()) {
        const qint64 last = points_.back().ms;
        if (point.ms < last)
            return;
        // A point at 19'999 ms replaces one at 10'000 ms (both step 1); one at 20'000 ms starts
        // step 2.
        if (point.ms / kStepMs == last / kStepMs) {
            points_.back() = point;
            return;
        }
    }
    points_.push_back(point);
    while (points_.size() > kPoints || point.ms - points_.front().ms > kSpanMs)
        points_.pop_front();
}

std::vector<HistoryPoint> History::Since(qint64 sinceMs) const {
    const auto first = std::lower_bound(points_.begin(), points_.end(), sinceMs,
                                        [](const HistoryPoint& p, qint64 ms) { return p.ms < ms; });
    return {first, points_.end()};
}

} // namespace qm
