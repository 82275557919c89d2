// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor chart in the real window, offscreen, against the virtual thermostat on a manual
// clock: the set point drawn where it changed, the gap a pulled cable leaves, and the page with
// its open button outside a session.

#include "Ribbon.h"
#include "SessionWindow.h"
#include "StartupValues.h"
#include "TelemetryCharts.h"
#include "TelemetryMonitor.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <qcustomplot.h>

#include <cmath>

using namespace qm;
using Rig = test::SessionWindow;

namespace {

constexpr int kGenerousMs = Rig::kGenerousMs;

TelemetryCharts& Charts(const Rig& rig) {
    return rig.Widget<TelemetryMonitor>("TelemetryMonitor")->Charts();
}

// The live curve's points, without the breaks between them.
QList<QCPGraphData> CurvePoints(const Rig& rig) {
    QList<QCPGraphData> points;
    const QCPGraph* curve = rig.Widget<QCustomPlot>("Chart2")->graph(0);
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
        if (!std::isnan(it->value))
            points << *it;
    return points;
}

// Telemetry on at `period` seconds; the device's clock runs until `count` points are drawn.
bool StreamUntil(Rig& rig, qsizetype count, int stepMs = 500) {
    return QTest::qWaitFor(
        [&] {
            rig.clock.advance(stepMs);
            return CurvePoints(rig).size() >= count;
        },
        kGenerousMs);
}

// Types a set point into the strip's field as the operator would, in the field's locale.
void TypeSetPoint(QWidget* field, double value) {
    field->findChild<QLineEdit*>()->setText(field->locale().toString(value, 'f', 1));
}

void SwitchTelemetryOn(const Rig& rig, double period) {
    rig.Widget<QDoubleSpinBox>("spinTelemetryPeriod")->setValue(period);
    rig.Widget<QCheckBox>("cbTelemetry")->click();
}

} // namespace

class tst_MonitorChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setPointLineStepsWhereTheDeviceReportedTheChange();
    void pulledCableLeavesAGapInTheCurveAndTheSetPoint();
    void monitorPageOpensRecordedRunsWithoutASession();

private:
    QTemporaryDir dir_;
};

void tst_MonitorChart::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
}

// The device reports the new set point at once; no line comes meanwhile (the clock stands), so
// the step lies after the last point and before the next one, five device seconds later.
void tst_MonitorChart::setPointLineStepsWhereTheDeviceReportedTheChange() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    SwitchTelemetryOn(rig, 5.0);
    QVERIFY(StreamUntil(rig, 3));
    const double initial = rig.State().values.setPoint;
    const double before = CurvePoints(rig).last().key;

    TypeSetPoint(rig.Widget<QWidget>("edSetPoint"), initial + 5.0);
    rig.Widget<QToolButton>("btSetPointSave")->click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.State().values.setPoint, initial + 5.0, kGenerousMs);
    QVERIFY(StreamUntil(rig, 6));
    TelemetryCharts& charts = Charts(rig);
    charts.ReplotNow();

    const QList<QCPGraphData> points = CurvePoints(rig);
    const auto next = std::find_if(points.begin(), points.end(),
                                   [&](const QCPGraphData& p) { return p.key > before; });
    QVERIFY(next != points.end());
    const QCPGraph* line = charts.SetPointGraph();
    QVERIFY(line->visible());
    QList<QCPGraphData> steps(line->data()->constBegin(), line->data()->constEnd());
    QCOMPARE(steps.size(), 3); // from the first point, the change, on to the newest point
    QCOMPARE(steps[0].key, points.first().key);
    QCOMPARE(steps[0].value, initial);
    QVERIFY2(
        steps[1].key >= before && steps[1].key < next->key,
        qPrintable(
            QStringLiteral("%1 not in [%2, %3)").arg(steps[1].key).arg(before).arg(next->key)));
    QCOMPARE(steps[1].value, initial + 5.0);
    QCOMPARE(steps[2].key, points.last().key);
    QCOMPARE(steps[2].value, initial + 5.0);
    // The axis makes room for the set point, and the read-out under the mouse names it.
    QVERIFY(rig.Widget<QCustomPlot>("Chart2")->yAxis->range().upper >= initial + 5.0);
    QCustomPlot* chart = rig.Widget<QCustomPlot>("Chart2");
    QTest::mouseMove(chart, QPoint(chart->xAxis->coordToPixel(points.last().key),
                                   chart->yAxis->coordToPixel(points.last().value)));
    const QString readOut = rig.Widget<QLabel>("TeeCommander1Label")->text();
    QVERIFY2(readOut.contains(QLocale::system().toString(initial + 5.0, 'f', 1) + " °C") &&
                 readOut.contains(QStringLiteral("уставка")),
             qPrintable(readOut));

    // Hidden from the tool bar, and shown again.
    rig.dm->actChartSetPoint()->trigger();
    charts.ReplotNow();
    QVERIFY(!line->visible());
    rig.dm->actChartSetPoint()->trigger();
    charts.ReplotNow();
    QVERIFY(line->visible());
}

