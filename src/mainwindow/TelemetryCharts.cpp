// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryCharts.h"

#include "FormatSettings.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace qm {

// Nice steps of seconds, minutes and hours; labels that name the day where the run needs it.
class TimeOfDayTicker : public QCPAxisTickerTime {
public:
    // The labels are built while the plot redraws, so the days must be set before replot(). Replot
    // does it in that order.
    void SetDays(const DayAxis& days) { days_ = days; }

protected:
    // Overridden for the whole vector and not tick by tick, so TimeOfDayLabels sees all the ticks
    // at once. The locale, format and precision the axis passes are ignored.
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale&, QChar,
                                       int) override {
        return TimeOfDayLabels(ticks, days_);
    }

private:
    DayAxis days_;
};

namespace {

const QColor kPurple(128, 0, 128);
const QColor kMonitorColours[TelemetryCharts::kGraphCount] = {Qt::blue, Qt::red, Qt::darkGreen,
                                                              kPurple};
const QColor kTerminalColours[TelemetryCharts::kGraphCount] = {Qt::blue, Qt::red, Qt::darkGreen,
                                                               kPurple};
const QColor kSetPointColour(200, 90, 0);
const QColor kLimitColour(0, 140, 70);
// CreateDeviceValueGraphs uses this name twice, to create the layer and to put the graphs on it.
const QLatin1String kBandLayer("band");

// Two overlapping sheets: what a copy button shows on every desktop (a check mark would say
// "done").
QIcon CopyIcon() {
    // An icon theme may have no such icon, and fromTheme then returns a null icon. The drawn 16 by
    // 16 picture below takes its place.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-copy"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 9, 10);
    painter.drawRect(5, 4, 9, 10);
    return QIcon(pixmap);
}

QString TimeAxisTitle(TimeBase base) {
    return base == TimeBase::DeviceSeconds ? TelemetryCharts::tr("время устройства, с")
                                           : TelemetryCharts::tr("время суток");
}

} // namespace

// Both tickers are held here for the object's whole life, so ShowTimeBase can swap them on the
// axis. The order below matters: the four plain graphs come first, so graph(0) is the live curve,
// and the recorded and device-value graphs follow them.
TelemetryCharts::TelemetryCharts(QWidget* monitorSheet, QObject* parent)
    : QObject(parent), deviceTicker_(new QCPAxisTicker), timeOfDayTicker_(new TimeOfDayTicker) {
    Chart1 = CreateChart("Chart1", kTerminalColours);
    Chart2 = CreateChart("Chart2", kMonitorColours);
    terminal_.plot = Chart1;
    monitor_.plot = Chart2;
    for (ChartState* chart : {&terminal_, &monitor_}) {
        chart->replotTimer.setSingleShot(true);
        chart->replotTimer.setInterval(kReplotMs);
        // The captured pointer is the address of a member, so it stays valid as long as this
        // object, which is also the connection's context.
        connect(&chart->replotTimer, &QTimer::timeout, this, [this, chart] { Replot(*chart); });
        ApplyAxes(*chart);
    }

    Chart2->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Without tracking, Qt reports mouse moves only while a button is held, and the read-out would
    // not follow a free pointer.
    Chart2->setMouseTracking(true);
    connect(Chart2->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &TelemetryCharts::OnMonitorRangeChanged);
    connect(Chart2->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &TelemetryCharts::OnMonitorRangeChanged);
    connect(Chart2, &QCustomPlot::mouseDoubleClick, this, &TelemetryCharts::FollowNewest);
    connect(Chart2, &QCustomPlot::mouseMove, this, &TelemetryCharts::ShowValuesUnder);

    // Gets index 4, after the graphs from CreateChart, so graph(0) stays the live curve. It is
    // hidden until ShowRecordedRun fills it.
    recordedGraph_ = Chart2->addGraph();
    recordedGraph_->setPen(QPen(kMonitorColours[0]));
    recordedGraph_->setVisible(false);
    CreateDeviceValueGraphs();

    CreateToolBar();
    auto* column = new QVBoxLayout(monitorSheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TeeCommander1);
    column->addWidget(Chart2, 1);
}

TelemetryCharts::~TelemetryCharts() {
    // Chart1 may still wait for the terminal sheet to take it.
    if (Chart1 && !Chart1->parent())
        delete Chart1;
}

