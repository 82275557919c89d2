#pragma once
// The axis ranges of the live telemetry charts.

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

} // namespace qm
