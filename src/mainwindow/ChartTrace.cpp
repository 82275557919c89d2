// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTrace.h"

#include "DeviceNumbers.h"
#include "TimeOfDay.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Collects curve points and value changes as they come and turns them into plot lines. Add appends
// a point and decides whether a gap precedes it; a gap or a Break ends the three step tracks at
// the last point, and the next Add resumes them. SetSetPoint and SetLimits date a change through
// Now, which gives no time while the curve is broken, so the value is only remembered until Resume
// draws it. NaN stands for an unknown value throughout.
TraceTime Later(const TraceTime& a, const TraceTime& b) {
    return {std::max(a.device, b.device), std::max(a.clock, b.clock)};
}

// NaN is unequal to itself, so a plain comparison would take each repeated unknown value for a
// change.
bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// The first time given fixes day_. If that is 23:59:50, a time of 00:00:10 on the next day gives
// kSecondsPerDay + 10 and does not fall back to 10.
double DayClock::SecondsOf(const QDateTime& time) {
    if (!day_.isValid())
        day_ = time.date();
    return static_cast<double>(day_.daysTo(time.date())) * kSecondsPerDay +
           time.time().msecsSinceStartOfDay() / 1000.0;
}

// --- StepTrack -------------------------------------------------------------------------------

void StepTrack::Set(double value, const std::optional<TraceTime>& at) {
    if (Same(value, current_))
        return;
    current_ = value;
    // An unknown value is stored only to end a drawn one. Without a time only current_ changes,
    // and Resume draws it later.
    if (at && (Drawn() || !std::isnan(value)))
        Push(*at, value);
}

void StepTrack::Resume(const TraceTime& at) {
    if (!std::isnan(current_))
        Push(at, current_);
}

// A change placed after the last point (a report between two lines) keeps the steps in order.
void StepTrack::End(const TraceTime& at) {
    if (Drawn())
        Push(Later(at, steps_.back().at), kUnknown);
}

bool StepTrack::Drawn() const {
    return !steps_.empty() && !std::isnan(steps_.back().value);
}

void StepTrack::Push(const TraceTime& at, double value) {
    steps_.push_back({at, value});
    // NaN marks an end, not a temperature, so it stays out of the axis range.
    if (!std::isnan(value))
        values_.Add(value);
}

// --- ChartTrace ------------------------------------------------------------------------------

void ChartTrace::Add(const TraceTime& at, double temperature, double period) {
    const bool first = curve_.empty();
    const double step = first ? 0.0 : at.device - curve_.back().at.device;
    // The step is judged against the larger of the period and the previous step, so a period of 0
    // still leaves a measure. After a Break the next point always has a gap before it, unless it
    // is the first.
    const bool gap = !first && (broken_ || IsGap(step, std::max(period, lastStep_)));
    // Must come before the push: Break ends the tracks at curve_.back(), which has to be the point
    // before the gap.
    if (gap && !broken_)
        Break();
    curve_.push_back({at, temperature, gap});
    if (!first)
        lastStep_ = step;
    temperatures_.Add(temperature);
    deviceTimes_.Add(at.device);
    clockTimes_.Add(at.clock);
    if (broken_) {
        for (StepTrack* track : {&setPoint_, &lower_, &upper_})
            track->Resume(at);
        broken_ = false;
    }
}

// broken_ starts true and only Add clears it, after its push, so past this check curve_.back()
// exists. Now relies on the same rule.
void ChartTrace::Break() {
    if (broken_)
        return;
    broken_ = true;
    for (StepTrack* track : {&setPoint_, &lower_, &upper_})
        track->End(curve_.back().at);
}

// Between the last point and the next: the device time has gone on as the local time has.
std::optional<TraceTime> ChartTrace::Now(double clock) const {
    if (broken_)
        return std::nullopt;
    const TraceTime& last = curve_.back().at;
    // A report with a clock before the last point is placed on that point. With the last point at
    // device 100, clock 5000, a report at clock 5002 lands at 102 and 5002.
    const double since = std::max(0.0, clock - last.clock);
    return TraceTime{last.device + since, last.clock + since};
}

void ChartTrace::SetSetPoint(double value, double clock) {
    setPoint_.Set(value == kUnknownTemperature ? kUnknown : value, Now(clock));
}

void ChartTrace::SetLimits(double lower, double upper, double clock) {
    const std::optional<TraceTime> now = Now(clock);
    lower_.Set(lower, now);
    upper_.Set(upper, now);
}

const RunningMinMax& ChartTrace::Times(TimeBase base) const {
    return base == TimeBase::DeviceSeconds ? deviceTimes_ : clockTimes_;
}

// --- Lines -----------------------------------------------------------------------------------

QVector<QCPGraphData> CurveLine(const std::vector<CurvePoint>& curve, TimeBase base,
                                std::size_t from) {
    QVector<QCPGraphData> line;
    // The min keeps the unsigned subtraction from wrapping when from is past the end; the extra
    // place is for one gap point.
    line.reserve(static_cast<qsizetype>(curve.size() - std::min(from, curve.size())) + 1);
    for (std::size_t i = from; i < curve.size(); ++i) {
        const double key = curve[i].at.In(base);
        // Points at 10 and 40 with a gap between them get a NaN at 25, which breaks the drawn
        // line.
        if (curve[i].gapBefore && i > 0)
            line.append({(curve[i - 1].at.In(base) + key) / 2.0, kUnknown});
        line.append({key, curve[i].value});
    }
    return line;
}

QVector<QCPGraphData> StepLine(const StepTrack& track, TimeBase base, double end) {
    QVector<QCPGraphData> line;
    for (const Step& step : track.Steps())
        line.append({step.at.In(base), step.value});
    // Only a known last value is drawn on, and only forwards, so the keys stay in order.
    if (!line.isEmpty() && !std::isnan(line.last().value) && end > line.last().key)
        line.append({end, line.last().value});
    return line;
}

double StepValueAt(const StepTrack& track, TimeBase base, double key) {
    const std::vector<Step>& steps = track.Steps();
    // Finds the first step after key, so the one before it holds: with steps at 10 and 20, key 20
    // gives the second, 15 the first and 5 none. The steps must be in rising order on this axis.
    const auto after =
        std::upper_bound(steps.begin(), steps.end(), key,
                         [base](double k, const Step& step) { return k < step.at.In(base); });
    return after == steps.begin() ? kUnknown : std::prev(after)->value;
}

} // namespace qm
