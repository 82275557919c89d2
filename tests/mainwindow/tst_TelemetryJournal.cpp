// SPDX-License-Identifier: GPL-3.0-or-later
// The telemetry journal without windows: its lines and file name, the writer on real files, and
// reading a recorded run back from a journal or an exported CSV file.

#include "CsvLines.h"
#include "RecordedRun.h"
#include "TelemetryJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// A file that cannot be opened reads as empty, the same as one with no content. Every expected
// text in these tests holds at least a header, so a missing file fails the comparison.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fields in the record's own order: device time, ambient, heat sink, main, then the three
// resistances in the same order. The file puts main before heat sink, so 31.0 and 25.0 change
// places in a line, as do 102.0 and 103.25. All values differ, so swapped columns show.
const TelemetryRecord kRecord{1200, 22.5, 31.0, 25.0, 101.5, 102.0, 103.25};
// Hour, minute and second have one digit each, so a missing leading zero would show in 07:05:09.
const QDateTime kArrived(QDate(2026, 12, 14), QTime(7, 5, 9));

} // namespace

// QTest::addColumn and QFETCH carry the points through Qt's meta-type system, which needs this
// declaration. It has to stand outside every namespace, hence the qualified name.
Q_DECLARE_METATYPE(std::vector<qm::RecordedPoint>)

class TelemetryJournalTest : public QObject {
    Q_OBJECT
private slots:
    // Slots run in the order declared here. A slot ending in _data fills the table for the slot of
    // the same name, which then runs once for each row.
    void linesAreTheExtendedRowsWithTheDate();
    void fileNameSortsByTimeInTheTelemetryFolder();
    void writerStartsEveryFileWithTheHeaderAndNeverReusesOne();
    void unwritableFolderFailsWithTheReason();
    void recordedRunsAreRead_data();
    void recordedRunsAreRead();
    void journalWrittenByTheWriterReadsBackAsItsPoints();

private:
    // One folder for all the tests of this object, removed with it. The tests share it without
    // clearing it, so each uses file names of its own.
    QTemporaryDir dir_;
};

void TelemetryJournalTest::linesAreTheExtendedRowsWithTheDate() {
    QCOMPARE(JournalHeaderLine(),
             QByteArray("DATE;TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;T_HEATSINK;R_AMBIENT;R_MAIN;"
                        "R_HEATSINK;SETPOINT;RUNNING;PROGRAM;LIMIT_LOW;LIMIT_HIGH\r\n"));
    QCOMPARE(JournalHeaderLineWithoutConditions(),
             QByteArray("DATE;TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;T_HEATSINK;R_AMBIENT;R_MAIN;"
                        "R_HEATSINK\r\n"));
    // Conditions not reported yet are empty fields.
    QCOMPARE(JournalLine(kArrived, kRecord),
             "2026-12-14;" +
                 CsvRowLine(CsvLayout::Advanced, {kArrived.time(), kRecord}).chopped(2) +
                 ";;;;;\r\n");
    // A running state of true is written as 1, and the set point, program and two limits follow in
    // the order of the header's last columns.
    const RunConditions conditions{35.0, true, 3, -10.5, 60.0};
    QCOMPARE(
        JournalLine(kArrived, kRecord, conditions),
        QByteArray("2026-12-14;07:05:09;1200;22.5;25;31;101.5;103.25;102;35;1;3;-10.5;60\r\n"));
    // A program without a value leaves its field empty, giving two semicolons in a row, while
    // false and a limit of 0.0 are real values and are written as 0. A reader can tell "none" from
    // "zero".
    QCOMPARE(JournalLine(kArrived, kRecord, {37.5, false, std::nullopt, 0.0, 40.0}),
             QByteArray("2026-12-14;07:05:09;1200;22.5;25;31;101.5;103.25;102;37.5;0;;0;40\r\n"));
}