// Taking the array by reference fixes its length at compile time: one colour for each of the
// kGraphCount graphs. The plot has no parent yet, so the caller must see that something takes it.
QCustomPlot* TelemetryCharts::CreateChart(const char* name, const QColor (&colours)[kGraphCount]) {
    auto* plot = new QCustomPlot;
    plot->setObjectName(QLatin1String(name));
    plot->setBackground(Qt::white);
    plot->legend->setVisible(false);
    plot->xAxis->setLabel(TimeAxisTitle(TimeBase::DeviceSeconds));
    plot->yAxis->setLabel(tr("°C"));
    for (const QColor& colour : colours)
        plot->addGraph()->setPen(QPen(colour));
    return plot;
}

// Under the curves: the limits as a faint band, the set point as a dashed step line. Each step
// holds its value until the next one.
void TelemetryCharts::CreateDeviceValueGraphs() {
    // The new layer goes directly below "main", where the curves are, so the band and the step
    // lines never cover them.
    Chart2->addLayer(kBandLayer, Chart2->layer(QStringLiteral("main")), QCustomPlot::limBelow);
    // addGraph puts a graph on the current layer, so each one is moved to the band layer here.
    // lsStepLeft draws a value level from its own time up to the next point.
    const auto add = [this](const QPen& pen) {
        QCPGraph* graph = Chart2->addGraph();
        graph->setLayer(kBandLayer);
        graph->setLineStyle(QCPGraph::lsStepLeft);
        graph->setPen(pen);
        return graph;
    };
    QColor edge = kLimitColour;
    // Alpha runs from 0 to 255: 90 makes the edges about 35% opaque, and the fill's 22 below about
    // 9%.
    edge.setAlpha(90);
    lowerGraph_ = add(QPen(edge));
    upperGraph_ = add(QPen(edge));
    QColor band = kLimitColour;
    band.setAlpha(22);
    upperGraph_->setBrush(band);
    // Without a channel partner the brush would fill from the upper limit to the zero line.
    // lowerGraph_ must therefore exist before this call.
    upperGraph_->setChannelFillGraph(lowerGraph_);
    setPointGraph_ = add(QPen(kSetPointColour, 1.5, Qt::DashLine));
}

void TelemetryCharts::CreateToolBar() {
    TeeCommander1 = new QToolBar;
    TeeCommander1->setObjectName(QStringLiteral("TeeCommander1"));
    TeeCommander1Copy = TeeCommander1->addAction(CopyIcon(), tr("Копировать"));
    TeeCommander1Copy->setObjectName(QStringLiteral("TeeCommander1Copy"));
    TeeCommander1Copy->setToolTip(tr("Копировать график в буфер обмена как рисунок"));
    TeeCommander1Save = TeeCommander1->addAction(
        QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Сохранить"));
    TeeCommander1Save->setObjectName(QStringLiteral("TeeCommander1Save"));
    TeeCommander1Save->setToolTip(tr("Сохранить телеметрию в файл CSV"));
    TeeCommander1Follow = TeeCommander1->addAction(
        QApplication::style()->standardIcon(QStyle::SP_MediaSeekForward), tr("Следить"));
    TeeCommander1Follow->setObjectName(QStringLiteral("TeeCommander1Follow"));
    TeeCommander1Follow->setToolTip(
        tr("Показать весь график и следить за новыми точками (или двойной щелчок по графику)"));
    TeeCommander1Open = TeeCommander1->addAction(
        QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton), tr("Открыть"));
    TeeCommander1Open->setObjectName(QStringLiteral("TeeCommander1Open"));
    TeeCommander1Open->setToolTip(
        tr("Показать записанную телеметрию: журнал телеметрии или файл CSV программы"));
    TeeCommander1Live = TeeCommander1->addAction(
        QApplication::style()->standardIcon(QStyle::SP_MediaPlay), tr("Текущие данные"));
    TeeCommander1Live->setObjectName(QStringLiteral("TeeCommander1Live"));
    TeeCommander1Live->setToolTip(tr("Вернуться от записанной телеметрии к текущей"));
    TeeCommander1Live->setEnabled(false);
    btReport = TeeCommander1->addAction(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView), tr("Отчёт…"));
    btReport->setObjectName(QStringLiteral("btReport"));
    btReport->setToolTip(tr("Отчёт о прогоне, показанном на графике, в файл PDF: как держалась "
                            "температура, ступени уставки, тревоги и потери связи"));
    TeeCommander1Label = new QLabel;
    TeeCommander1Label->setObjectName(QStringLiteral("TeeCommander1Label"));
    // Kept as the anchor for AddViewSwitches, which inserts its actions before it.
    readOutSeparator_ = TeeCommander1->addSeparator();
    TeeCommander1->addWidget(TeeCommander1Label);

    connect(TeeCommander1Copy, &QAction::triggered, this, &TelemetryCharts::CopyImage);
    connect(TeeCommander1Save, &QAction::triggered, this, &TelemetryCharts::saveRequested);
    connect(TeeCommander1Follow, &QAction::triggered, this, &TelemetryCharts::FollowNewest);
    connect(TeeCommander1Open, &QAction::triggered, this, &TelemetryCharts::openRequested);
    connect(TeeCommander1Live, &QAction::triggered, this, &TelemetryCharts::ShowLive);
    connect(btReport, &QAction::triggered, this, &TelemetryCharts::reportRequested);
}

