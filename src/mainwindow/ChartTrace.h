// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a telemetry chart shows, kept in both of its time bases so that the operator can switch
// between the device's seconds and the time of day at any moment: the curve with its gaps, and
// the set point and the limits as steps placed where the device reported a change. Values only,
// no widgets; CurveLine and StepLine turn them into the chart's lines.

#include "TelemetryRules.h"

#include <qcustomplot.h>

#include <QDate>
#include <QDateTime>
#include <QVector>

#include <limits>
#include <optional>
#include <vector>

namespace qm {

enum class TimeBase {
    DeviceSeconds, // the device's seconds since it was switched on
    TimeOfDay,     // the computer's local time when the line arrived
};

// A moment on both time axes. `clock` counts seconds from midnight of the chart's first day, so
// the time of a run that crosses midnight goes on rising.
struct TraceTime {
    double device = 0.0;
    double clock = 0.0;
    double In(TimeBase base) const { return base == TimeBase::DeviceSeconds ? device : clock; }
    bool operator==(const TraceTime&) const = default;
};

// Local times as seconds from midnight of one day: the day of the first time it was given.
class DayClock {
public:
    double SecondsOf(const QDateTime& time);
    const QDate& FirstDay() const { return day_; }

private:
    QDate day_;
};

struct CurvePoint {
    TraceTime at;
    double value = 0.0;
    bool gapBefore = false; // not joined to the point before
    bool operator==(const CurvePoint&) const = default;
};

inline constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A value that holds from `at` until the next step of its track; kUnknown from there on when
// the value is not known.
struct Step {
    TraceTime at;
    double value = kUnknown;
};

// The steps of one value that the device reports (the set point, a limit), drawn only where the
// curve is.
class StepTrack {
public:
    // The value is now `value` (kUnknown: not known): from `at`, or, without one, from where the
    // curve goes on next.
    void Set(double value, const std::optional<TraceTime>& at);
    // The curve goes on at `at` after a gap: the value is drawn again from there.
    void Resume(const TraceTime& at);
    // The curve ended at `at`: nothing is drawn after it until the curve goes on.
    void End(const TraceTime& at);

    const std::vector<Step>& Steps() const { return steps_; }
    double Current() const { return current_; }
    // Every value drawn so far, for the temperature axis.
    const RunningMinMax& Values() const { return values_; }

private:
    bool Drawn() const;
    void Push(const TraceTime& at, double value);

    std::vector<Step> steps_;
    double current_ = kUnknown;
    RunningMinMax values_;
};

class ChartTrace {
public:
    // One point of the curve at `at`. `period` is the device's reporting period in seconds, 0
    // when it is not known; the curve breaks before a point where IsGap says so.
    void Add(const TraceTime& at, double temperature, double period);
    // The link was lost or telemetry stopped: the next point starts a new line.
    void Break();
    // The device reported its set point (-999: it sent a non-number) or its limits; `clock` is
    // the local time of the report on this trace's DayClock. A change is placed between the last
    // point and the next, where it happened.
    void SetSetPoint(double value, double clock);
    void SetLimits(double lower, double upper, double clock);

    bool Empty() const { return curve_.empty(); }
    const std::vector<CurvePoint>& Curve() const { return curve_; }
    const StepTrack& SetPoint() const { return setPoint_; }
    const StepTrack& Lower() const { return lower_; }
    const StepTrack& Upper() const { return upper_; }
    const RunningMinMax& Temperatures() const { return temperatures_; }
    // The first and the newest time of the curve.
    const RunningMinMax& Times(TimeBase base) const;

private:
    std::optional<TraceTime> Now(double clock) const;

    std::vector<CurvePoint> curve_;
    StepTrack setPoint_;
    StepTrack lower_;
    StepTrack upper_;
    RunningMinMax temperatures_;
    RunningMinMax deviceTimes_;
    RunningMinMax clockTimes_;
    bool broken_ = true; // nothing yet, or Break since the last point
    double lastStep_ = 0.0;
};

// The curve's points from index `from` on, in `base`, with a kUnknown point in the middle of
// each gap so that the line breaks there (the point at `from` is joined to the one before it).
QVector<QCPGraphData> CurveLine(const std::vector<CurvePoint>& curve, TimeBase base,
                                std::size_t from = 0);
// A track's steps in `base`, its last value drawn on to `end` (the newest point).
QVector<QCPGraphData> StepLine(const StepTrack& track, TimeBase base, double end);
// A track's value at `key`: that of its last step at or before it; kUnknown before the first.
double StepValueAt(const StepTrack& track, TimeBase base, double key);

} // namespace qm
