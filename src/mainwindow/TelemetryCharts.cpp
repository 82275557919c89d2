#include "TelemetryCharts.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {
namespace {

const QColor kPurple(128, 0, 128);
const QColor kMonitorColours[TelemetryCharts::kGraphCount] = {Qt::blue, Qt::red, Qt::darkGreen,
                                                              kPurple};
const QColor kTerminalColours[TelemetryCharts::kGraphCount] = {Qt::blue, Qt::red, Qt::darkGreen,
                                                               kPurple};

} // namespace

TelemetryCharts::TelemetryCharts(QWidget* monitorSheet, QObject* parent) : QObject(parent) {
    Chart1 = CreateChart("Chart1", kTerminalColours);
    Chart2 = CreateChart("Chart2", kMonitorColours);
    terminal_.plot = Chart1;
    monitor_.plot = Chart2;
    for (ChartState* chart : {&terminal_, &monitor_}) {
        chart->replotTimer.setSingleShot(true);
        chart->replotTimer.setInterval(kReplotMs);
        connect(&chart->replotTimer, &QTimer::timeout, this, [this, chart] { Replot(*chart); });
        ApplyAxes(*chart);
    }

    Chart2->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    Chart2->setMouseTracking(true);
    connect(Chart2->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &TelemetryCharts::OnMonitorRangeChanged);
    connect(Chart2->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &TelemetryCharts::OnMonitorRangeChanged);
    connect(Chart2, &QCustomPlot::mouseDoubleClick, this, &TelemetryCharts::FollowNewest);
    connect(Chart2, &QCustomPlot::mouseMove, this, &TelemetryCharts::ShowValuesUnder);

    recordedGraph_ = Chart2->addGraph();
    recordedGraph_->setPen(QPen(kMonitorColours[0]));
    recordedGraph_->setVisible(false);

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

QCustomPlot* TelemetryCharts::CreateChart(const char* name, const QColor (&colours)[kGraphCount]) {
    auto* plot = new QCustomPlot;
    plot->setObjectName(QLatin1String(name));
    plot->setBackground(Qt::white);
    plot->legend->setVisible(false);
    plot->xAxis->setLabel(QStringLiteral("time"));
    for (const QColor& colour : colours)
        plot->addGraph()->setPen(QPen(colour));
    return plot;
}

void TelemetryCharts::CreateToolBar() {
    TeeCommander1 = new QToolBar;
    TeeCommander1->setObjectName(QStringLiteral("TeeCommander1"));
    TeeCommander1Copy = TeeCommander1->addAction(
        QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton), tr("Копировать"));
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
    TeeCommander1Label = new QLabel;
    TeeCommander1Label->setObjectName(QStringLiteral("TeeCommander1Label"));
    TeeCommander1->addSeparator();
    TeeCommander1->addWidget(TeeCommander1Label);

    connect(TeeCommander1Copy, &QAction::triggered, this, &TelemetryCharts::CopyImage);
    connect(TeeCommander1Save, &QAction::triggered, this, &TelemetryCharts::saveRequested);
    connect(TeeCommander1Follow, &QAction::triggered, this, &TelemetryCharts::FollowNewest);
    connect(TeeCommander1Open, &QAction::triggered, this, &TelemetryCharts::openRequested);
    connect(TeeCommander1Live, &QAction::triggered, this, &TelemetryCharts::ShowLive);
}

void TelemetryCharts::AddPoint(double origin, double time, double temperature,
                               bool toTerminalChart) {
    if (toTerminalChart)
        AddTo(terminal_, origin, time, temperature);
    AddTo(monitor_, origin, time, temperature);
}

void TelemetryCharts::AddTo(ChartState& chart, double origin, double time, double temperature) {
    chart.plot->graph(0)->addData(time, temperature);
    chart.live.values.Add(temperature);
    chart.live.origin = origin;
    chart.live.newest = time;
    if (!chart.replotTimer.isActive())
        chart.replotTimer.start();
}

void TelemetryCharts::ClearTerminalChart() {
    for (int i = 0; i < kGraphCount; ++i)
        Chart1->graph(i)->data()->clear();
    terminal_.live.values.Clear();
    Replot(terminal_);
}

void TelemetryCharts::FollowNewest() {
    monitor_.following = true;
    Replot(monitor_);
}

void TelemetryCharts::ReplotNow() {
    Replot(terminal_);
    Replot(monitor_);
}

void TelemetryCharts::ShowRecordedRun(const std::vector<RecordedPoint>& points,
                                      const QString& name) {
    QVector<double> times;
    QVector<double> temperatures;
    times.reserve(static_cast<qsizetype>(points.size()));
    temperatures.reserve(static_cast<qsizetype>(points.size()));
    recorded_ = Extent{};
    for (const RecordedPoint& point : points) {
        times.append(point.time);
        temperatures.append(point.temperature);
        recorded_.values.Add(point.temperature);
    }
    if (!points.empty()) {
        const auto [first, last] = std::minmax_element(times.cbegin(), times.cend());
        recorded_.origin = *first;
        recorded_.newest = *last;
    }
    recordedGraph_->setData(times, temperatures);
    showingRecorded_ = true;
    recordedGraph_->setVisible(true);
    Chart2->graph(0)->setVisible(false);
    Chart2->xAxis->setLabel(QStringLiteral("time: ") + name);
    TeeCommander1Live->setEnabled(true);
    FollowNewest();
}

void TelemetryCharts::ShowLive() {
    showingRecorded_ = false;
    recordedGraph_->data()->clear();
    recordedGraph_->setVisible(false);
    Chart2->graph(0)->setVisible(true);
    Chart2->xAxis->setLabel(QStringLiteral("time"));
    TeeCommander1Live->setEnabled(false);
    FollowNewest();
}

void TelemetryCharts::Replot(ChartState& chart) {
    chart.replotTimer.stop();
    if (chart.following)
        ApplyAxes(chart);
    chart.plot->replot();
}

const TelemetryCharts::Extent& TelemetryCharts::Shown(const ChartState& chart) const {
    return &chart == &monitor_ && ShowingRecordedRun() ? recorded_ : chart.live;
}

void TelemetryCharts::ApplyAxes(ChartState& chart) {
    const Extent& extent = Shown(chart);
    const AxisRange left = TemperatureAxis(extent.values);
    settingAxes_ = true;
    chart.plot->yAxis->setRange(left.lower, left.upper);
    if (!extent.values.Empty()) {
        const AxisRange bottom = TimeAxis(extent.origin, extent.newest);
        chart.plot->xAxis->setRange(bottom.lower, bottom.upper);
    }
    settingAxes_ = false;
}

void TelemetryCharts::OnMonitorRangeChanged() {
    // Only the operator's wheel or drag moves the axes outside ApplyAxes.
    if (!settingAxes_)
        monitor_.following = false;
}

void TelemetryCharts::ShowValuesUnder(QMouseEvent* event) {
    const QPointF at = event->position();
    const double time = Chart2->xAxis->pixelToCoord(at.x());
    const double temperature = Chart2->yAxis->pixelToCoord(at.y());
    const QLocale locale = QLocale::system();
    TeeCommander1Label->setText(
        tr("время %1   T %2 °C")
            .arg(locale.toString(time, 'f', 0), locale.toString(temperature, 'f', 1)));
}

void TelemetryCharts::CopyImage() {
    QApplication::clipboard()->setPixmap(Chart2->toPixmap());
}

} // namespace qm