// Named by the identity, made safe as the export's names are, and the run's start in year-month-day
// and 24-hour time, whatever the language, so that the names sort by time.
void TelemetryJournalTest::fileNameSortsByTimeInTheTelemetryFolder() {
    // Character by character: the leading dot becomes an underscore, the second dot stays, and
    // both slashes and the line feed become underscores. What is left has no separator, so the
    // file stays in the folder given.
    QCOMPARE(JournalFileName(QStringLiteral("/data/Telemetry"), QStringLiteral("../a/b\nc"),
                             QDateTime(QDate(2026, 12, 15), QTime(22, 44, 5))),
             QStringLiteral("/data/Telemetry/_._a_b_c 2026-12-15 22-44-05.csv"));
    // Listed in rising order, with the steps where a careless format would sort wrongly: 9:59:59
    // to 10:00:00 needs the leading zero, and the last step changes day, month and year at once.
    const QDateTime times[] = {{QDate(2026, 12, 15), QTime(9, 59, 59)},
                               {QDate(2026, 12, 15), QTime(10, 0, 0)},
                               {QDate(2026, 12, 15), QTime(22, 44, 5)},
                               {QDate(2027, 1, 2), QTime(0, 0, 0)}};
    QStringList names;
    for (const QDateTime& time : times)
        names << JournalFileName(QStringLiteral("/data/Telemetry"), QStringLiteral("QM"), time);
    // A plain string sort of a copy must change nothing, which proves that the order of names is
    // the order of times.
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(sorted, names);
}

void TelemetryJournalTest::writerStartsEveryFileWithTheHeaderAndNeverReusesOne() {
    // Neither folder exists yet, so Open has to make both. The dot in "2.14" checks that a number
    // added to the name goes before the final .csv and not at the first dot.
    const QString path = dir_.filePath(QStringLiteral("new/folder/QM 2.14 run.csv"));
    QString error;
    TelemetryJournalFile journal;
    QVERIFY2(journal.Open(path, &error), qPrintable(error));
    const QByteArray line = JournalLine(kArrived, kRecord);
    QVERIFY(journal.Append(line, &error));
    // Written through at once: another reader sees the line before any flush or close.
    QCOMPARE(ReadFile(path), JournalHeaderLine() + line);

    // The same name again (two starts in one minute): a numbered file, the first one kept.
    TelemetryJournalFile second;
    // The first journal is still open here, so the second has to find the name taken on disk and
    // choose another without touching that file.
    QVERIFY(second.Open(path, &error));
    QCOMPARE(second.FileName(), dir_.filePath(QStringLiteral("new/folder/QM 2.14 run (2).csv")));
    QVERIFY(second.Append(line, &error));
    // After Close an Append must fail and write nothing. Both files are then compared whole: each
    // holds one header and one line, so the refused line went to neither.
    journal.Close();
    QVERIFY(!journal.IsOpen());
    QVERIFY(!journal.Append(line, &error));
    QCOMPARE(ReadFile(path), JournalHeaderLine() + line);
    QCOMPARE(ReadFile(second.FileName()), JournalHeaderLine() + line);
}

void TelemetryJournalTest::unwritableFolderFailsWithTheReason() {
    // A file where the folder should be: no folder can be made there, not even by root.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    TelemetryJournalFile journal;
    QVERIFY(!journal.Open(blocker + QStringLiteral("/Telemetry/run.csv"), &error));
    // The reason has to name the path that is in the way, since this text is what a user would get
    // to see.
    QVERIFY2(error.contains(blocker), qPrintable(error));
    QVERIFY(!journal.IsOpen());
    // A name taken by a folder: the reason names the file.
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("taken/run.csv"))));
    error.clear();
    // A folder holding the wanted name counts as taken just as a file does: Open succeeds under
    // the next numbered name.
    QVERIFY(journal.Open(dir_.filePath(QStringLiteral("taken/run.csv")), &error));
    QCOMPARE(journal.FileName(), dir_.filePath(QStringLiteral("taken/run (2).csv")));
}

