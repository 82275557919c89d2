// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeOfDay.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Turns seconds on the run's clock into axis labels and read-out text. Split rounds a time to
// whole seconds and divides it into a day and a second of that day; the label, read-out and
// midnight checks all go through it, so they agree on the day of a moment.
struct DayAndSecond {
    qint64 day = 0; // from the run's first day; negative before it
    int second = 0; // of that day
};

DayAndSecond Split(double seconds) {
    const auto whole = static_cast<qint64>(std::llround(seconds));
    // Integer division truncates towards zero, so times before the first day need a branch that
    // rounds down: -1 gives day -1, second 86399, and -86400 gives day -1, second 0. Rounding came
    // first, so 86399.6 is already day 1, second 0.
    const qint64 day = whole >= 0 ? whole / kSecondsPerDay : -((-whole - 1) / kSecondsPerDay) - 1;
    return {day, static_cast<int>(whole - day * kSecondsPerDay)};
}

QString ClockText(int second, bool withSeconds) {
    return QTime(0, 0).addSecs(second).toString(withSeconds ? QStringLiteral("HH:mm:ss")
                                                            : QStringLiteral("HH:mm"));
}

QString DayText(qint64 day, const DayAxis& axis) {
    if (axis.firstDay.isValid())
        return axis.firstDay.addDays(day).toString(axis.dateFormat);
    return TimeOfDayTexts::tr("день %1").arg(day + 1);
}

} // namespace

bool SpansDays(double first, double newest) {
    return Split(first).day != Split(newest).day;
}

QVector<QString> TimeOfDayLabels(const QVector<double>& ticks, const DayAxis& axis) {
    QVector<DayAndSecond> moments;
    moments.reserve(ticks.size());
    for (double tick : ticks)
        moments.append(Split(tick));
    // Decided over all ticks, so the labels share one format: a single tick at 90 s puts seconds
    // on every label.
    const bool withSeconds = std::any_of(moments.cbegin(), moments.cend(),
                                         [](const DayAndSecond& m) { return m.second % 60 != 0; });
    const bool withDays =
        axis.spansDays || std::any_of(moments.cbegin(), moments.cend(),
                                      [](const DayAndSecond& m) { return m.day != 0; });
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (const DayAndSecond& m : moments) {
        QString label = ClockText(m.second, withSeconds);
        if (withDays)
            label += QLatin1Char('\n') + DayText(m.day, axis);
        labels.append(label);
    }
    return labels;
}

QString TimeOfDayText(double seconds, const DayAxis& axis) {
    const DayAndSecond m = Split(seconds);
    QString text = ClockText(m.second, true);
    if (axis.spansDays || m.day != 0)
        text += QLatin1Char(' ') + DayText(m.day, axis);
    return text;
}

} // namespace qm