// Before the read-out, which may grow wide.
void TelemetryCharts::AddViewSwitches(const ViewSwitches& switches) {
    // The actions stay owned by the caller; only the pointers are copied. They must outlive their
    // use here, since Switched reads them at each redraw of the monitor chart.
    switches_ = switches;
    TeeCommander1->insertActions(readOutSeparator_,
                                 {switches.timeOfDay, switches.setPoint, switches.limits});
    connect(switches.timeOfDay, &QAction::toggled, this,
            [this](bool on) { SetTimeBase(on ? TimeBase::TimeOfDay : TimeBase::DeviceSeconds); });
    for (QAction* shown : {switches.setPoint, switches.limits})
        connect(shown, &QAction::toggled, this, [this] { Replot(monitor_); });
    // toggled fires only on a change, so the state the switches already have is applied once here.
    // The redraw at the end of it also takes up the set-point and limit switches.
    SetTimeBase(Switched(switches.timeOfDay) ? TimeBase::TimeOfDay : TimeBase::DeviceSeconds);
}

// The pointers are null until AddViewSwitches is called, and a null switch counts as off.
bool TelemetryCharts::Switched(const QAction* action) const {
    return action && action->isChecked();
}

void TelemetryCharts::AddPoint(const Point& point, bool toTerminalChart) {
    if (toTerminalChart)
        AddTo(terminal_, point);
    AddTo(monitor_, point);
}

void TelemetryCharts::AddTo(ChartState& chart, const Point& point) {
    // Each point is stored with both times, the device's and the local clock's, so the time base
    // can change later without losing anything.
    chart.trace.Add({point.time, chart.day.SecondsOf(point.arrived)}, point.temperature,
                    point.period);
    chart.origin = point.origin;
    const std::vector<CurvePoint>& curve = chart.trace.Curve();
    // Hands over the index of the newest point, so the graph is added to and not rebuilt. The
    // trace must get the point first: on an empty curve size() - 1 would wrap round to a huge
    // index.
    chart.plot->graph(0)->data()->add(CurveLine(curve, BaseOf(chart), curve.size() - 1));
    // Starting a running timer would restart it. With points every 10 ms and a 30 ms interval, it
    // would then never fire; as written, the first point starts it and the next ones share its
    // redraw.
    if (!chart.replotTimer.isActive())
        chart.replotTimer.start();
}

// Only the traces are told, and nothing is drawn.
void TelemetryCharts::BreakLines() {
    terminal_.trace.Break();
    monitor_.trace.Break();
}

// The time goes through the same day clock as the monitor's points, so steps and curve share one
// scale. No redraw is started; ShowDeviceValues takes the value up at the next one.
void TelemetryCharts::SetSetPoint(double value, const QDateTime& at) {
    monitor_.trace.SetSetPoint(value, monitor_.day.SecondsOf(at));
}

void TelemetryCharts::SetLimits(double lower, double upper, const QDateTime& at) {
    monitor_.trace.SetLimits(lower, upper, monitor_.day.SecondsOf(at));
}

void TelemetryCharts::ClearTerminalChart() {
    for (int i = 0; i < kGraphCount; ++i)
        Chart1->graph(i)->data()->clear();
    // The trace must go together with the graph data, or the axes would go on fitting the minimum
    // and maximum of points no longer drawn.
    terminal_.trace = ChartTrace();
    Replot(terminal_);
}

