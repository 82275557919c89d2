// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportSources.h"

#include "CsvLines.h"
#include "EventLogParser.h"
#include "ReportText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr qint64 kChunkBytes = 1 << 20;
// Enough for the header and the first rows; classifying a file must not read a week of lines.
constexpr qint64 kPeekBytes = 64 * 1024;
constexpr qint64 kLongestEventLine = 64 * 1024; // longer: read in pieces, each skipped
// Applied to the end of the run alone: with a last line at 50000 s an event at 50060 s still
// belongs to the run, one at 50061 s does not.
constexpr double kEventSlack = 60.0; // s: a link lost just after the last line ended the run

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// An empty result means the file is open; callers store it in their error text and test that for
// emptiness.
QString Opened(QFile& file) {
    return file.open(QIODevice::ReadOnly)
               ? QString()
               : QStringLiteral("%1: %2").arg(Shown(file.fileName()), file.errorString());
}

// A file to read, once its first lines have told what it is.
struct Source {
    QString path;
    ReportFile::Role role = ReportFile::Role::Telemetry;
    // In bytes, as found when classified: it feeds the progress total and the first reservation of
    // samples.
    qint64 size = 0;
    QDate firstDay; // of its first telemetry line, to put a run's files in order
    double firstClock = 0.0;
};

// Takes off the byte order mark and the CR just as JournalParser does, so that both judge the same
// header. Without a line feed the whole text counts as the line.
QByteArrayView FirstLine(QByteArrayView text) {
    const qsizetype end = text.indexOf('\n');
    QByteArrayView line = end < 0 ? text : text.first(end);
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// What the file is, from its first lines; empty with `error` when it is neither.
std::optional<Source> Classify(const QString& path, QString* error) {
    QFile file(path);
    // The assignment also clears an error left from before when the file opens.
    if (*error = Opened(file); !error->isEmpty())
        return std::nullopt;
    const QByteArray head = file.read(kPeekBytes);
    Source source{path, ReportFile::Role::Telemetry, file.size(), {}, 0.0};
    const QByteArrayView first = FirstLine(head);
    if (LayoutOfHeader(first)) {
        // A throwaway builder, so these rows do not enter the run. Finish is not called: the peek
        // may end inside a line, and that piece must not be read as a row. With no readable row
        // the first day stays invalid.
        RunBuilder builder; // the first line's time, for the order of a run's files
        JournalParser parser(builder);
        parser.Feed(head);
        if (!builder.Record().samples.empty()) {
            source.firstDay = builder.Record().firstDay;
            source.firstClock = builder.Record().samples.front().clock;
        }
        return source;
    }
    // The name decides for an empty file alone, which has no line to go by; an empty file with
    // another ending is refused.
    const bool logName =
        path.endsWith(QLatin1String(".log")) || path.endsWith(QLatin1String(".bak"));
    if (ParseEventLogLine(first) || (head.isEmpty() && logName)) {
        source.role = ReportFile::Role::EventLog;
        return source;
    }
    *error = ReportText::tr("%1: строка 1 - не заголовок журнала телеметрии и не строка журнала "
                            "событий: %2")
                 .arg(Shown(path),
                      first.isEmpty() ? ReportText::tr("(пустая строка)") : ShownLine(first));
    return std::nullopt;
}

// The bytes read of every file, told to the caller's progress call-back.
class Progress {
public:
    Progress(const ReportProgress& callback, qint64 total) : callback_(callback), total_(total) {}
    // False asks the reader to stop. Without a call-back reading goes on. The count is capped
    // because a file still being written can give more bytes than its size at classification.
    bool Advance(qint64 bytes) {
        done_ += bytes;
        return !callback_ || callback_(std::min(done_, total_), total_);
    }

private:
    const ReportProgress& callback_;
    qint64 total_;
    qint64 done_ = 0;
};

// Failed comes with an error text; Cancelled leaves it empty, so the caller can tell the two
// apart.
enum class Read { Done, Failed, Cancelled };

// Goes through the file once, in chunks, for the hash and the parser together. The builder is
// shared by the run's files, so this file's rows go on from those of the file before.
Read ReadTelemetry(const Source& source, RunBuilder& builder, ReportFile& file, Progress& progress,
                   QString* error) {
    QFile input(source.path);
    if (*error = Opened(input); !error->isEmpty())
        return Read::Failed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    JournalParser parser(builder);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = input.read(chunk.data(), kChunkBytes);
        if (got < 0) {
            *error = QStringLiteral("%1: %2").arg(Shown(source.path), input.errorString());
            return Read::Failed;
        }
        if (got == 0)
            break;
        // Only the first `got` bytes are valid: the buffer was allocated uninitialized and a read
        // may fill part of it.
        const QByteArrayView bytes(chunk.constData(), got);
        hash.addData(bytes);
        // The result is not needed here: the hash and the progress take in the rest of the file
        // even once the parser has refused it.
        parser.Feed(bytes);
        if (!progress.Advance(got))
            return Read::Cancelled;
    }
    // Must precede Reading(): a last line without its line end is still held by the parser and is
    // counted or dropped here.
    parser.Finish();
    file.sha256 = hash.result().toHex();
    file.reading = parser.Reading();
    return Read::Done;
}

