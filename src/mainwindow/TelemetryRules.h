// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pure rules of the telemetry charts: their axis ranges and where a curve has a gap.

namespace qm {

struct AxisRange {
    double lower = 0.0;
    double upper = 0.0;
    bool operator==(const AxisRange&) const = default;
};

// The smallest and largest value seen so far, kept as points arrive, so a week of points
// never needs a rescan.
class RunningMinMax {
public:
    void Add(double value);
    // Takes in what `other` has seen.
    void Add(const RunningMinMax& other);
    void Clear() { empty_ = true; }
    bool Empty() const { return empty_; }
    double Min() const { return min_; }
    double Max() const { return max_; }

private:
    bool empty_ = true;
    double min_ = 0.0;
    double max_ = 0.0;
};

// Left axis: 2 degrees of margin around every value seen; 0 to 50 before the first point.
AxisRange TemperatureAxis(const RunningMinMax& values);
// Bottom axis: from the earliest device time to 100 time units beyond the newest point.
AxisRange TimeAxis(double origin, double newest);

// Whether a step of the device time from one point to the next leaves a gap in the curve: the
// time goes back (the device was switched off and on), or it jumps by more than three reporting
// periods. `period` is the device's reporting period, or the step before when that is longer or
// the period is not known (a recorded run); 0 when neither is known.
bool IsGap(double step, double period);

} // namespace qm