void TelemetryCharts::FollowNewest() {
    // Set before the redraw, because Replot fits the axes only while the chart is following.
    monitor_.following = true;
    Replot(monitor_);
}

void TelemetryCharts::ReplotNow() {
    Replot(terminal_);
    Replot(monitor_);
}

void TelemetryCharts::ShowRecordedRun(const RecordedRun& run, const QString& name) {
    recorded_ = ChartTrace();
    // A file keeps no period: a jump against the step before breaks the curve.
    for (const RecordedPoint& point : run.points)
        recorded_.Add({point.time, point.clock}, point.temperature, 0.0);
    recordedDay_ = run.firstDay;
    recordedName_ = name;
    // Must be set before ShowTimeBase, which fills the recorded graph and adds the name to the
    // axis title only when this is true.
    showingRecorded_ = true;
    recordedGraph_->setVisible(true);
    Chart2->graph(0)->setVisible(false);
    TeeCommander1Live->setEnabled(true);
    ShowTimeBase();
}

// Lets go of the recorded points and rebuilds the live curve, including the points that arrived
// while it was hidden. Called when the live curve is already shown, it just refits the axes and
// follows again.
void TelemetryCharts::ShowLive() {
    showingRecorded_ = false;
    recorded_ = ChartTrace();
    recordedGraph_->data()->clear();
    recordedGraph_->setVisible(false);
    Chart2->graph(0)->setVisible(true);
    TeeCommander1Live->setEnabled(false);
    ShowTimeBase();
}

void TelemetryCharts::SetTimeBase(TimeBase base) {
    base_ = base;
    ShowTimeBase();
}

// The monitor's curves, axis and title in its time base, following the newest point.
void TelemetryCharts::ShowTimeBase() {
    // The graph's keys are in a single time base, so a change of base means rebuilding the whole
    // line from the trace.
    Chart2->graph(0)->data()->set(CurveLine(monitor_.trace.Curve(), base_));
    if (showingRecorded_)
        recordedGraph_->data()->set(CurveLine(recorded_.Curve(), base_));
    if (base_ == TimeBase::DeviceSeconds)
        Chart2->xAxis->setTicker(deviceTicker_);
    else
        Chart2->xAxis->setTicker(timeOfDayTicker_);
    QString title = TimeAxisTitle(base_);
    if (showingRecorded_)
        title += QStringLiteral(": ") + recordedName_;
    Chart2->xAxis->setLabel(title);
    // A zoomed range from the other base would make no sense: 0 to 600 device seconds would read
    // as the first ten minutes after midnight. So the axes are always fitted anew.
    FollowNewest();
}

// The live set point and limits, where their switches are on.
void TelemetryCharts::ShowDeviceValues() {
    const ChartTrace& live = monitor_.trace;
    // The latest time of the live curve, handed to StepLine as the end of the lines, which keeps
    // them in step with the newest point. Max is not asked for when there are no points.
    const double end = live.Empty() ? 0.0 : live.Times(base_).Max();
    // During a recorded run both are hidden, since they are the live device's values and not the
    // run's.
    const bool limits = !showingRecorded_ && Switched(switches_.limits);
    const bool setPoint = !showingRecorded_ && Switched(switches_.setPoint);
    lowerGraph_->setVisible(limits);
    upperGraph_->setVisible(limits);
    setPointGraph_->setVisible(setPoint);
    // Hidden graphs keep their old data. That does no harm, because turning a switch on causes a
    // redraw, which comes through here first.
    if (limits) {
        lowerGraph_->data()->set(StepLine(live.Lower(), base_, end));
        upperGraph_->data()->set(StepLine(live.Upper(), base_, end));
    }
    if (setPoint)
        setPointGraph_->data()->set(StepLine(live.SetPoint(), base_, end));
}

// Stopping the timer lets a direct call stand in for the pending redraw, so the chart is not drawn
// twice. The device values and the ticker's days must be ready before replot(), which draws from
// them. A chart that is not following keeps its range but still shows new data.
void TelemetryCharts::Replot(ChartState& chart) {
    chart.replotTimer.stop();
    if (&chart == &monitor_) {
        ShowDeviceValues();
        timeOfDayTicker_->SetDays(ShownDays());
    }
    if (chart.following)
        ApplyAxes(chart);
    chart.plot->replot();
}

