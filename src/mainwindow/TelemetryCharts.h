#pragma once
// The two live telemetry charts: Chart2 on the monitor sheet, below its tool bar, and Chart1
// for the terminal sheet. Each has four graphs; only the first receives points.
//
// Drawing runs at its own pace: a point only marks its chart, and a short single-shot timer
// redraws it, so a burst of lines costs one redraw per chart every kReplotMs at most. The
// axes follow running minimum and maximum values, never a rescan of the points.
//
// The monitor chart can be zoomed (wheel) and panned (drag); it then stops following new
// points until the follow button is pressed or the chart is double-clicked.
//
// The monitor chart can also show a recorded run in place of the live curve, with the same
// zoom, pan and read-out; live points keep arriving meanwhile, hidden, until the live view is
// shown again. Everything here runs on the user-interface thread.

#include "RecordedRun.h"
#include "TelemetryRules.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

class QAction;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QToolBar;
class QWidget;

namespace qm {

class TelemetryCharts : public QObject {
    Q_OBJECT
public:
    static constexpr int kGraphCount = 4;
    static constexpr int kReplotMs = 30;

    // Chart2 and its tool bar fill monitorSheet; Chart1 is created without a parent for the
    // terminal sheet to take.
    explicit TelemetryCharts(QWidget* monitorSheet, QObject* parent = nullptr);
    ~TelemetryCharts() override;

    // One telemetry point: always on Chart2, on Chart1 while the terminal is shown. The time
    // axis starts at `origin`, the earliest device time seen.
    void AddPoint(double origin, double time, double temperature, bool toTerminalChart);
    // Empties every graph of Chart1 (the terminal's clear menu).
    void ClearTerminalChart();

    // The monitor chart shows the newest points again and follows them.
    void FollowNewest();
    bool FollowingNewest() const { return monitor_.following; }
    // Draws both charts at once (pending or not) and returns; for the benchmark and tests.
    void ReplotNow();

    // The monitor chart shows `points` (from the file `name`) instead of the live curve, whole.
    void ShowRecordedRun(const std::vector<RecordedPoint>& points, const QString& name);
    // Back to the live curve, following the newest point.
    void ShowLive();
    bool ShowingRecordedRun() const { return showingRecorded_; }
    const QCPGraph* RecordedGraph() const { return recordedGraph_; }

    QCustomPlot* Chart1 = nullptr;
    QCustomPlot* Chart2 = nullptr;
    QToolBar* TeeCommander1 = nullptr;
    QAction* TeeCommander1Copy = nullptr;
    QAction* TeeCommander1Save = nullptr;
    QAction* TeeCommander1Follow = nullptr;
    QAction* TeeCommander1Open = nullptr;
    QAction* TeeCommander1Live = nullptr;
    QLabel* TeeCommander1Label = nullptr;

signals:
    // The tool bar's save button: the CSV export.
    void saveRequested();
    // The tool bar's open button: a recorded run to show.
    void openRequested();

private:
    // What the axes are fitted to.
    struct Extent {
        RunningMinMax values;
        double origin = 0.0;
        double newest = 0.0;
    };
    struct ChartState {
        QCustomPlot* plot = nullptr;
        Extent live;
        bool following = true;
        QTimer replotTimer;
    };

    QCustomPlot* CreateChart(const char* name, const QColor (&colours)[kGraphCount]);
    void CreateToolBar();
    void AddTo(ChartState& chart, double origin, double time, double temperature);
    void Replot(ChartState& chart);
    void ApplyAxes(ChartState& chart);
    const Extent& Shown(const ChartState& chart) const;
    void OnMonitorRangeChanged();
    void ShowValuesUnder(QMouseEvent* event);
    void CopyImage();

    ChartState terminal_;
    ChartState monitor_;
    QCPGraph* recordedGraph_ = nullptr; // on Chart2, shown instead of graph 0
    Extent recorded_;
    bool showingRecorded_ = false;
    bool settingAxes_ = false;
};

} // namespace qm