void TelemetryJournalTest::recordedRunsAreRead_data() {
    using Points = std::vector<RecordedPoint>;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QString>("badText");
    QTest::addColumn<int>("skipped");
    // Main temperature is the fifth column, so these rows give 25 and 25.5. 07:05:09 is 7 * 3600 +
    // 5 * 60 + 9 = 25509 seconds after midnight.
    const QByteArray rows = "2026-12-14;07:05:09;1200;22.5;25;31;0;0;0\r\n"
                            "2026-12-14;07:05:10;1201;22.5;25.5;31;0;0;0\r\n";
    // Files written before the conditions were recorded still open.
    const QByteArray journal = JournalHeaderLineWithoutConditions() + rows;
    // The time of day as seconds from midnight of the first row's day.
    const Points two{{1200, 25.0, 25509}, {1201, 25.5, 25510}};
    // The same rows before and after a damaged one. The clock goes back by a second between them,
    // but both carry the same date, so the second pair keeps the same seconds.
    const Points four{
        {1200, 25.0, 25509}, {1201, 25.5, 25510}, {1200, 25.0, 25509}, {1201, 25.5, 25510}};
    QTest::newRow("journal") << journal << two << 0 << QString() << 0;
    // A last line without its line end is taken as unfinished: it is dropped without being counted
    // as damage.
    QTest::newRow("journal, last line cut by a crash")
        << journal + "2026-12-14;07:05:11;12" << two << 0 << QString() << 0;
    QTest::newRow("journal, zero bytes left by a power cut")
        << journal + QByteArray(4096, '\0') << two << 0 << QString() << 0;
    // The missing line end alone does not cost the row: it has all its fields, so both points are
    // kept.
    QTest::newRow("journal, last line whole but its line end missing")
        << journal.chopped(2) << two << 0 << QString() << 0;
    QTest::newRow("journal with LF line ends")
        << QByteArray(journal).replace("\r\n", "\n") << two << 0 << QString() << 0;
    // With dates in the file the days are counted from the first row's: 00:00:01 on the 15th is
    // 86400 + 1, and midnight on the 17th is 3 * 86400, although a whole day has no row.
    QTest::newRow("journal across midnight")
        << JournalHeaderLineWithoutConditions() + "2026-12-14;23:59:59;1;22;25;31;0;0;0\r\n"
                                                  "2026-12-15;00:00:01;3;22;25;31;0;0;0\r\n"
                                                  "2026-12-17;00:00:00;172802;22;25;31;0;0;0\r\n"
        << Points{{1, 25.0, 86399}, {3, 25.0, 86401}, {172802, 25.0, 3 * 86400}} << 0 << QString()
        << 0;
    // The export keeps no date: a clock that goes back by more than 12 hours is the next day.
    QTest::newRow("simple CSV across midnight")
        << QByteArray("TIME;DEVICE_TIME;TEMPERATURE\r\n"
                      "23:59:59;1000;24\r\n00:00:00;1001;-1E-6\r\n23:59:00;1002;1\r\n")
        << Points{{1000, 24.0, 86399}, {1001, -1e-6, 86400}, {1002, 1.0, 86400 + 86340}} << 0
        << QString() << 0;
    // From 03:00:00 to 02:00:01 the clock goes back by 3599 seconds, far less than 12 hours, so
    // this is the same day and the time falls from 10800 to 7201.
    QTest::newRow("simple CSV, clock put back an hour")
        << QByteArray("TIME;DEVICE_TIME;TEMPERATURE\r\n03:00:00;1;24\r\n02:00:01;2;24\r\n")
        << Points{{1, 24.0, 10800}, {2, 24.0, 7201}} << 0 << QString() << 0;
    QTest::newRow("extended CSV") << CsvHeaderLine(CsvLayout::Advanced) +
                                         "07:05:09;1200;22.5;25;31;101.5;103.25;102\r\n"
                                  << Points{{1200, 25.0, 25509}} << 0 << QString() << 0;
    // A known header without rows is a valid run with no points, not an error.
    QTest::newRow("header only") << JournalHeaderLine() << Points{} << 0 << QString() << 0;
    // Conditions that were not reported are allowed as empty fields, but their semicolons must be
    // there: the second row still has all 14 fields.
    QTest::newRow("journal with its conditions, some not reported")
        << JournalHeaderLine() + "2026-12-14;07:05:09;1200;22.5;25;31;0;0;0;35;1;;-10;60\r\n"
                                 "2026-12-14;07:05:10;1201;22.5;25.5;31;0;0;0;;;;;\r\n"
        << two << 0 << QString() << 0;
    // Thirteen fields under a header of fourteen. The row is refused although its time and
    // temperature could be read, because a short row may have been cut anywhere.
    QTest::newRow("journal with its conditions, one missing")
        << JournalHeaderLine() + "2026-12-14;07:05:09;1200;22.5;25;31;0;0;0;35;1;;-10\r\n"
        << Points{} << 2 << "2026-12-14;07:05:09;1200;22.5;25;31;0;0;0;35;1;;-10" << 1;
    // Damaged rows are skipped and counted; the first one is named.
    QTest::newRow("bad number in the middle")
        << journal + "2026-12-14;07:05:11;1202;22.5;2x5;31;0;0;0\r\n" + rows << four << 4
        << "2026-12-14;07:05:11;1202;22.5;2x5;31;0;0;0" << 1;
    QTest::newRow("last line cut off but still ending in CR LF")
        << journal + "2026-12-14;07:05:11;12\r\n"
        << two << 4 << "2026-12-14;07:05:11;12" << 1;
    // Two rows are skipped, the one with eight fields and the blank one, but only the first is
    // named.
    QTest::newRow("a column missing, then a blank line")
        << journal + "2026-12-14;07:05:11;1202;22.5;25;31;0;0\r\n\r\n" + rows << four << 4
        << "2026-12-14;07:05:11;1202;22.5;25;31;0;0" << 2;
    // The date has the ten characters of a valid one, so a check of its length alone would let it
    // pass.
    QTest::newRow("bad date") << JournalHeaderLineWithoutConditions() +
                                     "-001-12-14;07:05:09;1;2;3;4;0;0;0\r\n"
                              << Points{} << 2 << "-001-12-14;07:05:09;1;2;3;4;0;0;0" << 1;
    QTest::newRow("bad time") << QByteArray("TIME;DEVICE_TIME;TEMPERATURE\r\n25:00:00;1;2\r\n")
                              << Points{} << 2 << "25:00:00;1;2" << 1;
    // The named text is empty here although there is a bad line. Whether something was wrong has
    // to be told from badLine, not from badText.
    QTest::newRow("blank line") << journal + "\r\n" + rows << four << 4 << "" << 1;
    // Without a known header nothing is read.
    QTest::newRow("empty file") << QByteArray() << Points{} << 1 << "" << 0;
    QTest::newRow("other CSV") << QByteArray("a;b\r\n1;2\r\n") << Points{} << 1 << "a;b" << 0;
    // The length is given because the bytes hold zeros, at the first of which a plain C string
    // would end. The named line stops before the CR, and its unreadable first byte is shown as a
    // question mark.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << Points{} << 1
                            << "?PNG" << 0;
    QTest::newRow("long line shortened")
        << QByteArray(200, 'x') << Points{} << 1 << QString(80, u'x') + u'…' << 0;
}