// The charts are told apart by address. The terminal chart stays on device seconds whatever the
// switch says.
TimeBase TelemetryCharts::BaseOf(const ChartState& chart) const {
    return &chart == &monitor_ ? base_ : TimeBase::DeviceSeconds;
}

const ChartTrace& TelemetryCharts::Shown(const ChartState& chart) const {
    return &chart == &monitor_ && ShowingRecordedRun() ? recorded_ : chart.trace;
}

DayAxis TelemetryCharts::ShownDays() const {
    const ChartTrace& shown = Shown(monitor_);
    const RunningMinMax& times = shown.Times(TimeBase::TimeOfDay);
    DayAxis days;
    // The day that the time-of-day seconds are counted from, which differs between a recorded run
    // and the live stream.
    days.firstDay = showingRecorded_ ? recordedDay_ : monitor_.day.FirstDay();
    // Min and Max are read only when there are times, so an empty trace counts as staying within
    // one day.
    days.spansDays = !times.Empty() && SpansDays(times.Min(), times.Max());
    days.dateFormat = AppFormatSettings().ShortDateFormat;
    return days;
}

void TelemetryCharts::ApplyAxes(ChartState& chart) {
    const ChartTrace& shown = Shown(chart);
    const TimeBase base = BaseOf(chart);
    // A copy on purpose: adding the set point to the trace's own range would widen it for good,
    // even with the switch off. Temperatures of 20 to 25 with a set point of 30 give 20 to 30. The
    // limits are not added, so the band may lie partly outside the view.
    RunningMinMax values = shown.Temperatures();
    if (&chart == &monitor_ && !showingRecorded_ && Switched(switches_.setPoint))
        values.Add(shown.SetPoint().Values());
    const AxisRange left = TemperatureAxis(values);
    // setRange emits rangeChanged at once, which calls OnMonitorRangeChanged. Without this flag
    // each automatic fit would look like the operator's zoom and stop the following.
    settingAxes_ = true;
    chart.plot->yAxis->setRange(left.lower, left.upper);
    // Without a point there is no time of day to tell: the axis would count from midnight.
    chart.plot->xAxis->setTickLabels(!shown.Empty() || base == TimeBase::DeviceSeconds);
    if (!shown.Empty()) {
        const RunningMinMax& times = shown.Times(base);
        // The live time axis starts at the stream's earliest device time, as it always has.
        const bool streamOrigin = base == TimeBase::DeviceSeconds && &shown == &chart.trace;
        // If the stream's origin is 40 and the first point shown is at 100, the live
        // device-seconds axis still starts from 40. A recorded run or the time of day starts from
        // its earliest point.
        const AxisRange bottom = TimeAxis(streamOrigin ? chart.origin : times.Min(), times.Max());
        chart.plot->xAxis->setRange(bottom.lower, bottom.upper);
    }
    settingAxes_ = false;
}

// Points still arrive and are drawn after this, but the axes stay where the operator left them
// until FollowNewest.
void TelemetryCharts::OnMonitorRangeChanged() {
    // Only the operator's wheel or drag moves the axes outside ApplyAxes.
    if (!settingAxes_)
        monitor_.following = false;
}

// Shows the coordinates under the pointer, not the nearest point of the curve.
void TelemetryCharts::ShowValuesUnder(QMouseEvent* event) {
    const QPointF at = event->position();
    const double time = Chart2->xAxis->pixelToCoord(at.x());
    const double temperature = Chart2->yAxis->pixelToCoord(at.y());
    const QLocale locale = QLocale::system();
    const QString timeText = base_ == TimeBase::DeviceSeconds ? locale.toString(time, 'f', 0)
                                                              : TimeOfDayText(time, ShownDays());
    QString text = tr("время %1   T %2 °C").arg(timeText, locale.toString(temperature, 'f', 1));
    // NaN means that no set point applies at that time, and the text then leaves it out. The
    // visibility test also keeps the live set point out of the read-out of a recorded run.
    const double setPoint = StepValueAt(monitor_.trace.SetPoint(), base_, time);
    if (setPointGraph_->visible() && !std::isnan(setPoint))
        text += tr("   уставка %1 °C").arg(locale.toString(setPoint, 'f', 1));
    TeeCommander1Label->setText(text);
}

void TelemetryCharts::CopyImage() {
    // Takes the chart as it is now, zoom included, without the tool bar.
    QApplication::clipboard()->setPixmap(Chart2->toPixmap());
}

} // namespace qm