Read ReadEventLog(const Source& source, std::vector<EventLogRow>& rows, ReportFile& file,
                  Progress& progress, QString* error) {
    QFile input(source.path);
    if (*error = Opened(input); !error->isEmpty())
        return Read::Failed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    FileReading& reading = file.reading;
    while (!input.atEnd()) {
        // readLine keeps the line end, so the hash covers the file's exact bytes; the line end is
        // taken off below, for the parser alone.
        const QByteArray line = input.readLine(kLongestEventLine);
        hash.addData(line);
        ++reading.lines;
        QByteArrayView text(line);
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        // Blank lines add to the line count but not to the skipped ones.
        if (std::optional<EventLogRow> row = ParseEventLogLine(text)) {
            rows.push_back(std::move(*row));
        } else if (!text.trimmed().isEmpty() && reading.skipped++ == 0) {
            reading.firstSkippedLine = reading.lines;
            reading.firstSkippedText = ShownLine(text);
        }
        if (!progress.Advance(line.size()))
            return Read::Cancelled;
    }
    file.sha256 = hash.result().toHex();
    // Has to wait for the last row, since the dates are worked out backwards from the time of the
    // last write.
    DateEventLogRows(rows, QFileInfo(source.path).lastModified());
    return Read::Done;
}

// Needs at least one sample, which Make checks before it places events. No events give false.
bool InPeriod(const std::vector<RunEvent>& events, const RunRecord& record) {
    const double from = record.samples.front().clock, to = record.samples.back().clock;
    return std::any_of(events.begin(), events.end(), [&](const RunEvent& e) {
        return e.clock >= from && e.clock <= to + kEventSlack;
    });
}

QString NoDataText(const QStringList& files, const std::vector<ReportFile>& read) {
    QString text = ReportText::tr("Нет ни одной строки телеметрии: %1")
                       .arg(files.isEmpty() ? ReportText::tr("файлы не указаны")
                                            : files.join(QLatin1String(", ")));
    // Holds telemetry files alone at this point, as the event logs join the list later, in
    // PlaceEvents.
    for (const ReportFile& file : read)
        if (file.reading.skipped > 0)
            text += u'\n' + ReportText::tr("%1: строк не прочитано: %2, первая - строка %3: %4")
                                .arg(Shown(file.path))
                                .arg(file.reading.skipped)
                                .arg(file.reading.firstSkippedLine)
                                .arg(file.reading.firstSkippedText);
    return text;
}

// Makes one report: Make moves the record and the file list out of the members, so an object
// serves a single call.
class ReportMaking {
public:
    ReportMaking(const ReportRequest& request, const ReportProgress& callback)
        : request_(request), callback_(callback) {}

