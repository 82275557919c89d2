// SPDX-License-Identifier: GPL-3.0-or-later
// The pure rules of the monitor chart: where a curve breaks, where the set point and the limits
// step, the local time of day on one rising clock and the labels of the time-of-day axis.

#include "ChartTrace.h"
#include "TimeOfDay.h"

#include <QTest>

#include <cmath>

using namespace qm;

namespace {

using Keys = QList<double>;

// The keys of a line, a break shown as "gap".
QStringList Shape(const QVector<QCPGraphData>& line) {
    QStringList shape;
    for (const QCPGraphData& point : line)
        shape << (std::isnan(point.value)
                      ? QStringLiteral("gap@%1").arg(point.key)
                      : QStringLiteral("%1=%2").arg(point.key).arg(point.value));
    return shape;
}

// Points at the device times given, each with the reporting period in force when it came (one
// period: the same for all); the local time runs 1000 s ahead of the device's.
ChartTrace TraceOf(const Keys& times, const Keys& periods) {
    ChartTrace trace;
    for (qsizetype i = 0; i < times.size(); ++i)
        trace.Add({times[i], times[i] + 1000.0}, 20.0,
                  periods.size() == 1 ? periods[0] : periods[i]);
    return trace;
}

} // namespace

class tst_ChartLogic : public QObject {
    Q_OBJECT
private slots:
    void curveBreaksWhereTheDeviceTimeJumps_data();
    void curveBreaksWhereTheDeviceTimeJumps();
    void gapIsAnUnknownPointBetweenItsNeighboursInEitherTimeBase();
    void breakMakesTheNextPointStartANewLine();
    void setPointStepsWhereTheDeviceReportedIt();
    void limitsAndUnknownValuesStepToo();
    void localTimesRiseAcrossMidnight();
    void timeOfDayLabels_data();
    void timeOfDayLabels();
    void readOutNamesTheDayWhereTheAxisDoes();
};

void tst_ChartLogic::curveBreaksWhereTheDeviceTimeJumps_data() {
    QTest::addColumn<Keys>("times");
    QTest::addColumn<Keys>("periods");
    QTest::addColumn<QList<int>>("gapsBefore");
    QTest::newRow("steady lines") << Keys{60, 61, 62, 63} << Keys{1} << QList<int>{};
    QTest::newRow("a 30 s pull") << Keys{60, 61, 62, 94, 95} << Keys{1} << QList<int>{3};
    QTest::newRow("three periods are no gap") << Keys{60, 61, 64} << Keys{1} << QList<int>{};
    QTest::newRow("just over three periods") << Keys{0, 2.5, 10.1} << Keys{2.5} << QList<int>{2};
    QTest::newRow("device switched off and on") << Keys{100, 101, 3, 4} << Keys{1} << QList<int>{2};
    QTest::newRow("period lengthened to 10 s")
        << Keys{0, 1, 2, 12, 22} << Keys{1, 1, 1, 10, 10} << QList<int>{};
    // The new period is known before the last line of the old one arrives.
    QTest::newRow("period shortened from 10 s")
        << Keys{0, 10, 20, 30, 31} << Keys{10, 10, 10, 1, 1} << QList<int>{};
    // A recorded run keeps no period: the step before stands in for it.
    QTest::newRow("recorded pull") << Keys{0, 1, 2, 34, 35} << Keys{0} << QList<int>{3};
    QTest::newRow("recorded, first step long") << Keys{0, 30, 31} << Keys{0} << QList<int>{};
    QTest::newRow("recorded, same time twice") << Keys{5, 5, 6} << Keys{0} << QList<int>{};
}

void tst_ChartLogic::curveBreaksWhereTheDeviceTimeJumps() {
    QFETCH(Keys, times);
    QFETCH(Keys, periods);
    QFETCH(QList<int>, gapsBefore);
    const ChartTrace trace = TraceOf(times, periods);
    QList<int> gaps;
    for (std::size_t i = 0; i < trace.Curve().size(); ++i)
        if (trace.Curve()[i].gapBefore)
            gaps << static_cast<int>(i);
    QCOMPARE(gaps, gapsBefore);
}

