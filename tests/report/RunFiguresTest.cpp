// SPDX-License-Identifier: GPL-3.0-or-later
// The report's figures from a run's record: settling, stability and deviation per set-point
// step, gaps, time outside the limits, alarms and link losses from the event log, the chart.
#include "RunFigures.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

// Has the type of the sample's running field, in which 0 is off and -1 not recorded.
constexpr std::int8_t kOn = 1;

// A line at `t` (device and clock seconds alike).
RunSample Line(double t, double temperature, double setPoint = 35.0, std::int8_t running = kOn) {
    RunSample s;
    s.time = s.clock = t;
    s.temperature = temperature;
    s.setPoint = setPoint;
    s.running = running;
    return s;
}

RunRecord Record(std::vector<RunSample> samples) {
    RunRecord record;
    record.samples = std::move(samples);
    return record;
}

// One line a second from t = 0 with these temperatures.
RunRecord Steady(const std::vector<double>& temperatures, double setPoint = 35.0) {
    // The index serves as the time, so in the cases below the third temperature is the one at 2 s.
    std::vector<RunSample> samples;
    for (std::size_t i = 0; i < temperatures.size(); ++i)
        samples.push_back(Line(static_cast<double>(i), temperatures[i], setPoint));
    return Record(std::move(samples));
}

// One record and the figures its single step must have. An empty optional means that the figure
// must be missing; `window` and `shortened` are compared only where a stability is expected.
struct StepCase {
    const char* name;
    RunRecord record;
    ReckonOptions options;
    std::optional<double> settledAfter;
    std::optional<double> stability;
    std::optional<double> meanDeviation;
    double window;
    bool shortened;
};

ReckonOptions ShortWindow(double seconds) {
    ReckonOptions options;
    options.stabilityWindow = seconds;
    return options;
}

class StepFiguresTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepFiguresTest, settlingStabilityAndDeviation) {
    const StepCase& c = GetParam();
    const RunFigures f = ReckonRun(c.record, c.options);
    // Every case here has one set point with regulation on, which makes exactly one step.
    ASSERT_EQ(f.steps.size(), 1u);
    const StepFigures& step = f.steps.front();
    // Compares the optionals as a whole, so a missing time matches only a missing time.
    EXPECT_EQ(step.settledAfter, c.settledAfter);
    // Must stop the test on a mismatch, since the values are dereferenced below.
    ASSERT_EQ(step.stability.has_value(), c.stability.has_value());
    if (c.stability) {
        // Differences such as 35.02 - 34.98 are not exact in binary, hence the small tolerance.
        EXPECT_NEAR(*step.stability, *c.stability, 1e-9);
        EXPECT_NEAR(*step.meanDeviation, *c.meanDeviation, 1e-9);
        EXPECT_DOUBLE_EQ(step.window, c.window);
        EXPECT_EQ(step.windowShortened, c.shortened);
    }
}

