// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportText.h"

#include "StatusText.h"

#include <QDir>

#include <cmath>

namespace qm {
namespace {

// Turns a run's reckoned figures into the report's sentences, reading them and changing nothing.
// Small formatters for durations, temperatures and local times feed the lines for a step, an alarm
// or a link loss, and the shell's summary puts those lines together in a fixed order. Where a
// figure is an empty optional, or the event log was not read, the text says so instead of showing
// a zero. Decimals follow the locale handed in; durations are built from whole numbers and take
// none.
QString TwoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString Joined(const QStringList& parts) {
    return parts.join(QStringLiteral("; "));
}

// Where a step's figures begin: "Set point 35.0 °C from 0 s (2101 lines)".
QString StepHead(const StepFigures& step, const QLocale& locale) {
    return ReportText::tr("Уставка %1 °C с %2 (строк: %3)")
        .arg(locale.toString(step.setPoint, 'f', 1), DurationText(step.start))
        .arg(step.samples);
}

QString EventLogUnknown() {
    return ReportText::tr("неизвестно (нет журнала событий за этот период)");
}

} // namespace

QString DurationText(double seconds) {
    // Rounded before it is split, so a carry reaches the larger units: 59.6 becomes 60 and reads
    // as 1 min 00 s, not 60 s.
    qint64 s = std::llround(std::abs(seconds));
    // llround takes halves away from zero, so the minus shows just when the rounded figure is not
    // 0: −0.5 gives −1 s, −0.4 gives a plain 0 s.
    const QString sign = seconds <= -0.5 ? QStringLiteral("−") : QString();
    // 93784 s gives 1 day, 26 % 24 = 2 hours and 1563 % 60 = 3 minutes. All three need the whole
    // count, so s is cut to its last 4 seconds after them.
    const qint64 days = s / 86400, hours = s / 3600 % 24, minutes = s / 60 % 60;
    s %= 60;
    // From a day upwards the seconds are dropped, not rounded into the minutes. The largest unit
    // is written unpadded, the smaller ones with two digits.
    if (days > 0)
        return sign + ReportText::tr("%1 сут %2 ч %3 мин")
                          .arg(days)
                          .arg(TwoDigits(hours), TwoDigits(minutes));
    if (hours > 0)
        return sign +
               ReportText::tr("%1 ч %2 мин %3 с").arg(hours).arg(TwoDigits(minutes), TwoDigits(s));
    if (minutes > 0)
        return sign + ReportText::tr("%1 мин %2 с").arg(minutes).arg(TwoDigits(s));
    return sign + ReportText::tr("%1 с").arg(s);
}

QString CelsiusText(double value, const QLocale& locale) {
    return locale.toString(value, 'f', 2) + QStringLiteral(" °C");
}

QString KelvinText(double value, const QLocale& locale, bool sign) {
    constexpr double kShownZero = 0.0005; // below: written 0.000, never -0.000
    // Zeroing the value also keeps the plus away: with `sign` set, 0.0004 reads "0.000 K", not
    // "+0.000 K".
    if (std::abs(value) < kShownZero)
        value = 0.0;
    const QString number = locale.toString(value, 'f', 3);
    return (sign && value > 0.0 ? QStringLiteral("+") : QString()) + number + QStringLiteral(" K");
}

QString LocalTimeText(const RunReport& report, double clock) {
    const QDateTime time = LocalTimeOf(report, clock);
    return report.firstDay.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                     : time.toString(QStringLiteral("HH:mm:ss"));
}

QString PeriodText(const RunReport& report) {
    const RunFigures& f = report.figures;
    return QStringLiteral("%1 – %2 (%3)")
        .arg(LocalTimeText(report, f.startClock), LocalTimeText(report, f.endClock),
             DurationText(f.duration));
}

QString ProgramsText(const RunReport& report) {
    QStringList numbers;
    for (int program : report.figures.programs)
        numbers << QString::number(program);
    return numbers.isEmpty() ? ReportText::tr("нет") : numbers.join(QStringLiteral(", "));
}

QString SettledText(const StepFigures& step, double band, const QLocale& locale) {
    // 'g' writes no trailing zeros, so a band of 0.1 stays "0.1" and 0.25 is not cut short.
    const QString within = QStringLiteral("±%1 K").arg(locale.toString(band, 'g', 6));
    if (!step.settledAfter)
        return ReportText::tr("не вышла в %1").arg(within);
    return ReportText::tr("вышла в %1 через %2").arg(within, DurationText(*step.settledAfter));
}

QString StabilityText(const StepFigures& step, const QLocale& locale) {
    // StepOf fills stability and meanDeviation together, so this one test also covers the
    // dereference of meanDeviation below.
    if (!step.stability)
        return ReportText::tr("стабильность неизвестна");
    const QString held = QStringLiteral("±") + KelvinText(*step.stability, locale);
    const QString window = step.windowShortened
                               ? ReportText::tr("за всю установившуюся часть (%1, короче 30 мин)")
                                     .arg(DurationText(step.window))
                               : ReportText::tr("за последние %1").arg(DurationText(step.window));
    return ReportText::tr("стабильность %1 %2; среднее отклонение %3")
        .arg(held, window, KelvinText(*step.meanDeviation, locale, true));
}

QString AlarmText(const RunReport& report, const AlarmFigures& alarm) {
    // Empty for an alarm that had not cleared by the log's end.
    const QString until =
        alarm.until ? ReportText::tr("до %1").arg(DurationText(*alarm.until)) : QString();
    // The strings go in by one arg() call, so a "%2" inside the log's own text is not taken for a
    // place marker. An empty `until` leaves two spaces in a row, which simplified() closes up; it
    // also folds line breaks in the alarm's text.
    return QStringLiteral("%1 (%2) %3 %4: %5")
        .arg(DurationText(alarm.time), LocalTimeText(report, alarm.clock), until,
             DeviceStatusText(alarm.status), alarm.text)
        .simplified();
}

QString LinkLossText(const RunReport& report, const LinkLossFigures& loss) {
    // Both times are on the run's timeline, so their difference is the length of the outage: lost
    // at 100 s and back at 160 s gives 1 min 00 s.
    const QString restored =
        loss.restored
            ? ReportText::tr("восстановлена через %1").arg(DurationText(*loss.restored - loss.time))
            : ReportText::tr("не восстановлена до конца записи");
    return QStringLiteral("%1 (%2): %3, %4")
        .arg(DurationText(loss.time), LocalTimeText(report, loss.clock), loss.text, restored);
}

QStringList ReportSummary(const RunReport& report) {
    // Fixes the decimal point whatever the user's language; the words around the numbers are still
    // translated.
    const QLocale c = QLocale::c();
    const RunFigures& f = report.figures;
    QStringList lines;
    lines << ReportText::tr("Прибор: %1")
                 .arg(report.identity.isEmpty() ? ReportText::tr("неизвестен") : report.identity);
    lines << ReportText::tr("Период: %1; строк: %2, пропущено: %3")
                 .arg(PeriodText(report))
                 .arg(f.samples)
                 .arg(report.skipped);
    lines << ReportText::tr("Главная температура: среднее %1, мин. %2, макс. %3")
                 .arg(CelsiusText(f.mean, c), CelsiusText(f.min, c), CelsiusText(f.max, c));
    if (f.steps.empty())
        lines << ReportText::tr("Уставка неизвестна: укажите --setpoint");
    for (const StepFigures& step : f.steps)
        lines << StepHead(step, c) + QStringLiteral(": ") +
                     Joined({SettledText(step, report.options.band, c), StabilityText(step, c)});
    // A recorded run with no time outside reads as 0 s; the "unknown" text is kept for runs where
    // no line had both limits.
    lines << ReportText::tr("Вне пределов: %1")
                 .arg(f.outsideLimits ? DurationText(*f.outsideLimits)
                                      : ReportText::tr("неизвестно (пределы не записаны)"));
    // eventLogRead is tested first because an empty list proves there was no alarm only when a log
    // was read.
    lines << ReportText::tr("Тревоги: %1")
                 .arg(!f.eventLogRead    ? EventLogUnknown()
                      : f.alarms.empty() ? ReportText::tr("нет")
                                         : QString::number(f.alarms.size()));
    for (const AlarmFigures& alarm : f.alarms)
        lines << QStringLiteral("  ") + AlarmText(report, alarm);
    lines << ReportText::tr("Потери связи: %1")
                 .arg(!f.eventLogRead        ? EventLogUnknown()
                      : f.linkLosses.empty() ? ReportText::tr("нет")
                                             : QString::number(f.linkLosses.size()));
    for (const LinkLossFigures& loss : f.linkLosses)
        lines << QStringLiteral("  ") + LinkLossText(report, loss);
    // Needs no event log: the gaps come from the spacing of the lines themselves.
    lines << ReportText::tr("Пропуски (нет строки дольше трёх периодов): %1")
                 .arg(f.gaps.empty() ? ReportText::tr("нет") : QString::number(f.gaps.size()));
    for (const Interval& gap : f.gaps)
        lines << QStringLiteral("  %1 – %2 (%3)")
                     .arg(DurationText(gap.from), DurationText(gap.to),
                          DurationText(gap.to - gap.from));
    lines << ReportText::tr("Файлы:");
    // Path and hash are filled in one pass, so a path that holds "%2" is printed as it is.
    for (const ReportFile& file : report.files)
        lines << QStringLiteral("  %1  SHA-256 %2")
                     .arg(QDir::toNativeSeparators(file.path), QString::fromLatin1(file.sha256));
    return lines;
}

} // namespace qm
