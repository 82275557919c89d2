// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunFigures.h"

#include "AlertRules.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Reckons a run's figures from its telemetry lines and event log rows. The median step between
// lines is found first, since the gaps, the time outside the limits and the curve all measure
// against it; set points are settled line by line before the run is cut into steps. Alarms and
// link losses are gathered and filtered by local clock, then moved to the run's timeline. Lines
// and events must be in clock order and there must be at least one line; nothing is kept between
// calls.
constexpr double kGapPeriods = 3.0;
constexpr double kSameSetPoint = 1e-6;
constexpr double kBoundSlack = 1e-9;     // a temperature on the band's bound is within it
constexpr double kLinkEventSlack = 60.0; // a loss just after the last line ended the run

using Samples = std::vector<RunSample>;

double MedianStep(const Samples& samples) {
    std::vector<double> steps;
    steps.reserve(samples.size());
    // Repeated or backward times are left out, so they cannot pull the period towards zero.
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (const double step = samples[i].time - samples[i - 1].time; step > 0)
            steps.push_back(step);
    if (steps.empty())
        return 0.0;
    // An even count takes the upper of the two middle steps: 1, 1, 2, 2 gives 2. A long gap hardly
    // matters: 1, 1, 1, 600 gives 1.
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

// The timeline's time of a local clock time: from the last line at or before it.
double TimelineAt(const Samples& samples, double clock) {
    const auto after =
        std::upper_bound(samples.begin(), samples.end(), clock,
                         [](double c, const RunSample& sample) { return c < sample.clock; });
    // A clock before the first line is reckoned back from that line and gives a negative time, as
    // for an alarm already on when the run began.
    const RunSample& from = after == samples.begin() ? samples.front() : *(after - 1);
    return from.time + (clock - from.clock);
}

// Each line's set point: its own, else the event log's last before it, else the one given.
std::vector<double> SetPointsOf(const RunRecord& record, const ReckonOptions& options) {
    const double given = options.setPoint ? *options.setPoint : kNotRecorded;
    std::vector<double> setPoints;
    setPoints.reserve(record.samples.size());
    double logged = kNotRecorded;
    auto event = record.events.begin();
    for (const RunSample& sample : record.samples) {
        // `event` moves only forward over the whole run, so rows out of clock order would be
        // applied late. A row with the same clock as a line already counts for it. A status row
        // replaces `logged` even when its own set point is not recorded; such lines then fall to
        // `given`.
        for (; event != record.events.end() && event->clock <= sample.clock; ++event)
            if (event->kind == RunEvent::Kind::Status)
                logged = event->setPoint;
        setPoints.push_back(Recorded(sample.setPoint) ? sample.setPoint
                            : Recorded(logged)        ? logged
                                                      : given);
    }
    return setPoints;
}

bool Regulated(const RunSample& sample, double setPoint) {
    return sample.running != 0 && Recorded(setPoint);
}

// One step: lines a to b (both included).
StepFigures StepOf(const Samples& s, double setPoint, std::size_t a, std::size_t b,
                   const ReckonOptions& options) {
    StepFigures step;
    step.setPoint = setPoint;
    step.start = s[a].time;
    step.end = s[b].time;
    step.samples = static_cast<qint64>(b - a + 1);
    const auto within = [&](std::size_t i) {
        return std::abs(s[i].temperature - setPoint) <= options.band + kBoundSlack;
    };
    std::size_t settled = b + 1;
    while (settled > a && within(settled - 1))
        --settled;
    if (settled > b)
        return step; // it ends outside the band
    step.settledAfter = s[settled].time - step.start;
    // A step from 0 to 2100 s settled at 98 s, with an 1800 s window, starts its window at 300 s.
    // Settled at 900 s, it starts there, is 1200 s long and is marked shortened.
    const double windowStart = std::max(step.end - options.stabilityWindow, s[settled].time);
    step.windowShortened = step.end - options.stabilityWindow < s[settled].time;
    step.window = step.end - windowStart;
    double low = s[b].temperature, high = low, deviation = 0.0;
    std::size_t count = 0;
    // The index is compared before it is lowered, so the body sees b down to `settled`. Line b
    // lies in the window as long as the window's length is not negative, so `count` is at least 1
    // for the division below.
    for (std::size_t i = b + 1; i-- > settled && s[i].time >= windowStart; ++count) {
        low = std::min(low, s[i].temperature);
        high = std::max(high, s[i].temperature);
        deviation += s[i].temperature - setPoint;
    }
    step.stability = (high - low) / 2.0;
    step.meanDeviation = deviation / static_cast<double>(count);
    return step;
}

std::vector<StepFigures> StepsOf(const Samples& s, const std::vector<double>& setPoints,
                                 const ReckonOptions& options) {
    std::vector<StepFigures> steps;
    std::size_t first = 0;
    bool open = false;
    // Runs one past the last line: there `regulated` is false, which closes a step still open at
    // the end of the run.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        const bool regulated = i < s.size() && Regulated(s[i], setPoints[i]);
        // Compared with the step's first line, not the one before, so many tiny changes cannot add
        // up unnoticed within one step.
        const bool same =
            open && regulated && std::abs(setPoints[i] - setPoints[first]) < kSameSetPoint;
        if (open && !same)
            steps.push_back(StepOf(s, setPoints[first], first, i - 1, options));
        if (regulated && !same)
            first = i;
        open = regulated;
    }
    return steps;
}