// Stability is half the spread within the window and deviation is the mean less the set point:
// 35.01 and 35.03 give 0.01 and 0.02. In the last case a window of 2 s back from 3 s would start
// at 1 s, but the step settled only at 2 s, so 1 s is left and it is marked as shortened.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepFiguresTest,
    ::testing::Values(
        StepCase{"held from the first line, shorter than the window: the whole step, marked",
                 Steady({35.02, 34.98, 35.0}),
                 {},
                 0.0,
                 0.02,
                 0.0,
                 2.0,
                 true},
        StepCase{"approach, then held: settled at the first line inside for good",
                 Steady({30, 33, 34.95, 35.05, 35.0}),
                 {},
                 2.0,
                 0.05,
                 0.0,
                 2.0,
                 true},
        StepCase{"inside, out again, back: the time counts to the last entry",
                 Steady({34.95, 35.0, 35.2, 35.01, 35.03}),
                 {},
                 3.0,
                 0.01,
                 0.02,
                 1.0,
                 true},
        StepCase{"the band's bounds are inside it",
                 Steady({34.9, 35.1, 35.1}),
                 {},
                 0.0,
                 0.1,
                 0.1 / 3,
                 2.0,
                 true},
        StepCase{"ends outside the band: neither settled nor held",
                 Steady({35.0, 35.0, 35.3}),
                 {},
                 std::nullopt,
                 std::nullopt,
                 std::nullopt,
                 0,
                 false},
        StepCase{"a wider band", Steady({35.3, 35.4, 35.2}),
                 [] {
                     // Changes the band alone; the stability window keeps its default.
                     ReckonOptions o;
                     o.band = 0.5;
                     return o;
                 }(),
                 0.0, 0.1, 0.3, 2.0, true},
        StepCase{"only the last window counts once the step is longer",
                 Steady({30, 35.08, 35.0, 35.01, 34.99}), ShortWindow(2.0), 1.0, 0.01, 0.0, 2.0,
                 false},
        StepCase{"a window that reaches before the settling is cut there and marked",
                 Steady({30, 31, 35.02, 35.0}), ShortWindow(2.0), 2.0, 0.01, 0.01, 1.0, true}),
    test::CaseName<::testing::TestParamInfo<StepCase>>);

TEST(RunFiguresTest, overallFiguresOfEveryLine) {
    // These figures take in all lines, settled or not: (20 + 30 + 40 + 30) / 4 = 30.
    const RunFigures f = ReckonRun(Steady({20.0, 30.0, 40.0, 30.0}), {});
    EXPECT_EQ(f.samples, 4);
    EXPECT_DOUBLE_EQ(f.mean, 30.0);
    EXPECT_DOUBLE_EQ(f.min, 20.0);
    EXPECT_DOUBLE_EQ(f.max, 40.0);
    EXPECT_DOUBLE_EQ(f.duration, 3.0);
    EXPECT_DOUBLE_EQ(f.period, 1.0);
}

// A new step at each set point; lines with regulation off belong to none; lines without a set
// point take it from the event log, else from the one given, else make no step.
TEST(RunFiguresTest, stepsFollowTheSetPointAndRegulation) {
    // Seconds 0 and 1 are at 25, 2 and 3 at 35, 4 has regulation off, 5 is at 35 again, and 6 and
    // 7 have no set point. With 36 given, that makes four steps.
    RunRecord record = Record({Line(0, 25, 25), Line(1, 25, 25), Line(2, 30, 35), Line(3, 35, 35),
                               Line(4, 35, 35, 0), Line(5, 35, 35), Line(6, 35, kNotRecorded),
                               Line(7, 35, kNotRecorded)});
    ReckonOptions given;
    given.setPoint = 36.0;
    const RunFigures f = ReckonRun(record, given);
    ASSERT_EQ(f.steps.size(), 4u);
    EXPECT_EQ(f.steps[0].setPoint, 25);
    EXPECT_EQ(f.steps[0].samples, 2);
    EXPECT_EQ(f.steps[1].setPoint, 35);
    EXPECT_EQ(f.steps[1].start, 2);
    // Counted from the step's own start: it begins at 2 s and is at 35 from 3 s on.
    EXPECT_EQ(f.steps[1].settledAfter, 1.0);
    EXPECT_EQ(f.steps[2].start, 5); // after the line with regulation off
    EXPECT_EQ(f.steps[3].setPoint, 36);
    // The lines are at 35 and the given set point is 36, so the step never comes within the band.
    EXPECT_EQ(f.steps[3].settledAfter, std::nullopt);

    EXPECT_EQ(ReckonRun(record, {}).steps.size(), 3u) << "unknown set point: no step";

    // The event at 5.5 s gives the set point for the lines at 6 and 7 s. It goes before the given
    // 36, and as it equals the 35 of the line at 5 s, the three lines form one step.
    RunEvent status;
    status.clock = 5.5;
    status.setPoint = 35;
    record.events = {status};
    const RunFigures logged = ReckonRun(record, given);
    ASSERT_EQ(logged.steps.size(), 3u);
    EXPECT_EQ(logged.steps[2].samples, 3) << "the event log's set point joins the step";
}