void tst_ChartLogic::gapIsAnUnknownPointBetweenItsNeighboursInEitherTimeBase() {
    const ChartTrace trace = TraceOf({60, 61, 62, 94, 95}, {1});
    QCOMPARE(Shape(CurveLine(trace.Curve(), TimeBase::DeviceSeconds)),
             QStringList({"60=20", "61=20", "62=20", "gap@78", "94=20", "95=20"}));
    QCOMPARE(Shape(CurveLine(trace.Curve(), TimeBase::TimeOfDay)),
             QStringList({"1060=20", "1061=20", "1062=20", "gap@1078", "1094=20", "1095=20"}));
    // From a point on, as a live point appends it: the gap before it, then itself.
    QCOMPARE(Shape(CurveLine(trace.Curve(), TimeBase::DeviceSeconds, 3)),
             QStringList({"gap@78", "94=20", "95=20"}));
    QCOMPARE(Shape(CurveLine(trace.Curve(), TimeBase::DeviceSeconds, 4)), QStringList({"95=20"}));
    QCOMPARE(trace.Times(TimeBase::DeviceSeconds).Max(), 95.0);
    QCOMPARE(trace.Times(TimeBase::TimeOfDay).Min(), 1060.0);
}

void tst_ChartLogic::breakMakesTheNextPointStartANewLine() {
    ChartTrace trace = TraceOf({0, 1}, {1});
    trace.Break(); // the link was lost for less than a period
    trace.Break();
    trace.Add({2, 1002}, 20.0, 1.0);
    trace.Add({3, 1003}, 20.0, 1.0);
    QCOMPARE(Shape(CurveLine(trace.Curve(), TimeBase::DeviceSeconds)),
             QStringList({"0=20", "1=20", "gap@1.5", "2=20", "3=20"}));
}

// A change between two points is placed where it happened: after the last point by the local
// time that passed since it. One reported while no line comes starts with the next point.
void tst_ChartLogic::setPointStepsWhereTheDeviceReportedIt() {
    ChartTrace trace;
    trace.SetSetPoint(25.0, 50.0); // before the first point
    trace.Add({10, 100}, 20.0, 1.0);
    trace.Add({11, 101}, 21.0, 1.0);
    trace.SetSetPoint(30.0, 101.5);
    trace.SetSetPoint(30.0, 101.7); // the same value again is no step
    trace.Add({12, 102}, 22.0, 1.0);
    QCOMPARE(Shape(StepLine(trace.SetPoint(), TimeBase::DeviceSeconds, 12)),
             QStringList({"10=25", "11.5=30", "12=30"}));
    QCOMPARE(Shape(StepLine(trace.SetPoint(), TimeBase::TimeOfDay, 102)),
             QStringList({"100=25", "101.5=30", "102=30"}));
    QVERIFY(std::isnan(StepValueAt(trace.SetPoint(), TimeBase::DeviceSeconds, 9.9)));
    QCOMPARE(StepValueAt(trace.SetPoint(), TimeBase::DeviceSeconds, 11.4), 25.0);
    QCOMPARE(StepValueAt(trace.SetPoint(), TimeBase::DeviceSeconds, 11.5), 30.0);
    QCOMPARE(StepValueAt(trace.SetPoint(), TimeBase::DeviceSeconds, 500), 30.0);

    // Lost: the line ends at the last point; a change meanwhile shows from the next one.
    trace.Break();
    trace.SetSetPoint(35.0, 120.0);
    trace.Add({40, 130}, 22.0, 1.0);
    trace.Add({41, 131}, 22.0, 1.0);
    QCOMPARE(Shape(StepLine(trace.SetPoint(), TimeBase::DeviceSeconds, 41)),
             QStringList({"10=25", "11.5=30", "gap@12", "40=35", "41=35"}));
    QCOMPARE(trace.SetPoint().Values().Min(), 25.0);
    QCOMPARE(trace.SetPoint().Values().Max(), 35.0);
    QCOMPARE(Shape(CurveLine(trace.Curve(), TimeBase::DeviceSeconds, 3)),
             QStringList({"gap@26", "40=22", "41=22"}));
}

void tst_ChartLogic::limitsAndUnknownValuesStepToo() {
    ChartTrace trace;
    trace.Add({0, 0}, 20.0, 1.0);
    trace.SetLimits(-10.0, 80.0, 0.25);
    trace.SetSetPoint(-999.0, 0.5); // the device sent a non-number: nothing to draw
    trace.Add({1, 1}, 20.0, 1.0);
    trace.SetLimits(-10.0, 60.0, 1.0);
    trace.SetSetPoint(30.0, 1.5);
    trace.Add({2, 2}, 20.0, 1.0);
    trace.SetSetPoint(-999.0, 2.5);
    trace.Add({3, 3}, 20.0, 1.0);
    QCOMPARE(Shape(StepLine(trace.Lower(), TimeBase::DeviceSeconds, 3)),
             QStringList({"0.25=-10", "3=-10"}));
    QCOMPARE(Shape(StepLine(trace.Upper(), TimeBase::DeviceSeconds, 3)),
             QStringList({"0.25=80", "1=60", "3=60"}));
    QCOMPARE(Shape(StepLine(trace.SetPoint(), TimeBase::DeviceSeconds, 3)),
             QStringList({"1.5=30", "gap@2.5"}));
    // A new session that knows no limits yet.
    trace.SetLimits(kUnknown, kUnknown, 3.5);
    QCOMPARE(Shape(StepLine(trace.Lower(), TimeBase::DeviceSeconds, 4)),
             QStringList({"0.25=-10", "gap@3.5"}));
    // A step line with nothing known draws nothing.
    QVERIFY(StepLine(StepTrack(), TimeBase::DeviceSeconds, 3).isEmpty());
}

