// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thermostat's last 24 hours for its chart: the main temperature with the set point and the
// limits in force, one point per 10-second step (the step's last value), so a device costs at
// most kPoints points (24 bytes each: about 207 KB) whatever its telemetry period. Pure.

#include <QtGlobal>

#include <cmath>
#include <deque>
#include <vector>

namespace qm {

struct HistoryPoint {
    qint64 ms = 0; // UTC, milliseconds since the epoch
    float main = NAN;
    float setpoint = NAN;
    float low = NAN;
    float high = NAN;
};

class History {
public:
    static constexpr qint64 kStepMs = 10'000;
    static constexpr qint64 kSpanMs = 24 * 3600 * 1000;
    static constexpr std::size_t kPoints = kSpanMs / kStepMs + 1;

    // A point in the step of the last one replaces it; an older one is dropped (a late copy).
    void Add(const HistoryPoint& point);
    // The points from `sinceMs` on, oldest first.
    std::vector<HistoryPoint> Since(qint64 sinceMs) const;
    std::size_t Size() const { return points_.size(); }

private:
    std::deque<HistoryPoint> points_;
};

} // namespace qm
