// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramPreviewView.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {
namespace {

constexpr double kMargin = 2.0; // degrees above and below the curve

} // namespace

ProgramPreviewView::ProgramPreviewView(QWidget* parent)
    : QWidget(parent), plot_(new QCustomPlot(this)), summary_(new QLabel(this)) {
    setObjectName(QStringLiteral("ProgramPreview"));
    plot_->setObjectName(QStringLiteral("ProgramPreviewPlot"));
    summary_->setObjectName(QStringLiteral("lbProgramPreview"));
    summary_->setWordWrap(true);
    // Show refills this one graph, at index 0, so it has to exist before the first call.
    plot_->addGraph();
    plot_->graph(0)->setPen(QPen(Qt::blue, 2));
    plot_->xAxis->setLabel(tr("время, с"));
    plot_->xAxis->ticker()->setTickCount(4); // long programs have wide tick labels
    plot_->yAxis->setLabel(tr("°C"));
    plot_->setMinimumSize(240, 160);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plot_, 1);
    column->addWidget(summary_);
}

// Replaces the whole curve and the three summary lines from `preview`; nothing of the previous
// program is kept except the axis ranges when there are no steps.
void ProgramPreviewView::Show(const ProgramPreview& preview) {
    QVector<double> time;
    QVector<double> setPoint;
    // Each line holds its set point from its start to its end: two points per line.
    for (const PreviewStep& step : preview.steps) {
        // Steps of 60 s at 20 and then 60 s at 25 give the points (0,20), (60,20), (60,25),
        // (120,25): the two points at 60 draw the jump as a vertical edge.
        time << static_cast<double>(step.start) << static_cast<double>(step.start + step.duration);
        setPoint << step.setPoint << step.setPoint;
    }
    // The true tells the plot that the times are already sorted, so the steps must come in the
    // order of their start.
    plot_->graph(0)->setData(time, setPoint, true);
    // Without steps minmax_element would return end iterators, which must not be dereferenced; the
    // axes then keep their ranges.
    if (!preview.steps.empty()) {
        const auto [low, high] = std::minmax_element(setPoint.begin(), setPoint.end());
        // At least one second wide, so that a pass time of 0 does not give an empty range.
        plot_->xAxis->setRange(0.0, std::max<double>(1.0, static_cast<double>(preview.passTime)));
        // The margin also gives a program with a single set point some height: 25 throughout is
        // drawn between 23 and 27.
        plot_->yAxis->setRange(*low - kMargin, *high + kMargin);
    }
    // A queued replot waits for the event loop, so several calls in a row cost one drawing.
    plot_->replot(QCustomPlot::rpQueuedReplot);
    summary_->setText(QStringList{PassTimeText(preview.passTime), EndText(preview),
                                  UnreachableText(preview.unreachable)}
                          .join(QLatin1Char('\n')));
}

// The hours are not wrapped into days: 3725 gives 1:02:05 and 90000 gives 25:00:00.
QString ProgramPreviewView::PassTimeText(std::int64_t seconds) {
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600)
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return tr("Время одного прохода: %1 (%2 с)").arg(clock).arg(seconds);
}

QString ProgramPreviewView::EndText(const ProgramPreview& preview) {
    if (preview.end == ProgramPreview::End::Repeats)
        return tr("Повторяется со строки %1").arg(preview.endLine);
    if (preview.end == ProgramPreview::End::UnknownLine)
        return tr("Строка %1 не прочитана: продолжение неизвестно").arg(preview.endLine);
    // An end that neither repeats nor meets an unread line is told as the program's end.
    return tr("Конец программы: строка %1").arg(preview.endLine);
}

QString ProgramPreviewView::UnreachableText(const std::vector<int>& lines) {
    if (lines.empty())
        return tr("Недостижимых строк нет");
    QStringList numbers;
    for (int line : lines)
        numbers << QString::number(line);
    return tr("Недостижимые строки: %1").arg(numbers.join(QStringLiteral(", ")));
}

} // namespace qm