    ReportOutcome Make(const ReportMaker& maker) {
        ReportOutcome outcome;
        if (!ClassifyAll(&outcome.error))
            return outcome;
        // The total is known only once the files are classified, so progress starts here.
        Progress progress(callback_, TotalBytes());
        const Read read = ReadAll(progress, &outcome.error);
        outcome.cancelled = read == Read::Cancelled;
        if (read != Read::Done)
            return outcome;
        // From here on the record is a local one and builder_ is spent.
        RunRecord record = builder_.Take();
        if (record.samples.empty()) {
            outcome.error = NoDataText(request_.files, files_);
            return outcome;
        }
        PlaceEvents(record);
        outcome.report = Report(std::move(record), maker);
        return outcome;
    }

private:
    // A file named in the request must be recognised, or the whole report fails with its error. A
    // candidate log that cannot be opened or is something else is passed over without a word.
    bool ClassifyAll(QString* error) {
        for (const QString& path : request_.files) {
            std::optional<Source> source = Classify(path, error);
            if (!source)
                return false;
            (source->role == ReportFile::Role::Telemetry ? telemetry_ : logs_).push_back(*source);
        }
        for (const QString& path : request_.eventLogCandidates) {
            QString ignored;
            std::optional<Source> source = Classify(path, &ignored);
            if (source && source->role == ReportFile::Role::EventLog)
                candidates_.push_back(*source);
        }
        // A run split over files: in the order of their first lines, when every one is dated.
        if (std::all_of(telemetry_.begin(), telemetry_.end(),
                        [](const Source& s) { return s.firstDay.isValid(); }))
            std::stable_sort(telemetry_.begin(), telemetry_.end(),
                             [](const Source& a, const Source& b) {
                                 // The first clock is the time of day in seconds, so two files of
                                 // one day starting at 36000 and 50000 go in that order. The order
                                 // matters: the first row added sets the run's first day. With an
                                 // undated file among them the order of the request stands.
                                 return std::pair(a.firstDay, a.firstClock) <
                                        std::pair(b.firstDay, b.firstClock);
                             });
        return true;
    }

    // Candidates count too, since they are read to the end before it is known whether they are
    // used.
    qint64 TotalBytes() const {
        qint64 total = 0;
        for (const auto* list : {&telemetry_, &logs_, &candidates_})
            for (const Source& source : *list)
                total += source.size;
        return total;
    }

    Read ReadAll(Progress& progress, QString* error) {
        qint64 bytes = 0;
        for (const Source& source : telemetry_)
            bytes += source.size;
        // A first guess to spare the vector regrowing: 8000000 bytes reserve room for 100000
        // samples. Shorter lines merely make it grow.
        builder_.Record().samples.reserve(static_cast<std::size_t>(bytes / kBytesPerLine));
        for (const Source& source : telemetry_) {
            // The reference is good for this turn of the loop alone; the next emplace_back may
            // move the elements.
            ReportFile& file = files_.emplace_back();
            file.path = source.path;
            if (const Read read = ReadTelemetry(source, builder_, file, progress, error);
                read != Read::Done)
                return read;
        }
        for (const auto* list : {&logs_, &candidates_})
            for (const Source& source : *list) {
                LoggedRows& logged = logged_.emplace_back();
                // Both lists share this loop; the address tells which one the log came from.
                logged.candidate = list == &candidates_;
                logged.file.path = source.path;
                logged.file.role = ReportFile::Role::EventLog;
                if (const Read read =
                        ReadEventLog(source, logged.rows, logged.file, progress, error);
                    read != Read::Done)
                    return read;
            }
        return Read::Done;
    }

    // The event logs' rows on the run's clock; a window's own log only where it has rows of the
    // run's period. Without a date the rows cannot be placed.
    void PlaceEvents(RunRecord& record) {
        for (LoggedRows& logged : logged_) {
            std::vector<RunEvent> events;
            // For an undated run the events stay empty, so the log counts as unused below.
            if (record.firstDay.isValid())
                events = EventsOnRunClock(logged.rows, record.firstDay, KnownLinkTexts());
            logged.file.used = InPeriod(events, record);
            // An unused candidate vanishes from the report, while a log named in the request is
            // still listed, with `used` false. The flag must therefore be set before the file is
            // copied into the list.
            if (logged.candidate && !logged.file.used)
                continue;
            files_.push_back(logged.file);
            if (!logged.file.used)
                continue;
            record.eventLogRead = true;
            // One event within the period brings in the log's other events as well, even those
            // outside it.
            record.events.insert(record.events.end(), events.begin(), events.end());
        }
        // Several logs are merged by clock; events with equal clocks keep the order in which they
        // were added.
        std::stable_sort(record.events.begin(), record.events.end(),
                         [](const RunEvent& a, const RunEvent& b) { return a.clock < b.clock; });
    }

