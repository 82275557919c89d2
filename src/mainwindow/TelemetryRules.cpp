// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryRules.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

constexpr double kTemperatureMargin = 2.0;
constexpr double kEmptyAxisMax = 50.0;
constexpr double kTimeLead = 100.0;
constexpr double kGapPeriods = 3.0;

} // namespace

void RunningMinMax::Add(double value) {
    // The first value sets both ends; starting from 0 would stretch values of 20 to 25 down to 0.
    if (empty_) {
        min_ = max_ = value;
        empty_ = false;
        return;
    }
    min_ = std::min(min_, value);
    max_ = std::max(max_, value);
}

void RunningMinMax::Add(const RunningMinMax& other) {
    // An empty range still holds zeros or values from before Clear, which must not count.
    if (other.Empty())
        return;
    Add(other.Min());
    Add(other.Max());
}

AxisRange TemperatureAxis(const RunningMinMax& values) {
    if (values.Empty())
        return {0.0, kEmptyAxisMax};
    return {values.Min() - kTemperatureMargin, values.Max() + kTemperatureMargin};
}

AxisRange TimeAxis(double origin, double newest) {
    return {origin, newest + kTimeLead};
}

bool IsGap(double step, double period) {
    // With a period of 10, a step of 30 is no gap but 31 is; with period 0 only a backward step
    // counts.
    return step < 0.0 || (period > 0.0 && step > kGapPeriods * period);
}

} // namespace qm
