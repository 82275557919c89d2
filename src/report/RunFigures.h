// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well a run held its temperature, reckoned from its record: a pure function of values.
// Times are on the run's timeline, in seconds from the first line (RunRecord).
//
// A step is a stretch of lines with one set point while regulation is on (or not recorded as
// off). Within it:
//  - settled after: from the step's first line to the first line after which the main
//    temperature stays within ±band of the set point to the step's end (the bounds included);
//    none when the step ends outside the band;
//  - the stability window: the last `stabilityWindow` seconds of the step, or the whole settled
//    part when that is shorter (marked so); over it the stability, half the spread of the
//    temperature ((max − min) / 2), and the mean deviation from the set point;
// A gap is where no line came for more than three periods (the period: the median step between
// lines). Time outside the limits counts each line outside them for the time to the next line,
// at most one period.

#include "RunRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

struct ReckonOptions {
    static constexpr double kDefaultBand = 0.1;               // K
    static constexpr double kDefaultStabilityWindow = 1800.0; // s
    double band = kDefaultBand;
    // The set point of lines whose own is not recorded (neither in the file nor in the event
    // log); none: unknown there.
    std::optional<double> setPoint;
    double stabilityWindow = kDefaultStabilityWindow;
};

struct StepFigures {
    double setPoint = 0.0;
    double start = 0.0;
    double end = 0.0;
    qint64 samples = 0;
    std::optional<double> settledAfter;
    std::optional<double> stability;
    std::optional<double> meanDeviation;
    double window = 0.0;          // the stability window's length, s
    bool windowShortened = false; // the settled part was shorter than stabilityWindow
    bool operator==(const StepFigures&) const = default;
};

struct Interval {
    double from = 0.0;
    double to = 0.0;
    bool operator==(const Interval&) const = default;
};

// An alarm of the event log: bits 0 or 1 of the status word set, until they clear (or others
// are set).
struct AlarmFigures {
    double time = 0.0;
    double clock = 0.0; // local, as RunSample::clock
    std::optional<double> until;
    std::uint16_t status = 0;
    QString text;
    bool operator==(const AlarmFigures&) const = default;
};

struct LinkLossFigures {
    double time = 0.0;
    double clock = 0.0;
    std::optional<double> restored; // the time it came back, when the log says so
    QString text;
    bool operator==(const LinkLossFigures&) const = default;
};

// The chart: the curve thinned to the smallest and largest temperature of each of at most
// kChartBuckets slices of the run, breaking at the gaps; and the limits where recorded.
struct ChartPoint {
    double time = 0.0;
    double temperature = 0.0;
    bool breakBefore = false;
    bool operator==(const ChartPoint&) const = default;
};
struct LimitSpan {
    double from = 0.0;
    double to = 0.0;
    double low = 0.0;
    double high = 0.0;
    bool operator==(const LimitSpan&) const = default;
};

struct RunFigures {
    static constexpr int kChartBuckets = 1000;

    qint64 samples = 0;
    double startClock = 0.0; // of the first and the last line
    double endClock = 0.0;
    double duration = 0.0;
    double mean = 0.0;
    double min = 0.0;
    double max = 0.0;
    double period = 0.0; // 0 with fewer than two lines
    std::vector<StepFigures> steps;
    std::optional<double> outsideLimits; // none: no line recorded the limits
    std::vector<Interval> gaps;
    bool eventLogRead = false; // alarms and link losses are known
    std::vector<AlarmFigures> alarms;
    std::vector<LinkLossFigures> linkLosses;
    std::vector<int> programs; // in the order they were first used
    std::vector<ChartPoint> curve;
    std::vector<LimitSpan> limits;
};

// `record` holds at least one sample.
RunFigures ReckonRun(const RunRecord& record, const ReckonOptions& options);

} // namespace qm