TEST(RunFiguresTest, gapsAreLinesMissingForMoreThanThreePeriods) {
    // The intervals are 2, 2, 6, 2 and 7 s. The period is the usual interval of 2 s, not the mean
    // of 3.8 s, so only an interval above 6 s is a gap.
    const RunRecord record =
        Record({Line(0, 35), Line(2, 35), Line(4, 35), Line(10, 35), Line(12, 35), Line(19, 35)});
    const RunFigures f = ReckonRun(record, {});
    EXPECT_DOUBLE_EQ(f.period, 2.0);
    EXPECT_EQ(f.gaps, (std::vector<Interval>{{12, 19}})) << "6 s is three periods: no gap";
    // The chart's curve breaks there.
    ASSERT_FALSE(f.curve.empty());
    // One gap gives one break, set on the point after it.
    EXPECT_EQ(std::count_if(f.curve.begin(), f.curve.end(),
                            [](const ChartPoint& p) { return p.breakBefore; }),
              1);
}

TEST(RunFiguresTest, timeOutsideTheLimitsCountsEachLineForAtMostOnePeriod) {
    std::vector<RunSample> samples;
    // The lines at 2, 3 and 10 s are outside the limits. Each counts up to the next line but for
    // one period of 1 s at most, so the 7 s from 3 to 10 add only 1 s and the sum is 3.
    for (double t : {0.0, 1.0, 2.0, 3.0, 10.0, 11.0}) {
        RunSample s = Line(t, t >= 2 && t <= 10 ? 41.0 : 35.0);
        s.lowLimit = -10;
        s.highLimit = 40;
        samples.push_back(s);
    }
    EXPECT_EQ(ReckonRun(Record(samples), {}).outsideLimits, 3.0) << "2, 3 (to 4, a gap) and 10";
    EXPECT_EQ(ReckonRun(Steady({35, 50}), {}).outsideLimits, std::nullopt)
        << "limits not recorded: not known";
    const RunFigures f = ReckonRun(Record(samples), {});
    // Limits that stay the same make one span from the first line to the last, across the gap.
    EXPECT_EQ(f.limits, (std::vector<LimitSpan>{{0, 11, -10, 40}}));
}

RunEvent Status(double clock, std::uint16_t status, const char* text) {
    RunEvent event;
    event.clock = clock;
    event.status = status;
    event.text = QString::fromUtf8(text);
    return event;
}

// The text follows from the kind, so each kind of event can be told by its text.
RunEvent Link(double clock, RunEvent::Kind kind) {
    RunEvent event;
    event.kind = kind;
    event.clock = clock;
    event.text = kind == RunEvent::Kind::LinkLost ? QStringLiteral("lost") : QStringLiteral("back");
    return event;
}

// The run's lines from clock 100 to 200, device time from 1000: events are placed by the clock.
RunRecord RunWithEvents(std::vector<RunEvent> events) {
    // Time runs from 0 to 100 s while the clock runs from 100 to 200 s, so an event's clock less
    // 100 is its time in the run. Mixing up the two would shift every figure below.
    std::vector<RunSample> samples;
    for (int i = 0; i <= 10; ++i) {
        RunSample s = Line(i * 10.0, 35.0);
        s.clock = 100.0 + i * 10.0;
        samples.push_back(s);
    }
    RunRecord record = Record(std::move(samples));
    record.events = std::move(events);
    // Set by hand, as no log file is read here; without it the record would say that alarms are
    // not known.
    record.eventLogRead = true;
    return record;
}

