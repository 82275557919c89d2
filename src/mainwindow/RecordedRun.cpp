// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordedRun.h"

#include "CsvTables.h"
#include "TelemetryJournal.h"
#include "TimeOfDay.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QTime>

#include <optional>

namespace qm {
namespace {

// Splits without copying: a week of one-second lines is 600,000 lines of nine fields.
QList<QByteArrayView> Pieces(QByteArrayView text, char separator) {
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(separator); end >= 0;
         start = end + 1, end = text.indexOf(separator, start))
        pieces.append(text.sliced(start, end - start));
    pieces.append(text.sliced(start));
    return pieces;
}

// Lines end in CR LF; one that ends in LF alone is read too.
QByteArrayView WithoutCr(QByteArrayView line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Where a header's point values are, or nothing for a line that is no known header.
struct Columns {
    QList<QByteArray> names;
    qsizetype date = -1; // the export has none
    qsizetype clock = 0;
    qsizetype time = 0;
    qsizetype temperature = 0;
};

std::optional<Columns> ColumnsOf(QByteArrayView header) {
    for (const QByteArray& known :
         {JournalHeaderLine(), JournalHeaderLineWithoutConditions(),
          CsvHeaderLine(CsvLayout::Advanced), CsvHeaderLine(CsvLayout::Simple)}) {
        if (header != known.chopped(2)) // without CR LF
            continue;
        Columns columns;
        columns.names = known.chopped(2).split(';');
        columns.date = columns.names.indexOf("DATE");
        columns.clock = columns.names.indexOf("TIME");
        columns.time = columns.names.indexOf("DEVICE_TIME");
        columns.temperature = columns.names.indexOf("T_MAIN");
        if (columns.temperature < 0)
            columns.temperature = columns.names.indexOf("TEMPERATURE");
        return columns;
    }
    return std::nullopt;
}

// The local times of a run's rows on one rising clock: seconds from midnight of its first day.
class RunClock {
public:
    explicit RunClock(RecordedRun& run) : run_(run) {}
    double SecondsOf(const QList<QByteArrayView>& fields, const Columns& columns) {
        const int second = CsvSecondOfDay(fields[columns.clock]);
        if (columns.date >= 0)
            return SecondsOnDate(CsvDateOf(fields[columns.date]), second);
        // Rows come in arrival order: a clock that goes far back has passed midnight.
        if (second < previous_ - kSecondsPerDay / 2)
            ++day_;
        previous_ = second;
        return static_cast<double>(day_) * kSecondsPerDay + second;
    }

private:
    double SecondsOnDate(const QDate& date, int second) {
        if (!run_.firstDay.isValid())
            run_.firstDay = date;
        return static_cast<double>(run_.firstDay.daysTo(date)) * kSecondsPerDay + second;
    }

    RecordedRun& run_;
    qint64 day_ = 0;
    int previous_ = 0;
};

// The journal's conditions (set point, regulation, program, limits) are empty where the device
// had not reported them.
bool MayBeEmpty(const QByteArray& name) {
    for (const char* condition : {"SETPOINT", "RUNNING", "PROGRAM", "LIMIT_LOW", "LIMIT_HIGH"})
        if (name == condition)
            return true;
    return false;
}

bool FieldReads(const QByteArray& name, QByteArrayView field) {
    if (field.isEmpty() && MayBeEmpty(name))
        return true;
    if (name == "DATE")
        return CsvDateOf(field).isValid();
    if (name == "TIME")
        return CsvSecondOfDay(field) >= 0;
    bool ok = false;
    if (name == "DEVICE_TIME")
        (void)field.toLongLong(&ok);
    else
        (void)field.toDouble(&ok);
    return ok;
}

std::optional<RecordedPoint> PointOf(const Columns& columns, QByteArrayView line, RunClock& clock) {
    const QList<QByteArrayView> fields = Pieces(line, ';');
    if (fields.size() != columns.names.size())
        return std::nullopt;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!FieldReads(columns.names[i], fields[i]))
            return std::nullopt;
    return RecordedPoint{fields[columns.time].toDouble(), fields[columns.temperature].toDouble(),
                         clock.SecondsOf(fields, columns)};
}

RecordedRun Refused(QByteArrayView header) {
    RecordedRun run;
    run.badLine = 1;
    run.badText = ShownLine(header);
    return run;
}

void NoteSkipped(RecordedRun& run, qsizetype lineNumber, QByteArrayView line) {
    if (run.skipped++ == 0) {
        run.badLine = static_cast<int>(lineNumber);
        run.badText = ShownLine(line);
    }
}

} // namespace

RecordedRun ReadRecordedRun(const QByteArray& text) {
    QByteArrayView rest(text);
    while (rest.endsWith('\0'))
        rest.chop(1);
    if (rest.startsWith("\xEF\xBB\xBF")) // a byte order mark from an editor
        rest = rest.sliced(3);
    QList<QByteArrayView> lines = Pieces(rest, '\n');
    // The piece after the last line end: empty for a whole file.
    const bool lastCut = !lines.last().isEmpty();
    if (!lastCut)
        lines.removeLast();
    if (lines.isEmpty())
        return Refused({});

    const QByteArrayView header = WithoutCr(lines.first());
    const std::optional<Columns> columns = ColumnsOf(header);
    if (!columns)
        return Refused(header);
    RecordedRun run;
    RunClock clock(run);
    run.points.reserve(static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = WithoutCr(lines[i]);
        if (const std::optional<RecordedPoint> point = PointOf(*columns, line, clock))
            run.points.push_back(*point);
        else if (!(lastCut && i == lines.size() - 1))
            NoteSkipped(run, i + 1, line);
    }
    return run;
}

} // namespace qm
