// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of a run's report, built in Russian and translated by the language catalogues under
// the context "qm::ReportText", and how its numbers and times are written: in the language's
// locale on the page, with a point in the shell's summary (QLocale::c()).

#include "RunReport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace qm {

class ReportText {
    Q_DECLARE_TR_FUNCTIONS(qm::ReportText)
};

// "2 d 03 h 05 min", "1 h 05 min 10 s", "4 min 10 s", "12 s" (whole seconds).
QString DurationText(double seconds);
// "35.00 °C": two decimals.
QString CelsiusText(double value, const QLocale& locale);
// "0.012 K": three decimals; `sign` writes "+" before a positive value.
QString KelvinText(double value, const QLocale& locale, bool sign = false);
// "yyyy-MM-dd HH:mm:ss", or the time of day alone for files that keep no date.
QString LocalTimeText(const RunReport& report, double clock);
// "<start> – <end> (<duration>)".
QString PeriodText(const RunReport& report);
// "none", or the program numbers.
QString ProgramsText(const RunReport& report);
// How a step held: "settled to ±0.1 K after 1 min 38 s; ±0.003 K over the last 30 min; mean
// deviation +0.001 K", or why one of them is not known.
QString SettledText(const StepFigures& step, double band, const QLocale& locale);
QString StabilityText(const StepFigures& step, const QLocale& locale);
// An alarm's or a link loss's line, with its time on the run's timeline and its local time.
QString AlarmText(const RunReport& report, const AlarmFigures& alarm);
QString LinkLossText(const RunReport& report, const LinkLossFigures& loss);

// The shell's summary: a few lines a person reads.
QStringList ReportSummary(const RunReport& report);

} // namespace qm