void tst_ChartLogic::localTimesRiseAcrossMidnight() {
    DayClock clock;
    QCOMPARE(clock.SecondsOf(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59, 500))), 86399.5);
    QCOMPARE(clock.SecondsOf(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 10))), 86410.0);
    QCOMPARE(clock.SecondsOf(QDateTime(QDate(2026, 12, 17), QTime(1, 0))), 3 * 86400.0 + 3600.0);
    QCOMPARE(clock.FirstDay(), QDate(2026, 12, 14));
    QVERIFY(!SpansDays(0.0, 86399.0));
    QVERIFY(SpansDays(86399.0, 86400.0));
    QVERIFY(SpansDays(-1.0, 10.0));
}

void tst_ChartLogic::timeOfDayLabels_data() {
    QTest::addColumn<Keys>("ticks");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<bool>("spansDays");
    QTest::addColumn<QStringList>("labels");
    const QDate day(2026, 12, 14);
    const QDate unknown;
    QTest::newRow("whole minutes")
        << Keys{50400, 50460} << day << false << QStringList{"14:00", "14:01"};
    QTest::newRow("a tick between minutes shows every second")
        << Keys{50400, 50430} << day << false << QStringList{"14:00:00", "14:00:30"};
    QTest::newRow("tick a hair below the hour")
        << Keys{3599.9999} << day << false << QStringList{"01:00"};
    QTest::newRow("run across midnight: every label has its date")
        << Keys{82800, 86400, 90000} << day << true
        << QStringList{"23:00\n14.12.2026", "00:00\n15.12.2026", "01:00\n15.12.2026"};
    QTest::newRow("across midnight, zoomed into the second day")
        << Keys{90000, 90030} << day << true
        << QStringList{"01:00:00\n15.12.2026", "01:00:30\n15.12.2026"};
    QTest::newRow("across midnight without dates: days counted")
        << Keys{82800, 86400} << unknown << true << QStringList{"23:00\nдень 1", "00:00\nдень 2"};
    QTest::newRow("one-day run panned into the day before")
        << Keys{-3600, 0} << day << false << QStringList{"23:00\n13.12.2026", "00:00\n14.12.2026"};
    QTest::newRow("a week") << Keys{0, 3 * 86400, 6 * 86400} << day << true
                            << QStringList{"00:00\n14.12.2026", "00:00\n17.12.2026",
                                           "00:00\n20.12.2026"};
    QTest::newRow("across the year's end")
        << Keys{86400} << QDate(2026, 12, 31) << true << QStringList{"00:00\n01.01.2027"};
}

void tst_ChartLogic::timeOfDayLabels() {
    QFETCH(Keys, ticks);
    QFETCH(QDate, firstDay);
    QFETCH(bool, spansDays);
    QFETCH(QStringList, labels);
    const DayAxis axis{firstDay, spansDays, QStringLiteral("dd.MM.yyyy")};
    QCOMPARE(QStringList(TimeOfDayLabels(QVector<double>(ticks.begin(), ticks.end()), axis)),
             labels);
}

void tst_ChartLogic::readOutNamesTheDayWhereTheAxisDoes() {
    const QString format = QStringLiteral("dd.MM.yyyy");
    QCOMPARE(TimeOfDayText(50430.4, {QDate(2026, 12, 14), false, format}),
             QStringLiteral("14:00:30"));
    QCOMPARE(TimeOfDayText(86410, {QDate(2026, 12, 14), true, format}),
             QStringLiteral("00:00:10 15.12.2026"));
    QCOMPARE(TimeOfDayText(10, {QDate(2026, 12, 14), true, format}),
             QStringLiteral("00:00:10 14.12.2026"));
    QCOMPARE(TimeOfDayText(86410, {QDate(), true, format}), QStringLiteral("00:00:10 день 2"));
}

QTEST_GUILESS_MAIN(tst_ChartLogic)
#include "tst_ChartLogic.moc"