TEST(RunFiguresTest, alarmsOfThePeriodWithTheirTimesAndTexts) {
    // The alarm at 50 is cleared at 60, before the run starts at 100, and is left out, as is the
    // one at 250. The alarm from 95 is still on at the start and is kept with its true time, 95 -
    // 100 = -5.
    const RunFigures f = ReckonRun(
        RunWithEvents({Status(50, 0x0041, "before, cleared"), Status(60, 0x0040, ""),
                       Status(95, 0x0042, "on at the start"), Status(125, 0x0040, ""),
                       Status(150, 0x0041, "heat sink"), Status(160, 0x0043, "and limits"),
                       Status(170, 0x0040, ""), Status(250, 0x0041, "after the run")}),
        {});
    ASSERT_EQ(f.alarms.size(), 3u);
    EXPECT_EQ(f.alarms[0].text, "on at the start");
    EXPECT_DOUBLE_EQ(f.alarms[0].time, -5.0);
    EXPECT_EQ(f.alarms[0].until, 25.0);
    EXPECT_EQ(f.alarms[1].status, 0x0041);
    EXPECT_DOUBLE_EQ(f.alarms[1].time, 50.0);
    // At 160 the status changes from 0x0041 to 0x0043 without a clear row between them, which ends
    // one alarm and begins the next.
    EXPECT_EQ(f.alarms[1].until, 60.0) << "other alarm bits: the next alarm";
    EXPECT_EQ(f.alarms[2].text, "and limits");
    EXPECT_TRUE(f.eventLogRead);
}

TEST(RunFiguresTest, linkLossesWithTheirRestoration) {
    using K = RunEvent::Kind;
    // The loss at 130 is restored at 145, which gives 30 and 45. The loss at 230 comes after the
    // last line at 200 and is still listed, with no restoration.
    const RunFigures f = ReckonRun(
        RunWithEvents({Link(80, K::LinkLost), Link(90, K::LinkRestored), Link(130, K::LinkLost),
                       Link(145, K::LinkRestored), Link(230, K::LinkLost)}),
        {});
    ASSERT_EQ(f.linkLosses.size(), 2u) << "the one before the run is left out; the one just "
                                          "after the last line ended it";
    EXPECT_DOUBLE_EQ(f.linkLosses[0].time, 30.0);
    EXPECT_EQ(f.linkLosses[0].restored, 45.0);
    EXPECT_DOUBLE_EQ(f.linkLosses[1].time, 130.0);
    EXPECT_EQ(f.linkLosses[1].restored, std::nullopt);
}

// A week of lines thins to at most two points a slice, and keeps the extremes.
TEST(RunFiguresTest, chartKeepsEverySliceExtreme) {
    // Two neighbouring lines hold the highest and the lowest value, so one slice may have to keep
    // both, here with the maximum before the minimum.
    std::vector<double> temperatures(100000, 35.0);
    temperatures[54321] = 36.5;
    temperatures[54322] = 33.5;
    const RunFigures f = ReckonRun(Steady(temperatures), {});
    // Two points a slice, with two more allowed on top.
    EXPECT_LE(f.curve.size(), 2u * RunFigures::kChartBuckets + 2);
    const auto [low, high] = std::minmax_element(
        f.curve.begin(), f.curve.end(),
        [](const ChartPoint& a, const ChartPoint& b) { return a.temperature < b.temperature; });
    // Exact equality holds because the curve keeps temperatures of real lines and does not average
    // them.
    EXPECT_EQ(low->temperature, 33.5);
    EXPECT_EQ(high->temperature, 36.5);
    // Points kept for their extremes must still go out in order of time, or the curve would run
    // backwards.
    EXPECT_TRUE(
        std::is_sorted(f.curve.begin(), f.curve.end(),
                       [](const ChartPoint& a, const ChartPoint& b) { return a.time < b.time; }));
}

TEST(RunFiguresTest, programsInTheOrderTheyWereUsed) {
    // The first line keeps the default, no program, and adds nothing to the list. Program 3 comes
    // back on the last line but is listed only where it first appeared, ahead of 1.
    std::vector<RunSample> samples{Line(0, 35), Line(1, 35), Line(2, 35), Line(3, 35)};
    samples[1].program = 3;
    samples[2].program = 1;
    samples[3].program = 3;
    EXPECT_EQ(ReckonRun(Record(samples), {}).programs, (std::vector<int>{3, 1}));
}

} // namespace
} // namespace qm