std::vector<Interval> GapsOf(const Samples& s, double period) {
    std::vector<Interval> gaps;
    // A period of 0, from a run with no forward step in time, gives no gaps. The bound itself is
    // no gap: with a period of 1 s, 3 s passes and 3.5 s counts.
    for (std::size_t i = 1; i < s.size() && period > 0; ++i)
        if (s[i].time - s[i - 1].time > kGapPeriods * period)
            gaps.push_back({s[i - 1].time, s[i].time});
    return gaps;
}

std::optional<double> OutsideLimitsOf(const Samples& s, double period) {
    bool recorded = false;
    double outside = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!Recorded(s[i].lowLimit) || !Recorded(s[i].highLimit))
            continue;
        recorded = true;
        if (s[i].temperature >= s[i].lowLimit && s[i].temperature <= s[i].highLimit)
            continue;
        // The last line has no next one and counts a full period. The cap keeps a gap from
        // counting as time outside: with a period of 1 s, a line outside before a 600 s gap adds 1
        // s.
        const double next = i + 1 < s.size() ? s[i + 1].time - s[i].time : period;
        outside += std::min(next, period);
    }
    return recorded ? std::optional(outside) : std::nullopt;
}

// Alarms that were on at some moment of the run, from the status rows of the event log.
std::vector<AlarmFigures> AlarmsOf(const RunRecord& record, double from, double to) {
    std::vector<AlarmFigures> alarms;
    std::uint16_t bits = 0;
    // Rows from before the run are read too, since an alarm raised then may still be on when it
    // starts.
    for (const RunEvent& event : record.events) {
        if (event.kind != RunEvent::Kind::Status)
            continue;
        const std::uint16_t now = event.status & kAlarmBits;
        // Changes in the other status bits neither end an alarm nor start one. A change from one
        // set of alarm bits to another ends the old alarm and starts a new one at the same clock.
        if (now == bits)
            continue;
        if (bits != 0)
            alarms.back().until = event.clock;
        if (now != 0)
            alarms.push_back({0.0, event.clock, std::nullopt, event.status, event.text});
        bits = now;
    }
    // from, to and the alarms' times are all local clock here, so this must come before the loop
    // below turns `until` into timeline time. An alarm without an end counts as lasting through
    // the run.
    std::erase_if(alarms, [&](const AlarmFigures& a) {
        return a.clock > to || (a.until && *a.until < from);
    });
    for (AlarmFigures& alarm : alarms) {
        alarm.time = TimelineAt(record.samples, alarm.clock);
        if (alarm.until)
            alarm.until = TimelineAt(record.samples, *alarm.until);
    }
    return alarms;
}

std::vector<LinkLossFigures> LinkLossesOf(const RunRecord& record, double from, double to) {
    std::vector<LinkLossFigures> losses;
    bool lost = false;
    for (const RunEvent& event : record.events) {
        // A second loss row while the link is already lost opens no new entry, and a restore
        // without a loss before it is ignored.
        if (event.kind == RunEvent::Kind::LinkLost && !lost)
            losses.push_back({0.0, event.clock, std::nullopt, event.text});
        else if (event.kind == RunEvent::Kind::LinkRestored && lost)
            losses.back().restored = event.clock;
        if (event.kind != RunEvent::Kind::Status)
            lost = event.kind == RunEvent::Kind::LinkLost;
    }
    // With the last line at clock 10000, a loss at 10045 is kept and one at 10061 dropped. As with
    // the alarms, the filter works on clocks and has to precede the conversion.
    std::erase_if(losses, [&](const LinkLossFigures& l) {
        return l.clock > to + kLinkEventSlack || (l.restored && *l.restored < from);
    });
    for (LinkLossFigures& loss : losses) {
        loss.time = TimelineAt(record.samples, loss.clock);
        if (loss.restored)
            loss.restored = TimelineAt(record.samples, *loss.restored);
    }
    return losses;
}