// Thirty device seconds pass with the cable out: the curve is not joined across them, nor is
// the set point drawn there.
void tst_MonitorChart::pulledCableLeavesAGapInTheCurveAndTheSetPoint() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    SwitchTelemetryOn(rig, 1.0);
    QVERIFY(StreamUntil(rig, 3));
    QVERIFY(rig.PullCable());
    const double lastBefore = CurvePoints(rig).last().key;
    rig.clock.advance(30000);
    QVERIFY(rig.PlugCable());
    const qsizetype drawn = CurvePoints(rig).size();
    QVERIFY(StreamUntil(rig, drawn + 3));
    Charts(rig).ReplotNow();

    const QCPGraph* curve = rig.Widget<QCustomPlot>("Chart2")->graph(0);
    QList<double> breaks;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
        if (std::isnan(it->value))
            breaks << it->key;
    QCOMPARE(breaks.size(), 1);
    const auto firstAfter = std::find_if(curve->data()->constBegin(), curve->data()->constEnd(),
                                         [&](const QCPGraphData& p) { return p.key > breaks[0]; });
    QVERIFY(firstAfter != curve->data()->constEnd());
    QVERIFY2(firstAfter->key - lastBefore >= 30.0,
             qPrintable(QStringLiteral("%1 -> %2").arg(lastBefore).arg(firstAfter->key)));
    QVERIFY(breaks[0] > lastBefore && breaks[0] < firstAfter->key);

    const QCPGraph* setPoint = Charts(rig).SetPointGraph();
    bool brokenInTheGap = false;
    for (auto it = setPoint->data()->constBegin(); it != setPoint->data()->constEnd(); ++it)
        if (std::isnan(it->value))
            brokenInTheGap = it->key >= lastBefore && it->key < firstAfter->key;
    QVERIFY(brokenInTheGap);
}

// A journal can be reviewed at a desk: the monitor page is reachable and opens a recorded run
// with no device, while the pages that need one stay disabled (the device list needs none).
void tst_MonitorChart::monitorPageOpensRecordedRunsWithoutASession() {
    Rig rig(dir_.path());
    QTRY_VERIFY(!rig.Widget<QWidget>("TabProgram")->isEnabled()); // the window's first showing
    auto* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    auto* tabs = ribbon->findChild<QTabBar*>();
    const int monitor = ribbon->IndexOf(rig.Widget<QWidget>("Monitor"));
    const int config = ribbon->IndexOf(rig.Widget<QWidget>("Config")); // the device list
    for (int i = 0; i < ribbon->PageCount(); ++i)
        QCOMPARE(tabs->isTabEnabled(i), i == monitor || i == config);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(monitor).center());
    QCOMPARE(ribbon->ActivePage()->objectName(), QStringLiteral("Monitor"));
    QVERIFY(rig.Widget<QWidget>("TabMonitor")->isVisible());
    QVERIFY(rig.Widget<QWidget>("TabMonitor")->isEnabled());
    QVERIFY(!rig.Widget<QWidget>("TabLog")->isEnabled());
    QVERIFY(!rig.Widget<QWidget>("cbTelemetry")->isEnabled());

    const QString path = dir_.filePath(QStringLiteral("desk.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("TIME;DEVICE_TIME;TEMPERATURE\r\n10:00:00;5000;20\r\n10:00:01;5001;21\r\n");
    file.close();
    auto& monitorObject = *rig.Widget<TelemetryMonitor>("TelemetryMonitor");
    monitorObject.FileOpen = [&] { return path; };
    QSignalSpy read(&monitorObject, &TelemetryMonitor::recordedRunRead);
    auto* bar = rig.Widget<QToolBar>("TeeCommander1");
    QWidget* open = bar->widgetForAction(Charts(rig).TeeCommander1Open);
    QVERIFY(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(read.wait(kGenerousMs));
    QVERIFY(Charts(rig).ShowingRecordedRun());
    QCOMPARE(Charts(rig).RecordedGraph()->dataCount(), 2);

    // A session enables the rest; its end leaves the monitor page as it was.
    QVERIFY(rig.Start());
    QVERIFY(rig.Widget<QWidget>("TabLog")->isEnabled());
    rig.Click();
    QTRY_VERIFY(!rig.Widget<QWidget>("TabLog")->isEnabled());
    QVERIFY(tabs->isTabEnabled(monitor));
    QCOMPARE(ribbon->ActivePage()->objectName(), QStringLiteral("Monitor"));
    QVERIFY(rig.Widget<QWidget>("TabMonitor")->isEnabled());
}

QTEST_MAIN(tst_MonitorChart)
#include "tst_MonitorChart.moc"
