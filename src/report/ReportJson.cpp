// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportJson.h"

#include "StatusText.h"

#include <QJsonArray>

namespace qm {
namespace {

// The test is whether a value is held, not whether it differs from zero: a figure of 0.0 is
// written as 0, an empty optional as null.
QJsonValue Maybe(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The identity is the one text that passes through here; user, host and the events' texts are
// written as they are and can come out as empty strings.
QJsonValue Text(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// A local time with its offset from UTC.
QString IsoWithOffset(const QDateTime& time) {
    // Qt::ISODate prints no offset for a plain local time, so the time is first restated with a
    // fixed one, as in 2024-01-31T09:30:00+01:00. The offset is that of the moment itself, so a
    // run across a clock change shows two.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

// The time of day alone for files that keep no date.
QString IsoTime(const RunReport& report, double clock) {
    // LocalTimeOf puts an undated run on 1 January 1970; that day must not be shown, so the time
    // of day is kept alone. A clock of 90000 s then reads 01:00:00.
    const QDateTime time = LocalTimeOf(report, clock);
    return report.firstDay.isValid() ? IsoWithOffset(time) : time.time().toString(Qt::ISODate);
}

QJsonObject FileJson(const ReportFile& file) {
    // Event logs fill the same counters as telemetry. A first skipped line of 0 means that nothing
    // was skipped, so it goes out as null.
    const FileReading& r = file.reading;
    return {
        {QStringLiteral("path"), file.path},
        {QStringLiteral("role"), file.role == ReportFile::Role::Telemetry
                                     ? QStringLiteral("telemetry")
                                     : QStringLiteral("event_log")},
        {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)},
        {QStringLiteral("lines"), r.lines},
        {QStringLiteral("skipped"), r.skipped},
        {QStringLiteral("first_skipped_line"),
         r.skipped > 0 ? QJsonValue(r.firstSkippedLine) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("used"), file.used},
    };
}

// The figures of a step, its settling counted from its start; those of the last step also stand
// at the top.
void PutStepFigures(QJsonObject& json, const StepFigures* step) {
    // The window and its shortening qualify the stability and are null without it. A default
    // QJsonValue is Null, which keeps its key; an Undefined one would remove it.
    const bool held = step && step->stability;
    json[QStringLiteral("settled_after_s")] = step ? Maybe(step->settledAfter) : QJsonValue();
    json[QStringLiteral("stability")] = step ? Maybe(step->stability) : QJsonValue();
    json[QStringLiteral("stability_window_s")] = held ? QJsonValue(step->window) : QJsonValue();
    json[QStringLiteral("stability_shortened")] =
        held ? QJsonValue(step->windowShortened) : QJsonValue();
    json[QStringLiteral("mean_deviation")] = step ? Maybe(step->meanDeviation) : QJsonValue();
}

QJsonObject StepJson(const StepFigures& step) {
    QJsonObject json{{QStringLiteral("setpoint"), step.setPoint},
                     {QStringLiteral("start_s"), step.start},
                     {QStringLiteral("end_s"), step.end},
                     {QStringLiteral("samples"), step.samples}};
    PutStepFigures(json, &step);
    return json;
}

// Null says that no event log served the run, an empty array that one did and gave no alarm; a
// reader must be able to tell the two apart.
QJsonValue AlarmsJson(const RunReport& report) {
    if (!report.figures.eventLogRead)
        return QJsonValue::Null;
    QJsonArray alarms;
    for (const AlarmFigures& a : report.figures.alarms)
        alarms.append(QJsonObject{{QStringLiteral("time_s"), a.time},
                                  {QStringLiteral("at"), IsoTime(report, a.clock)},
                                  {QStringLiteral("until_s"), Maybe(a.until)},
                                  {QStringLiteral("status"), DeviceStatusText(a.status)},
                                  {QStringLiteral("text"), a.text}});
    return alarms;
}

// Null and an empty array differ here as they do for the alarms.
QJsonValue LinkLossesJson(const RunReport& report) {
    if (!report.figures.eventLogRead)
        return QJsonValue::Null;
    QJsonArray losses;
    for (const LinkLossFigures& l : report.figures.linkLosses)
        losses.append(QJsonObject{{QStringLiteral("time_s"), l.time},
                                  {QStringLiteral("at"), IsoTime(report, l.clock)},
                                  {QStringLiteral("restored_s"), Maybe(l.restored)},
                                  {QStringLiteral("text"), l.text}});
    return losses;
}

} // namespace

QJsonObject ReportJson(const RunReport& report) {
    const RunFigures& f = report.figures;
    QJsonArray files, hashes, steps, gaps, programs;
    for (const ReportFile& file : report.files) {
        files.append(FileJson(file));
        // The hashes at the top cover the telemetry alone, in the order of the files; an event
        // log's hash stands in its own entry.
        if (file.role == ReportFile::Role::Telemetry)
            hashes.append(QString::fromLatin1(file.sha256));
    }
    for (const StepFigures& step : f.steps)
        steps.append(StepJson(step));
    for (const Interval& gap : f.gaps)
        gaps.append(QJsonObject{{QStringLiteral("from_s"), gap.from},
                                {QStringLiteral("to_s"), gap.to},
                                {QStringLiteral("length_s"), gap.to - gap.from}});
    for (int program : f.programs)
        programs.append(program);
    // Null when the run has no step; the set point and step figures at the top are then null too.
    const StepFigures* last = f.steps.empty() ? nullptr : &f.steps.back();
    QJsonObject json{
        {QStringLiteral("identity"), Text(report.identity)},
        {QStringLiteral("programs"), programs},
        {QStringLiteral("user"), report.maker.user},
        {QStringLiteral("host"), report.maker.host},
        {QStringLiteral("version"), report.maker.version},
        {QStringLiteral("created"), IsoWithOffset(report.maker.created)},
        {QStringLiteral("files"), files},
        {QStringLiteral("sha256"), hashes},
        {QStringLiteral("samples"), f.samples},
        {QStringLiteral("skipped"), report.skipped},
        {QStringLiteral("start"), IsoTime(report, f.startClock)},
        {QStringLiteral("end"), IsoTime(report, f.endClock)},
        {QStringLiteral("duration_s"), f.duration},
        {QStringLiteral("period_s"), f.period},
        {QStringLiteral("mean"), f.mean},
        {QStringLiteral("min"), f.min},
        {QStringLiteral("max"), f.max},
        {QStringLiteral("band"), report.options.band},
        {QStringLiteral("setpoint_given"), Maybe(report.options.setPoint)},
        {QStringLiteral("setpoint"), last ? QJsonValue(last->setPoint) : QJsonValue()},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("outside_limits_s"), Maybe(f.outsideLimits)},
        {QStringLiteral("gaps"), gaps},
        {QStringLiteral("event_log"), f.eventLogRead},
        {QStringLiteral("alarms"), AlarmsJson(report)},
        {QStringLiteral("link_losses"), LinkLossesJson(report)},
    };
    // Must come before the lines below, which replace settled_after_s: a last step that starts at
    // 600 s and settles after 120 s keeps 120 in its own entry and gets 720 here.
    PutStepFigures(json, last);
    // At the top the moment it settled for good counts from the run's first line.
    if (last && last->settledAfter)
        json[QStringLiteral("settled_after_s")] = last->start + *last->settledAfter;
    return json;
}

} // namespace qm