    RunReport Report(RunRecord record, const ReportMaker& maker) {
        RunReport report;
        report.identity = request_.identity;
        // Taken from the first telemetry file after sorting, so for a dated run split over files
        // the earliest one names it.
        if (report.identity.isEmpty() && !telemetry_.empty())
            report.identity = IdentityOfJournalName(telemetry_.front().path);
        report.maker = maker;
        report.firstDay = record.firstDay;
        report.options = request_.options;
        // Has to run before files_ is moved into the report. Lines skipped in event logs are left
        // out of this sum.
        for (const ReportFile& file : files_)
            if (file.role == ReportFile::Role::Telemetry)
                report.skipped += file.reading.skipped;
        report.files = std::move(files_);
        report.figures = ReckonRun(record, request_.options);
        return report;
    }

    static constexpr qint64 kBytesPerLine = 80; // about, for the first reservation

    struct LoggedRows {
        bool candidate = false;
        ReportFile file;
        std::vector<EventLogRow> rows;
    };

    const ReportRequest& request_;
    const ReportProgress& callback_;
    std::vector<Source> telemetry_, logs_, candidates_;
    RunBuilder builder_;
    std::vector<ReportFile> files_;
    // Kept until the telemetry is read: the rows can be placed only once the run's first day is
    // known.
    std::vector<LoggedRows> logged_;
};

} // namespace

QDateTime LocalTimeOf(const RunReport& report, double clock) {
    // The clock counts seconds from midnight of the first day: 90000.5 s becomes 90000500 ms,
    // which is one day and 3600500 ms, so 01:00:00.500 on the second day. Whole calendar days are
    // added, so a change to summer time does not shift the time of day.
    const qint64 ms = static_cast<qint64>(std::llround(clock * 1000.0));
    const QDate day = report.firstDay.isValid() ? report.firstDay : QDate(1970, 1, 1);
    return QDateTime(day.addDays(ms / 86400000),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % 86400000)));
}

ReportMaker CurrentMaker() {
    ReportMaker maker;
    // A user id may have no entry in the user database, as in some containers; the number is then
    // used for the name.
    if (const passwd* user = ::getpwuid(::geteuid()))
        maker.user = QString::fromLocal8Bit(user->pw_name);
    else
        maker.user = QString::number(::geteuid());
    maker.host = QSysInfo::machineHostName();
    maker.version = QStringLiteral(QM7350_VERSION);
    maker.created = QDateTime::currentDateTime();
    return maker;
}

ReportOutcome MakeReport(const ReportRequest& request, const ReportMaker& maker,
                         const ReportProgress& progress) {
    // The temporary keeps references to the request and the call-back, which outlive this one
    // expression.
    return ReportMaking(request, progress).Make(maker);
}

QString ReportFileName(const QString& identity, const QDateTime& start) {
    // Without colons, which some file systems refuse: 20240131T093000. The quotes make the T a
    // literal letter.
    const QString stamp = start.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    return FileStem(identity.isEmpty() ? QStringLiteral("QM7350") : identity, stamp) +
           QStringLiteral(".pdf");
}

QString IdentityOfJournalName(const QString& path) {
    // Matches the whole file name: "ABC 2024-01-31 09-30-00 (2).csv" gives "ABC". The directory is
    // dropped first, and a name of another form gives an empty identity. Being static, the pattern
    // is built once.
    static const QRegularExpression name(
        QStringLiteral(R"(^(.+) \d{4}-\d\d-\d\d \d\d-\d\d-\d\d(?: \(\d+\))?\.csv$)"));
    const QRegularExpressionMatch match = name.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace qm
