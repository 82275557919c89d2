// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the time-of-day axis: times are seconds from midnight of the run's first day
// (DayClock), so a run that crosses midnight goes on rising and its labels name the day.

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QVector>

namespace qm {

// Seconds from one midnight to the next on a DayClock.
inline constexpr int kSecondsPerDay = 86400;

struct DayAxis {
    QDate firstDay;         // invalid when the run's dates are not known: its days are counted
    bool spansDays = false; // the run crosses midnight
    QString dateFormat;     // the language's short date format
};

// Whether a run from `first` to `newest` (seconds on its DayClock) crosses midnight.
bool SpansDays(double first, double newest);

// The labels at `ticks`: the clock, "HH:mm" when every tick is on a whole minute and "HH:mm:ss"
// otherwise, and below it, on every label, the date ("day N" where the dates are not known)
// when the run crosses midnight or a tick lies on another day than the run's first.
QVector<QString> TimeOfDayLabels(const QVector<double>& ticks, const DayAxis& axis);

// One moment as the chart's read-out shows it: "HH:mm:ss", with the date after it where the
// axis shows dates.
QString TimeOfDayText(double seconds, const DayAxis& axis);

// The translation context of the day texts.
class TimeOfDayTexts {
    Q_DECLARE_TR_FUNCTIONS(qm::TimeOfDayTexts)
};

} // namespace qm
