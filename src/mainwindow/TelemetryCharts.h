// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two live telemetry charts: Chart2 on the monitor sheet, below its tool bar, and Chart1
// for the terminal sheet. Each has four graphs; only the first receives points. A curve breaks
// where the link was lost, telemetry stopped or the device time jumped (IsGap).
//
// Drawing runs at its own pace: a point only marks its chart, and a short single-shot timer
// redraws it, so a burst of lines costs one redraw per chart every kReplotMs at most. The
// axes follow running minimum and maximum values, never a rescan of the points.
//
// The monitor chart can be zoomed (wheel) and panned (drag); it then stops following new
// points until the follow button is pressed or the chart is double-clicked. Its time axis shows
// the device's seconds or the time of day, and it draws the device's set point as a dashed step
// line and its limits as a faint band; the view switches that choose this belong to the data
// module, which keeps them in the settings.
//
// The monitor chart can also show a recorded run in place of the live curve, with the same
// zoom, pan and read-out; live points keep arriving meanwhile, hidden, until the live view is
// shown again. Everything here runs on the user-interface thread.

#include "ChartTrace.h"
#include "RecordedRun.h"
#include "TelemetryRules.h"
#include "TimeOfDay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>

class QAction;
class QCPAxisTicker;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QToolBar;
class QWidget;

namespace qm {

class TimeOfDayTicker;

class TelemetryCharts : public QObject {
    Q_OBJECT
public:
    static constexpr int kGraphCount = 4;
    static constexpr int kReplotMs = 30;

    // The monitor chart's view, switched on its tool bar.
    struct ViewSwitches {
        QAction* timeOfDay = nullptr; // checked: the time of day, else the device's seconds
        QAction* setPoint = nullptr;  // checked: the set point is drawn
        QAction* limits = nullptr;    // checked: the limits are drawn
    };
    // One telemetry line.
    struct Point {
        double origin = 0.0; // the earliest device time of the stream: where the time axis starts
        double time = 0.0;   // device time
        QDateTime arrived;   // local time
        double temperature = 0.0;
        double period = 0.0; // the device's reporting period in seconds, 0 when not known
    };

    // Chart2 and its tool bar fill monitorSheet; Chart1 is created without a parent for the
    // terminal sheet to take.
    explicit TelemetryCharts(QWidget* monitorSheet, QObject* parent = nullptr);
    ~TelemetryCharts() override;

    // Puts the switches on the monitor chart's tool bar and follows them from now on.
    void AddViewSwitches(const ViewSwitches& switches);

    // One telemetry point: always on Chart2, on Chart1 while the terminal is shown.
    void AddPoint(const Point& point, bool toTerminalChart);
    // The link was lost or telemetry stopped: the next points start new lines.
    void BreakLines();
    // The device's set point (-999: a non-number) and limits, as reported at local time `at`;
    // kUnknown where they are not known.
    void SetSetPoint(double value, const QDateTime& at);
    void SetLimits(double lower, double upper, const QDateTime& at);
    // Empties every graph of Chart1 (the terminal's clear menu).
    void ClearTerminalChart();

    // The monitor chart shows the newest points again and follows them.
    void FollowNewest();
    bool FollowingNewest() const { return monitor_.following; }
    // Draws both charts at once (pending or not) and returns; for the benchmark and tests.
    void ReplotNow();
    TimeBase MonitorTimeBase() const { return base_; }

    // The monitor chart shows `run` (from the file `name`) instead of the live curve, whole.
    void ShowRecordedRun(const RecordedRun& run, const QString& name);
    // Back to the live curve, following the newest point.
    void ShowLive();
    bool ShowingRecordedRun() const { return showingRecorded_; }
    const QCPGraph* RecordedGraph() const { return recordedGraph_; }
    const QCPGraph* SetPointGraph() const { return setPointGraph_; }
    const QCPGraph* LowerLimitGraph() const { return lowerGraph_; }
    const QCPGraph* UpperLimitGraph() const { return upperGraph_; }

    QCustomPlot* Chart1 = nullptr;
    QCustomPlot* Chart2 = nullptr;
    QToolBar* TeeCommander1 = nullptr;
    QAction* TeeCommander1Copy = nullptr;
    QAction* TeeCommander1Save = nullptr;
    QAction* TeeCommander1Follow = nullptr;
    QAction* TeeCommander1Open = nullptr;
    QAction* TeeCommander1Live = nullptr;
    QAction* btReport = nullptr; // the report of the run shown, live or opened, as a PDF
    QLabel* TeeCommander1Label = nullptr;

signals:
    // The tool bar's save button: the CSV export.
    void saveRequested();
    // The tool bar's open button: a recorded run to show.
    void openRequested();
    // The tool bar's report button: the report of the run shown.
    void reportRequested();

private:
    struct ChartState {
        QCustomPlot* plot = nullptr;
        ChartTrace trace;
        DayClock day;
        double origin = 0.0; // the earliest device time of the stream
        bool following = true;
        QTimer replotTimer;
    };

    QCustomPlot* CreateChart(const char* name, const QColor (&colours)[kGraphCount]);
    void CreateToolBar();
    void CreateDeviceValueGraphs();
    void AddTo(ChartState& chart, const Point& point);
    void Replot(ChartState& chart);
    void ApplyAxes(ChartState& chart);
    TimeBase BaseOf(const ChartState& chart) const;
    const ChartTrace& Shown(const ChartState& chart) const;
    DayAxis ShownDays() const;
    void SetTimeBase(TimeBase base);
    void ShowTimeBase();
    void ShowDeviceValues();
    bool Switched(const QAction* action) const;
    void OnMonitorRangeChanged();
    void ShowValuesUnder(QMouseEvent* event);
    void CopyImage();

    ChartState terminal_;
    ChartState monitor_;
    ViewSwitches switches_;
    QAction* readOutSeparator_ = nullptr;     // the view switches go before it
    TimeBase base_ = TimeBase::DeviceSeconds; // of the monitor chart
    QSharedPointer<QCPAxisTicker> deviceTicker_;
    QSharedPointer<TimeOfDayTicker> timeOfDayTicker_;
    QCPGraph* recordedGraph_ = nullptr; // on Chart2, shown instead of graph 0
    QCPGraph* setPointGraph_ = nullptr; // on Chart2, under the curves
    QCPGraph* lowerGraph_ = nullptr;
    QCPGraph* upperGraph_ = nullptr; // filled down to lowerGraph_
    ChartTrace recorded_;
    QDate recordedDay_;
    QString recordedName_;
    bool showingRecorded_ = false;
    bool settingAxes_ = false;
};

} // namespace qm