std::vector<int> ProgramsOf(const Samples& s) {
    std::vector<int> programs;
    for (const RunSample& sample : s)
        if (sample.program >= 0 &&
            std::find(programs.begin(), programs.end(), sample.program) == programs.end())
            programs.push_back(sample.program);
    return programs;
}

// Each slice gives its lowest and highest line, in their order, so the thinned curve keeps
// every peak.
std::vector<ChartPoint> CurveOf(const Samples& s, double duration, double period) {
    std::vector<ChartPoint> curve;
    // A run of 5000 s has slices of 5 s. With no duration the width is 1, which avoids dividing by
    // zero in `slice`.
    const double width = duration > 0 ? duration / RunFigures::kChartBuckets : 1.0;
    const auto slice = [width](const RunSample& sample) { return std::floor(sample.time / width); };
    std::size_t first = 0, low = 0, high = 0;
    bool gapBefore = false;
    // Writes the two extremes in line order, or one point when they are the same line. Only the
    // first carries the break, so the curve is not cut inside a slice.
    const auto flush = [&] {
        const std::size_t a = std::min(low, high), b = std::max(low, high);
        curve.push_back({s[a].time, s[a].temperature, gapBefore});
        if (b != a)
            curve.push_back({s[b].time, s[b].temperature, false});
    };
    for (std::size_t i = 1; i < s.size(); ++i) {
        const bool gap = period > 0 && s[i].time - s[i - 1].time > kGapPeriods * period;
        // A gap ends the slice even when both lines fall in the same one, so no line is drawn
        // across it. gapBefore is set after flush(), which still needs the value of the slice
        // being closed.
        if (gap || slice(s[i]) != slice(s[first])) {
            flush();
            gapBefore = gap;
            first = low = high = i;
            continue;
        }
        if (s[i].temperature < s[low].temperature)
            low = i;
        if (s[i].temperature > s[high].temperature)
            high = i;
    }
    // The loop writes a slice only when the next begins, so the last is written here; for a run of
    // one line this gives its single point.
    flush();
    return curve;
}

std::vector<LimitSpan> LimitSpansOf(const Samples& s) {
    std::vector<LimitSpan> spans;
    for (const RunSample& sample : s) {
        if (!Recorded(sample.lowLimit) || !Recorded(sample.highLimit))
            continue;
        // A line without limits is skipped without ending the span, so equal limits on both sides
        // of it form one span.
        if (!spans.empty() && spans.back().low == sample.lowLimit &&
            spans.back().high == sample.highLimit) {
            spans.back().to = sample.time;
            continue;
        }
        spans.push_back({sample.time, sample.time, sample.lowLimit, sample.highLimit});
    }
    return spans;
}

} // namespace

RunFigures ReckonRun(const RunRecord& record, const ReckonOptions& options) {
    const Samples& s = record.samples;
    RunFigures f;
    f.samples = static_cast<qint64>(s.size());
    f.startClock = s.front().clock;
    f.endClock = s.back().clock;
    f.duration = s.back().time - s.front().time;
    // Summed in long double to lose less to rounding over a long run.
    long double sum = 0.0;
    f.min = f.max = s.front().temperature;
    for (const RunSample& sample : s) {
        sum += sample.temperature;
        f.min = std::min(f.min, sample.temperature);
        f.max = std::max(f.max, sample.temperature);
    }
    f.mean = static_cast<double>(sum / static_cast<long double>(s.size()));
    f.period = MedianStep(s);
    f.steps = StepsOf(s, SetPointsOf(record, options), options);
    f.outsideLimits = OutsideLimitsOf(s, f.period);
    f.gaps = GapsOf(s, f.period);
    f.eventLogRead = record.eventLogRead;
    f.alarms = AlarmsOf(record, f.startClock, f.endClock);
    f.linkLosses = LinkLossesOf(record, f.startClock, f.endClock);
    f.programs = ProgramsOf(s);
    f.curve = CurveOf(s, f.duration, f.period);
    f.limits = LimitSpansOf(s);
    return f;
}

} // namespace qm