void TelemetryJournalTest::recordedRunsAreRead() {
    QFETCH(QByteArray, text);
    QFETCH(std::vector<RecordedPoint>, points);
    QFETCH(int, badLine);
    QFETCH(QString, badText);
    QFETCH(int, skipped);
    const RecordedRun run = ReadRecordedRun(text);
    QCOMPARE(run.badLine, badLine);
    QCOMPARE(run.badText, badText);
    QCOMPARE(run.skipped, skipped);
    // Compared last: the compares above print both values when they differ, while this one reports
    // no more than that the points are not equal.
    QVERIFY(run.points == points);
}

void TelemetryJournalTest::journalWrittenByTheWriterReadsBackAsItsPoints() {
    const QString path = dir_.filePath(QStringLiteral("roundtrip.csv"));
    QString error;
    TelemetryJournalFile journal;
    QVERIFY(journal.Open(path, &error));
    std::vector<RecordedPoint> expected;
    // From 23:59:00, second 86340 of the day, the 100 rows run 40 seconds into the next day. The
    // row with i = 60 is the first after midnight, at 86400.
    const QDateTime start(QDate(2026, 12, 14), QTime(23, 59)); // the run crosses midnight
    for (int i = 0; i < 100; ++i) {
        // Steps of 0.125 are exact in binary and short in decimal, so the values read back can be
        // compared with ==. They run from -10 to 2.375 and pass through zero.
        const TelemetryRecord record{1000 + i, 20.0, 30.0, -10.0 + i * 0.125, 0, 0, 0};
        QVERIFY(journal.Append(JournalLine(start.addSecs(i), record), &error));
        expected.push_back({record.deviceTime * 1.0, record.tMain, 86340.0 + i});
    }
    journal.Close();
    const RecordedRun run = ReadRecordedRun(ReadFile(path));
    QCOMPARE(run.badLine, 0);
    // The first row's date, not the last one's: the run ends on the 15th.
    QCOMPARE(run.firstDay, start.date());
    QVERIFY(run.points == expected);
}

// A QCoreApplication is enough, as no widget is made here, so the test needs no display platform.
QTEST_GUILESS_MAIN(TelemetryJournalTest)
#include "tst_TelemetryJournal.moc"
